// The developer menu's sections over the settings fixture: the values they show and what their
// actions send, store and say.

#include <gtest/gtest.h>

#include "tessarin/components/prayer_settings/tests/sheet_test_support.h"

#include "core/json.h"
#include "platform/app_group_items.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/shared_preferences.h"
#include "platform/sharing.h"
#include "platform/testing/recording_vendors.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/previews/settings_screen/settings_screen_views.h"
#include "tessarin/screens/settings_screen/debug_menu/debug_menu.h"
#include "tessarin/screens/settings_screen/settings_screen.h"
#include "platform/app_store.h"
#include "tessarin/screens/settings_screen/debug_menu/debug_menu_panels.h"
#include "tessarin/screens/settings_screen/debug_menu/debug_menu_state.h"
#include "tessarin/services/push_registry/push_registry_service.h"
#include "tessarin/services/screen_time/screen_time_service.h"
#include "tessarin/services/weather/weather_service.h"
#include "ui/controls/app.h"
#include "ui/painting/asset_bundle.h"
#include "ui/testing/finders.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Json;

// The ages are cut, not rounded: 50 hours is 2 whole days with 2 hours left over, so "2d ago", and
// 3 h 10 min gives "3h ago". 59 minutes stays in minutes because it is under a whole hour.
TEST(DebugMenuRelativeTime, WholeUnitsCutTowardZero) {
  // A fixed `now` goes into every case, so the expected texts do not depend on the clock of the
  // machine running the test.
  const DateTime now = DateTime::local(2026, 3, 3, 12, 0);
  auto ago = [&](core::Duration d) { return (now - d).toIso8601String(); };
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, "Never"},
      {"abc", "Invalid date"},
      {ago(core::Duration::seconds(30)), "Just now"},
      {ago(core::Duration::minutes(59)), "59m ago"},
      {ago(core::Duration::hours(3) + core::Duration::minutes(10)), "3h ago"},
      {ago(core::Duration::hours(50)), "2d ago"},
      {(now + core::Duration::hours(2)).toIso8601String(), "Just now"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(DebugMenuState::formatLastFetchedTime(text, now), want) << text.value_or("(absent)");
}

// A stamp pads its parts to two digits and keeps the milliseconds even when they are zero. A token
// of 64 characters is cut to its first 12 and an ellipsis, while "abc", shorter than that, comes
// back unchanged.
TEST(DebugMenuFormats, StampsAndTokens) {
  EXPECT_EQ(debug_menu::localStamp(DateTime::local(2026, 3, 1, 14, 5, 9)), "2026-03-01 14:05:09.000");
  EXPECT_EQ(debug_menu::shortToken(std::string(64, 'a')), std::string(12, 'a') + "…");
  EXPECT_EQ(debug_menu::shortToken("abc"), "abc");
}

// Each test opens one section of the menu and works on it through visible texts and taps.
// Handlers, vendors and preferences the section needs are set before `showSection`, so that what
// the menu reads while opening already comes from the test.
class DebugMenuSectionsTest : public sheet_testing::SheetTest {
 protected:
  platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }
  void TearDown() override {
    // These services are shared by the whole process. An environment override left by one test,
    // such as the production one of the push registry test, would otherwise change what a later
    // test sees.
    EnvironmentManager::resetForTesting();
    ScreenTimeService::resetForTesting();
    // What a test put in the clipboard's and the push vendor's places, also after a failed assertion.
    platform::Clipboard::setInstance(nullptr);
    platform::Vendors::reset();
    SheetTest::TearDown();
  }
  // The menu with section `id` open and scrolled to.
  void showSection(const std::string& id) {
    // The flag has to be stored before the menu is built, because a section's children exist only
    // while it is open. For the id "weather" the key is "debug_section_weather".
    runtime::unawaited(prefs().setBool("debug_section_" + id, true), "test");
    startTester(DateTime::local(2026, 3, 3, 12, 0));
    // `id` is captured by value: the builder may run again after this function has returned, when
    // a reference to the parameter could dangle.
    showFixture({}, [id] { return settingsTabProviders(DebugMenu({.scrollTo = id})); });
  }
  // The trailing control of the tile whose title is `title`.
  void tapTrailing(const std::string& title) {
    // The control is hit by position: x is 393 - 40 = 353, at the right end of the row, and y is
    // the centre of the title. The title must match the whole text shown at that moment, including
    // any state written in it, and must be on the screen.
    tester->tapAt({393 - 40, tester->getCenter(ui::find::text(title)).dy});
    settle();
  }
  // Records every call of `channel`; `answer` gives the reply.
  std::vector<platform::MethodCall>& record(const std::string& channel, std::function<Json(const platform::MethodCall&)> answer) {
    // The handler and `keep_` share ownership of the list, so the returned reference stays valid
    // for the whole test, even if the channel gets another handler.
    auto calls = std::make_shared<std::vector<platform::MethodCall>>();
    keep_.push_back(calls);
    platform::ChannelRegistry::instance().setMethodHandler(channel, platform::syncHandler([calls, answer](const platform::MethodCall& c) {
      // The call is stored before it is answered, so a call whose `answer` throws is recorded too.
      calls->push_back(c);
      return answer(c);
    }));
    return *calls;
  }
  // Keeps only the names, in the order of the calls, so that a whole sequence can be compared in
  // one expectation.
  static std::vector<std::string> methods(const std::vector<platform::MethodCall>& calls) {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.method());
    return out;
  }

 private:
  // Holding the lists as `shared_ptr<void>` still destroys them properly, since each pointer keeps
  // the deleter of the type it was made with.
  std::vector<std::shared_ptr<void>> keep_;
};

TEST_F(DebugMenuSectionsTest, TheNotesAreReadAsUtf8WithBadBytesReplacedAndTheBetaNotesArePacked) {
  static const unsigned char kBad[] = {'o', 'k', ' ', 0xC3, 0x28, 0};
  // The length 5 leaves out the closing zero, which is not part of the text.
  ui::registerEmbeddedAsset("assets/testflight/WhatToTest.txt", kBad, 5);
  showSection("testflight_notes");
  tapTrailing("Current PR WhatToTest.txt");
  EXPECT_TRUE(shows("ok \uFFFD("));
  tester->tap(ui::find::text("Copy to Clipboard"));
  settle();
  EXPECT_TRUE(shows("Content copied to clipboard"));
  // Copying leaves the text dialog open, so a tap on its barrier closes it before the next tile
  // can be reached.
  tester->tapAt({10, 10});
  settle();
  tapTrailing("Generated Beta WhatToTest.txt");
  EXPECT_TRUE(tester->any(ui::find::textContaining("Latest changes")));
}

// A clipboard that takes its texts when the test lets it.
class LateClipboard : public platform::Clipboard {
 public:
  std::vector<std::string> texts;
  // The text is recorded at once, but the returned future stays pending until the test completes
  // `busy`. Each call makes a new completer, so a test completes the one belonging to the latest
  // copy.
  runtime::Future<void> setText(std::string text) override {
    texts.push_back(std::move(text));
    busy = std::make_shared<runtime::Completer<void>>();
    return busy->future();
  }
  // Answers immediately with the last text handed over, even while its copy is still pending, or
  // with nothing when no text was ever set.
  runtime::Future<std::optional<std::string>> text() override {
    return runtime::Future<std::optional<std::string>>::value(texts.empty() ? std::nullopt : std::optional(texts.back()));
  }
  // Null until the first `setText`, which is why the test asserts it before completing it.
  std::shared_ptr<runtime::Completer<void>> busy;
};

// "Copy Token" copies the push token, then says so and closes its dialog; a dialog closed while
// the clipboard is still busy is left alone when the copy ends.
TEST_F(DebugMenuSectionsTest, CopyingThePushTokenClosesItsDialogUnlessItClosedFirst) {
  auto push = std::make_shared<platform::testing::FakePushMessaging>();
  push->setToken("token-123");
  platform::Vendors::setPush(push);
  auto clipboard = std::make_shared<LateClipboard>();
  platform::Clipboard::setInstance(clipboard);
  showSection("device_info");
  // Both rounds run in the same open menu: in the first the dialog is still there when the copy
  // ends, in the second it has already gone.
  for (const bool closedFirst : {false, true}) {
    SCOPED_TRACE(closedFirst ? "closed first" : "left open");
    tapTrailing("FCM Token");
    ASSERT_TRUE(shows("FCM Token: token-123"));
    tester->tap(ui::find::text("Copy Token"));
    settle();
    if (closedFirst) {
      tester->tapAt({10, 10});
      settle();
      ASSERT_FALSE(shows("FCM Token: token-123"));
    }
    ASSERT_TRUE(clipboard->busy);
    // Only now does the copy end. What the menu does after waiting for the clipboard runs in the
    // `settle` that follows.
    clipboard->busy->complete();
    settle();
    EXPECT_EQ(clipboard->texts.back(), "token-123");
    // The message is tied to the dialog: it is expected when the dialog was still open and must be
    // absent when the user had closed it, although the text was copied in both rounds.
    EXPECT_EQ(shows("Token copied to clipboard"), !closedFirst);
    EXPECT_FALSE(shows("FCM Token: token-123"));
    // Five seconds outlast the 4 s a snack bar stays by default. Without this wait the first
    // round's message could still be showing and break the second round's check that there is
    // none.
    tester->pump(core::Duration::seconds(5));
    settle();
  }
}

TEST_F(DebugMenuSectionsTest, AnOddMenstruationListIsCorruptUntilTheInactiveRepairTrimsIt) {
  // "a|b|c" splits at the bars into three entries. An odd count together with `isMenstruating`
  // being false is the combination the section reports as corrupted.
  runtime::unawaited(prefs().setString("menstruationDates", "a|b|c"), "test");
  runtime::unawaited(prefs().setBool("isMenstruating", false), "test");
  showSection("menstruation_diagnostics");
  EXPECT_TRUE(shows("menstruationDates entries: 3 (ODD ⚠️)"));
  EXPECT_TRUE(shows("Parity: CORRUPTED ⚠️ — odd count + isMenstruating=false"));
  EXPECT_TRUE(shows("migration_state: null (→ 0)"));
  // Several buttons may carry the label "Run"; the first one is the repair for the inactive state.
  // It drops the last entry, so "a|b|c" becomes "a|b" and the count is even again.
  tester->tap(ui::find::text("Run").first());
  settle();
  EXPECT_EQ(prefs().getString("menstruationDates"), "a|b");
  EXPECT_TRUE(shows("Parity: OK ✓"));
  EXPECT_TRUE(shows("Parity repair ran. Check entries above."));
  // The repair leaves the migration state alone: the key was absent before, shown as null and
  // counted as 0, and is still absent afterwards.
  EXPECT_FALSE(prefs().getInt("migration_state").has_value());
}

TEST_F(DebugMenuSectionsTest, ChoosingALegacyVersionWritesItsFlagsAndShowsV1V2) {
  showSection("onboarding_version_override");
  EXPECT_TRUE(shows("none"));
  tester->tap(ui::find::text("v2 · legacy"));
  settle();
  // A legacy choice means onboarding is complete while the flags of v3, v4 and v5 are explicitly
  // false and no decision is stored. The section sums these up as "v1/v2", and the exact choice,
  // "v2", is kept under its own debug key.
  EXPECT_EQ(prefs().getBool("onboardingComplete"), true);
  EXPECT_EQ(prefs().getBool("hasCompletedOnboardingV3"), false);
  EXPECT_EQ(prefs().getBool("hasCompletedOnboardingV4"), false);
  EXPECT_EQ(prefs().getBool("hasCompletedOnboardingV5"), false);
  EXPECT_FALSE(prefs().containsKey("onboardingVersionDecision"));
  EXPECT_EQ(prefs().getString("debug_onboarding_version_override_choice"), "v2");
  EXPECT_TRUE(shows("v1/v2"));
  tester->tap(ui::find::text("v5 · personalized"));
  settle();
  // Going from v2 to v5 must turn the earlier false flags over: the v3 flag becomes true along
  // with that of v5, and the decision that was absent for v2 is now written.
  EXPECT_EQ(prefs().getBool("hasCompletedOnboardingV3"), true);
  EXPECT_EQ(prefs().getBool("hasCompletedOnboardingV5"), true);
  EXPECT_EQ(prefs().getString("onboardingVersionDecision"), "v5");
  EXPECT_TRUE(shows("v5"));
}

TEST_F(DebugMenuSectionsTest, RescheduleWithoutChosenAppsSendsNothing) {
  auto& calls = record(ScreenTimeService::kChannel, [](const platform::MethodCall& c) -> Json {
    // The count needs a number as its reply; the other questions, `hasSelectedApps` among them,
    // are answered with false.
    if (c.method() == "getSelectedAppsCount") return 0;
    return false;
  });
  showSection("screen_time");
  // Opening the section asks the host for its state. Clearing the list here leaves only the calls
  // caused by the tap.
  calls.clear();
  tapTrailing("Reschedule Orvessa");
  EXPECT_TRUE(shows("No apps selected to block"));
  // Comparing the whole list proves that the action stops after its first question: with no apps
  // chosen, no scheduling call follows.
  EXPECT_EQ(methods(calls), (std::vector<std::string>{"hasSelectedApps"}));
}

TEST_F(DebugMenuSectionsTest, AHostThatRefusesTheStartShowsTheFailureNotBlockingStarted) {
  record(ScreenTimeService::kChannel, [](const platform::MethodCall& c) -> Json {
    // The exception reaches the menu as a failed channel call. This differs from a reply of false,
    // and the user must see the failure message and no word of success.
    if (c.method() == "startBlocking") throw platform::PlatformException("DENIED", std::string("not authorised"));
    if (c.method() == "getSelectedAppsCount") return 0;
    return false;
  });
  showSection("screen_time");
  tapTrailing("Start Blocking");
  EXPECT_FALSE(shows("Blocking started!"));
  EXPECT_TRUE(shows("Screen Time request failed"));
}

TEST_F(DebugMenuSectionsTest, APrayerButtonSetsThePrayerThenStartsWithoutOne) {
  auto& calls = record(ScreenTimeService::kChannel, [](const platform::MethodCall& c) -> Json {
    if (c.method() == "getSelectedAppsCount") return 0;
    return c.method() == "startBlocking" ? Json(true) : Json(false);
  });
  showSection("screen_time");
  // The prayer buttons lie below the first rows, so the list is scrolled before one is tapped. The
  // calls are cleared afterwards so that `calls[0]` is the first one the button makes.
  tester->drag(ui::find::text("Currently Blocking"), {0, -500});
  tester->pumpAndSettle();
  calls.clear();
  tester->tap(ui::find::text("Fajr"));
  settle();
  // Further calls may follow the start, so only the first two are checked, for their order and
  // arguments.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0].method(), "setCurrentPrayer");
  EXPECT_EQ(calls[0].arguments(), (Json{{"prayerName", "Fajr"}}));
  EXPECT_EQ(calls[1].method(), "startBlocking");
  // The start carries no prayer of its own. The name travels only in `setCurrentPrayer`, which
  // therefore has to come first.
  EXPECT_TRUE(calls[1].arguments().is_null());
  EXPECT_TRUE(shows("Started blocking with Fajr shield"));
}

TEST_F(DebugMenuSectionsTest, ClosingTheMenuWhilePickingWithdrawsThePicker) {
  std::vector<platform::MethodCall> calls;
  auto picker = std::make_shared<runtime::Completer<Json>>();
  // `record` answers at once, but here the picker's reply must stay open while the menu closes, so
  // this handler returns futures itself.
  platform::ChannelRegistry::instance().setMethodHandler(ScreenTimeService::kChannel, [&calls, picker](const platform::MethodCall& c) {
    calls.push_back(c);
    if (c.method() == "selectAppsToBlock") return picker->future();
    if (c.method() == "getSelectedAppsCount") return runtime::Future<Json>::value(Json(0));
    return runtime::Future<Json>::value(Json(false));
  });
  // The menu as the version line opens it: a sheet of its own.
  startTester(DateTime::local(2026, 3, 3, 12, 0));
  runtime::unawaited(prefs().setBool("debug_section_screen_time", true), "test");
  // The page underneath is an empty box and the menu is opened over it as a sheet, so that a tap
  // on the barrier can really close it.
  showFixture({}, [] { return settingsTabProviders(ui::SizedBox({})); });
  ASSERT_NE(fixture->home, nullptr);
  runtime::unawaited(showSettingsSheet(*fixture->home, [] { return settingsTabProviders(DebugMenu({.scrollTo = "screen_time"})); }, "DebugMenu"),
                     "test");
  settle();
  tapTrailing("Select Apps to Block");
  ASSERT_FALSE(calls.empty());
  // -1 stands for "no request seen"; the check for an id above 0 then fails if the picker was
  // never asked for.
  int64_t id = -1;
  for (const auto& c : calls) {
    if (c.method() == "selectAppsToBlock") id = c.arguments()["requestId"].get<int64_t>();
  }
  ASSERT_GT(id, 0);
  tester->tapAt({10, 10});  // the sheet's barrier closes the menu
  settle();
  bool withdrawn = false;
  // The withdrawal has to name the same request as the selection: if the picker was opened with
  // request 7, a cancel for request 6 would not count.
  for (const auto& c : calls) withdrawn = withdrawn || (c.method() == "cancelAppSelection" && c.arguments()["requestId"] == id);
  EXPECT_TRUE(withdrawn);
  // The picker answers only after the menu has gone, which takes the reply through the path for a
  // menu that is no longer shown.
  picker->complete(Json(false));
  settle();
}

TEST_F(DebugMenuSectionsTest, TheWeatherConditionShowsOnlyWithTheOverrideAndRestoresToThunderstorms) {
  showSection("weather");
  EXPECT_FALSE(shows("Weather Condition"));
  tapTrailing("Override Weather");
  EXPECT_TRUE(shows("Weather Condition"));
  EXPECT_TRUE(shows("cloudy"));
  // The restore icon is the last control of the row.
  tester->tapAt({393 - 40, tester->getCenter(ui::find::text("Weather Condition")).dy});
  settle();
  EXPECT_EQ(WeatherService::instance().debugWeatherCondition(), WeatherCondition::thunderstorms);
  EXPECT_TRUE(shows("thunderstorms"));
  // The weather service is a shared instance, and `TearDown` here does not name it, so the test
  // puts back the switch and the condition it started from.
  WeatherService::instance().setWeatherOverrideEnabled(false);
  WeatherService::instance().setDebugWeatherCondition(WeatherCondition::cloudy);
}

TEST_F(DebugMenuSectionsTest, AWatchThatNeverAnswersIsUnknownAfterThreeSeconds) {
  auto never = std::make_shared<runtime::Completer<Json>>();  // the host never answers
  platform::ChannelRegistry::instance().setMethodHandler("com.tessarin.tessarin/watch", [never](const platform::MethodCall&) { return never->future(); });
  showSection("watch");
  EXPECT_TRUE(shows("Watch App Installed: Not queried"));
  tapTrailing("Watch App Installed: Not queried");
  EXPECT_TRUE(shows("Watch App Installed: Querying…"));
  // The query gives up after three seconds. Until this time passes the tile keeps saying
  // "Querying…", and afterwards it reports an unknown result rather than "not installed".
  tester->pump(core::Duration::seconds(3));
  settle();
  EXPECT_TRUE(shows("Watch App Installed: Unknown (null)"));
  // Only the leading 3 of the measured time is matched, so the text passes whether the wait took
  // exactly three seconds or slightly longer.
  EXPECT_TRUE(tester->any(ui::find::textContaining("answered in 3")));
  never->complete(Json(true));  // the late answer goes nowhere
  settle();
}

TEST_F(DebugMenuSectionsTest, ThePushRegistrySummaryTellsAnOverriddenEnvironment) {
  // The source is set before the environment manager is initialised, since a TestFlight install is
  // what makes it choose staging.
  platform::AppStore::setInstallSource(platform::InstallSource::testFlight);
  showSection("push_registry");
  runtime::unawaited(EnvironmentManager::instance().initialize(), "test");
  settle();
  EXPECT_EQ(PushRegistryDebugSection::channelSummary(), "channel: testflight (detected) · env: staging");
  EnvironmentManager::instance().overrideEnvironment(Environment::production);
  // An override replaces only the environment half of the summary; the channel is still the
  // detected one, so the two halves can disagree on purpose.
  EXPECT_EQ(PushRegistryDebugSection::channelSummary(), "channel: testflight (detected) · env: production (overridden)");
  EXPECT_TRUE(shows("No registration attempt recorded yet"));
  platform::AppStore::setInstallSource(std::nullopt);
}

TEST_F(DebugMenuSectionsTest, TheNudgeSummaryAsksForTheNativeStateUntilFetched) {
  platform::ChannelRegistry::instance().setMethodHandler("com.zandrel.zandrel/prayer_reminder_la", platform::syncHandler([](const platform::MethodCall& c) -> Json {
    if (c.method() == "getState") return {{"pushToStartToken", std::string(64, 'f')}};
    // Other methods get an empty reply, so only `getState` can supply the token shown below.
    return nullptr;
  }));
  showSection("tracker_live_activity_nudge");
  EXPECT_TRUE(tester->any(ui::find::textContaining(" · native p2s token: fetch native state")));
  tester->drag(ui::find::text("Test triggers"), {0, -400});
  tester->pumpAndSettle();
  tester->tap(ui::find::text("Native state"));
  settle();
  // The 64 characters of the token are shown as the first 12 and an ellipsis, and only after the
  // button has fetched the state; until then the summary holds the request to fetch it.
  EXPECT_TRUE(tester->any(ui::find::textContaining(" · native p2s token: " + std::string(12, 'f') + "…")));
}

TEST_F(DebugMenuSectionsTest, TheRamadanLaunchersOpenTheCampaignSheetsWhateverTheirFlags) {
  showSection("ramadan");
  runtime::unawaited(platform::Vendors::startRemoteServices(), "test");  // as after the start-up
  settle();
  std::vector<std::string> names;
  for (const char* tileTitle : {"MTN: Gaza Popup", "LaunchGood: 30 Days"}) {
    tester->tap(ui::find::text(tileTitle));
    settle();
    // The name is read while the sheet is the topmost route. It must then be popped, because it
    // would cover the tile for the next round.
    names.push_back(tester->routes().back().name);
    ui::Navigator::pop(*fixture->home);  // the sheet, on the root navigator
    settle();
  }
  EXPECT_NE(std::find(names.begin(), names.end(), "MtnGazaPopUpBottomSheet"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "LaunchGood30DaysModal"), names.end());
  platform::Vendors::reset();
}

TEST_F(DebugMenuSectionsTest, MosqueDiscoveryWithoutTheHostChannelStaysLoadingAndSaysWhy) {
  // No handler is registered for the section's channel, so its request fails. The loading text
  // stays because no data ever replaces it, and the reason is shown as well.
  showSection("masjid_discovery");
  EXPECT_TRUE(shows("Loading…"));
  EXPECT_TRUE(tester->any(ui::find::textContaining("Diagnostics failed: ")));
}

// --- the complete reset ---

class DebugMenuResetTest : public sheet_testing::SheetTest {};

TEST_F(DebugMenuResetTest, TheV2ResetLeavesAFirstStartAndOnlyTheOnboardingRoute) {
  auto& prefs = platform::SharedPrefs::instance();
  // The values cover different kinds of state: the menu's own flags, a user setting and the
  // onboarding flag. A reset that spared one of them would show up in the comparison of keys
  // below.
  runtime::unawaited(prefs.setBool("debug_section_reset", true), "test");
  runtime::unawaited(prefs.setBool("debugMenuAuthenticated", true), "test");
  runtime::unawaited(prefs.setString("cityName", "Ipoh"), "test");
  runtime::unawaited(prefs.setBool("onboardingComplete", true), "test");
  std::vector<std::string> notificationCalls;
  platform::ChannelRegistry::instance().setMethodHandler("com.zandrel.zandrel/local_notifications",
                                                         platform::syncHandler([&](const platform::MethodCall& c) -> Json {
                                                           notificationCalls.push_back(c.method());
                                                           return nullptr;
                                                         }));
  startTester(DateTime::local(2026, 3, 3, 12, 0));
  tester->loop().runUntilIdle();
  // One stored habit gives the later count of 0 a meaning: the reset has to have emptied the
  // table.
  runtime::unawaited(TrackerDatabase::instance()->upsertPrayerHabit(20260301, 0, 1, 0), "test");
  tester->loop().runUntilIdle();
  std::vector<std::string> opened;
  tester->pumpWidget(ui::App({.home = settingsTabProviders(DebugMenu()),
                              .onGenerateRoute = [&opened](const ui::RouteSettings& s) -> std::unique_ptr<ui::Route> {
                                opened.push_back(s.name);
                                return std::make_unique<ui::MaterialPageRoute>([](ui::BuildContext&) -> ui::WidgetPtr { return ui::Text("onboarding"); }, s);
                              }}));
  settle();
  // The reset tile is far below the title, so this long drag brings it onto the screen before its
  // position is used for the tap.
  tester->drag(ui::find::text("Developer Menu"), {0, -6000});
  tester->pumpAndSettle();
  tester->tapAt({393 - 40, tester->getCenter(ui::find::text("Reset App & Restart Onboarding v2")).dy});
  settle();
  ASSERT_TRUE(shows("Reset App Completely?"));
  EXPECT_TRUE(shows("• Restart onboarding v2"));
  tester->tap(ui::find::text("Reset Everything"));
  // The reset is a chain of asynchronous steps followed by a change of route. Time and the event
  // loop are advanced in turn, so that work started by one step can finish before the next check.
  tester->pump(core::Duration::milliseconds(100));
  tester->loop().runUntilIdle();
  tester->pump(core::Duration::milliseconds(600));
  settle();
  // The exact set matters: everything stored before is gone, including the menu's own login and
  // section flags, and just these two keys exist afterwards.
  EXPECT_EQ(prefs.getKeys(), (std::set<std::string>{"isAnalyticsEnabled", "onboardingComplete"}));
  EXPECT_EQ(prefs.getBool("onboardingComplete"), false);
  EXPECT_EQ(prefs.getBool("isAnalyticsEnabled"), true);
  // Starts at -1 so that a query that never finishes cannot pass for an empty table.
  int64_t habits = -1;
  TrackerDatabase::instance()->getPrayerHabitsCount().onComplete([&](const auto& f) { habits = f.get(); });
  tester->loop().runUntilIdle();
  EXPECT_EQ(habits, 0);
  Json item;
  platform::AppGroupItemWriter::instance().getItem("onboardingComplete").onComplete([&](const auto& f) { item = f.get(); });
  tester->loop().runUntilIdle();
  // The shared app group item holds the text "false", not a boolean, so it is compared with a JSON
  // string.
  EXPECT_EQ(item, Json("false"));
  auto routes = tester->routes();
  // A single remaining route means the menu and the pages under it were removed, so going back
  // cannot return to them.
  ASSERT_EQ(routes.size(), 1u);
  EXPECT_EQ(routes[0].name, "/onboarding_v2");
  EXPECT_NE(std::find(notificationCalls.begin(), notificationCalls.end(), "cancelAll"), notificationCalls.end());
}

}  // namespace
}  // namespace tessarin
