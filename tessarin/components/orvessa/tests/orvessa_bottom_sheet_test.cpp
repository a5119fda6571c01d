// The app-blocking sheet over the Screen Time channel answered by a fake host: which rows show
// in which state, the busy guard, switching on (permission first, the running window blocked),
// the app picker withdrawn when the sheet closes, and the preview's cut.

#include "tessarin/components/orvessa/orvessa_bottom_sheet.h"

#include <gtest/gtest.h>

#include "tessarin/components/prayer_settings/tests/sheet_test_support.h"

#include "platform/channel_registry.h"
#include "platform/shared_preferences.h"
#include "platform/testing/fake_host.h"
#include "platform/testing/test_home.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/previews/prayer_settings/prayer_settings_views.h"
#include "tessarin/components/prayer_settings/settings_sheet_kit.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/services/screen_time/screen_time_service.h"
#include "tessarin/utils/dimensions.h"
#include "ui/controls/controls.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;
using platform::testing::FakeHostChannel;

// A Screen Time host that takes a second over every answer: everything off.
runtime::Future<core::Json> slowAnswer(std::string method) {
  // The wait comes before the method is looked at, so every answer takes the full second. The
  // method name is taken by value because the coroutine still reads it after the wait, when the
  // caller's string may be gone.
  co_await runtime::delay(Duration::seconds(1));
  if (method == "getSelectedAppsCount") co_return core::Json(0);
  co_return core::Json(false);
}

// The defaults describe a host with everything off, so a test names just the fields it turns on,
// and {} is the untouched state.
struct HostState {
  bool authorized = false, enabled = false, selected = false;
  int64_t count = 0;
};

// Holds one mounted sheet at a time. A test that needs a second one calls TearDown and SetUp
// itself before the next mount, which keeps the pairs balanced with the calls gtest makes around
// the test body.
class OrvessaSheetTest : public ::testing::Test {
 protected:
  platform::testing::ScopedDataDir dataDir;
  std::unique_ptr<ui::WidgetTester> tester;
  std::unique_ptr<FakeHostChannel> host;
  std::unique_ptr<SettingsSheetFixture> fixture;
  std::shared_ptr<AppLocalizations> en = lookupAppLocalizations("en");
  bool menstruation = false;

  void SetUp() override {
    sheet_testing::start();
    ScreenTimeService::resetForTesting();
    TrackerRepositoryProvider::setInstanceForTesting(nullptr);
    // The lambda reads the member on each call, so a test sets menstruation before mounting. It
    // captures this, which is why TearDown clears it before the fixture object goes.
    OrvessaBottomSheet::menstruationModeOf() = [this](ui::BuildContext&) { return menstruation; };
  }
  void TearDown() override {
    // The tree is taken down first, while the managers and the host it talks to still exist. The
    // tester is null here when nothing was mounted, as in the preview test and after the last
    // round of RowsFollowTheState.
    sheet_testing::unmount(tester.get());
    fixture.reset();
    host.reset();
    tester.reset();
    OrvessaBottomSheet::menstruationModeOf() = nullptr;
    ScreenTimeService::resetForTesting();
    TrackerRepositoryProvider::setInstanceForTesting(nullptr);
    sheet_testing::finish();
  }

  // These are fixed values: a setFeatureEnabled call does not alter what isFeatureEnabled answers.
  // A test that expects the state to change must replace the answer itself.
  void answer(const HostState& s) {
    host->answer("isAuthorized", s.authorized);
    host->answer("isFeatureEnabled", s.enabled);
    host->answer("hasSelectedApps", s.selected);
    host->answer("getSelectedAppsCount", s.count);
    host->answer("isBlocking", false);
    host->answer("isBypassActive", false);
  }

  // The sheet over the fixture's page (Makkah's prayers) at 10:00.
  void mount(HostState s, bool slowHost = false) {
    tester = std::make_unique<ui::WidgetTester>();
    tester->setSurfaceSize({393, 852});
    // The date matters as well as the hour: SwitchingOn logs prayers for this same day, 3 March
    // 2026.
    tester->loop().setWallClock(DateTime::local(2026, 3, 3, 10, 0));
    host = std::make_unique<FakeHostChannel>(ScreenTimeService::kChannel);
    for (const char* m : {"startBlocking", "stopBlocking", "clearBypass", "schedulePrayerActivities", "syncPrayerCompletion",
                          "setFeatureEnabled", "stopAllSchedules", "cancelAppSelection", "setCurrentPrayer"}) {
      host->answer(m, nullptr);
    }
    // By default permission is refused and the picker reports a choice. Tests override either one
    // after mounting.
    host->answer("requestAuthorization", false);
    host->answer("selectAppsToBlock", true);
    answer(s);
    // This goes in after the fake host is set up and before the sheet is pumped, so the sheet's
    // first reads already meet the slow handler.
    if (slowHost) {
      platform::ChannelRegistry::instance().setMethodHandler(
          ScreenTimeService::kChannel, [](const platform::MethodCall& c) { return slowAnswer(c.method()); });
    }
    fixture = std::make_unique<SettingsSheetFixture>(SettingsViewOptions{});
    tester->pumpWidget(fixture->app([] { return ui::WidgetPtr(OrvessaBottomSheet()); }));
    // Settling a slow host would run past the loading state that its test wants to see.
    if (!slowHost) settle();
  }
  void settle() { sheet_testing::settle(*tester); }
  bool shows(const std::string& text) { return tester->any(ui::find::text(text)); }
  int calls(const std::string& method) {
    // The comparison is added as 0 or 1. Each mount makes a new host, so counts start from zero
    // there.
    int n = 0;
    for (const auto& c : host->calls()) n += c.method == method;
    return n;
  }
  void tapCard(const std::string& title) {
    tester->tap(ui::find::text(title));
    settle();
  }
};

TEST_F(OrvessaSheetTest, FirstOpeningShowsOnlyTheSpinnerUntilTheStateIsRead) {
  mount({}, true);
  // Half a second is less than the one second an answer takes, so no read can have finished yet.
  // The ten seconds further down leave room for several reads made one after another.
  tester->pump(Duration::milliseconds(500));
  EXPECT_TRUE(tester->any(ui::find::byType<ui::CircularProgressIndicator>()));
  EXPECT_FALSE(shows(en->orvessaName()));
  tester->pump(Duration::seconds(10));
  settle();
  EXPECT_FALSE(tester->any(ui::find::byType<ui::CircularProgressIndicator>()));
  EXPECT_TRUE(shows(en->orvessaName()));
}

TEST_F(OrvessaSheetTest, RowsFollowTheState) {
  struct Case {
    HostState host;
    bool menstruation;
    bool permissionBanner, pauseBanner;
    std::string appsLine;
  };
  // The permission banner is expected only with the feature neither authorised nor on, so the
  // third row, on but unauthorised, shows none. The pause banner needs menstruation mode together
  // with an authorised, enabled feature. The apps line gives the count once apps are selected and
  // the invitation to choose otherwise.
  const Case cases[] = {
      {{.authorized = false, .enabled = false}, false, true, false, en->orvessaSelectAppsBody()},
      {{.authorized = true, .enabled = false}, false, false, false, en->orvessaSelectAppsBody()},
      {{.authorized = false, .enabled = true}, false, false, false, en->orvessaSelectAppsBody()},
      // Menstruation mode with the feature neither authorised nor on: no pause banner.
      {{.authorized = false, .enabled = false}, true, true, false, en->orvessaSelectAppsBody()},
      {{.authorized = true, .enabled = true, .selected = true, .count = 1}, true, false, true,
       en->orvessaSelectedAppsCount(1)},
      {{.authorized = true, .enabled = true, .selected = true, .count = 4}, false, false, false,
       en->orvessaSelectedAppsCount(4)},
  };
  for (const auto& c : cases) {
    // Subtracting the array's start gives the row's index, 0 to 5, in a failure message. It works
    // only because c is a reference into the array, not a copy.
    SCOPED_TRACE(std::to_string(&c - cases));
    menstruation = c.menstruation;
    mount(c.host);
    EXPECT_EQ(shows(en->orvessaPermissionTitle()), c.permissionBanner);
    EXPECT_EQ(shows(en->orvessaPausedTitle()), c.pauseBanner);
    EXPECT_TRUE(shows(c.appsLine));
    auto tree = tester->semantics();
    EXPECT_NE(tree.findByLabel(en->orvessaBlockedApps()), nullptr) << "the apps card is a button in every state";
    // Each row gets a new tester, host and fixture, so nothing read for one state can carry over
    // into the next.
    TearDown();
    SetUp();
  }
  EXPECT_NE(en->orvessaSelectedAppsCount(1), en->orvessaSelectedAppsCount(2)) << "one app reads the singular form";
}

TEST_F(OrvessaSheetTest, MenstruationModeDimsTheSwitchAndItIgnoresTouches) {
  menstruation = true;
  // The host is authorised, so a missing permission cannot be what keeps setFeatureEnabled from
  // being sent.
  mount({.authorized = true, .enabled = false});
  auto opacity = tester->widget<ui::Opacity>(
      ui::find::ancestor(ui::find::byType<ui::Switch>(), ui::find::byType<ui::Opacity>()));
  EXPECT_DOUBLE_EQ(opacity.opacity, 0.5);
  // The switch ignores touches, so the tap goes to its spot rather than to it.
  tester->tapAt(tester->getRect(ui::find::byType<ui::Switch>()).center());
  settle();
  EXPECT_EQ(calls("setFeatureEnabled"), 0);
}

TEST_F(OrvessaSheetTest, SwitchingOn) {
  // Unauthorised, permission refused: the feature stays off, nothing sent.
  mount({.authorized = false});
  // The mounted host answers requestAuthorization with false, so this tap ends at the refusal.
  tester->tap(ui::find::byType<ui::Switch>());
  settle();
  EXPECT_EQ(calls("requestAuthorization"), 1);
  EXPECT_EQ(calls("setFeatureEnabled"), 0);
  EXPECT_FALSE(fixture->orvessa->enabled());
  TearDown();
  SetUp();

  // Authorised with apps, in an unmarked window: blocked at once.
  mount({.authorized = true, .enabled = false, .selected = true, .count = 2});
  // Changed before the tap, so that a read of the state after switching on agrees with the switch.
  host->answer("isFeatureEnabled", true);
  tester->tap(ui::find::byType<ui::Switch>());
  settle();
  EXPECT_EQ(calls("setFeatureEnabled"), 1);
  EXPECT_TRUE(fixture->orvessa->enabled());
  ASSERT_EQ(calls("startBlocking"), 1);
  TearDown();
  SetUp();

  // The same in a window whose prayer is logged already: not blocked.
  mount({.authorized = true, .enabled = false, .selected = true, .count = 2});
  // All five prayers are logged, so the test need not know which window 10:00 falls in.
  for (PrayerName p : {PrayerName::fajr, PrayerName::dhuhr, PrayerName::asr, PrayerName::maghrib, PrayerName::isha}) {
    runtime::unawaited(TrackerRepositoryProvider::instance().setPrayerStatus(DateTime::local(2026, 3, 3), p, 1));
  }
  // The writes above are not awaited. Settling lets them finish before the switch looks at the
  // tracker.
  settle();
  tester->tap(ui::find::byType<ui::Switch>());
  settle();
  // One call here proves that the switch did turn on, so the zero below comes from the logged
  // prayer and not from a tap that missed.
  EXPECT_EQ(calls("setFeatureEnabled"), 1);
  EXPECT_EQ(calls("startBlocking"), 0);
}

TEST_F(OrvessaSheetTest, TheAppPickerOpensOnceAndClosingTheSheetWithdrawsIt) {
  mount({.authorized = true, .enabled = false});
  auto picker = std::make_shared<runtime::Completer<core::Json>>();
  // The answer stays pending until the test completes it, which keeps the first action running
  // during the second tap and while the sheet closes.
  host->handle("selectAppsToBlock", [picker](const platform::MethodCall&) { return picker->future(); });
  tester->tap(ui::find::text(en->orvessaBlockedApps()));
  tester->tap(ui::find::text(en->orvessaBlockedApps()));
  settle();
  EXPECT_EQ(calls("selectAppsToBlock"), 1) << "the second tap came while the first ran";
  // Closes the sheet's route with the picker still unanswered.
  ui::Navigator::of(*fixture->home).pop();
  settle();
  ASSERT_EQ(calls("cancelAppSelection"), 1);
  int64_t id = 0;
  for (const auto& c : host->calls()) {
    if (c.method == "selectAppsToBlock") id = c.arguments["requestId"].get<int64_t>();
  }
  for (const auto& c : host->calls()) {
    // The withdrawal must carry the id of the request it cancels, so the two calls are matched by
    // requestId.
    if (c.method == "cancelAppSelection") EXPECT_EQ(c.arguments["requestId"].get<int64_t>(), id);
  }
  // The late answer arrives after the sheet has gone. It also lets the waiting action end before
  // TearDown.
  picker->complete(core::Json(false));
  settle();
}

TEST_F(OrvessaSheetTest, ChoosingAppsWithTheFeatureOffShowsTheCountAndBlocksNothing) {
  mount({.authorized = true, .enabled = false});
  // Mounted with no apps and changed only now, so the 3 can appear only if the sheet reads the
  // selection again after the picker returns.
  host->answer("hasSelectedApps", true);
  host->answer("getSelectedAppsCount", 3);
  tapCard(en->orvessaBlockedApps());
  EXPECT_EQ(calls("selectAppsToBlock"), 1);
  EXPECT_TRUE(shows(en->orvessaSelectedAppsCount(3)));
  EXPECT_EQ(calls("startBlocking"), 0);
}

TEST_F(OrvessaSheetTest, ControlsInOrderWithTheStepsNested) {
  auto controls = orvessaSettingsControls();
  std::vector<std::string> ids;
  // Only top-level ids are gathered; the steps are reached through their parent's children.
  for (const auto& c : controls.controls) ids.push_back(c.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"header", "menstruation", "permission", "enable", "apps", "instructions",
                                           "screenshot", "report"}));
  const auto& steps = controls.controlById("instructions").children;
  // An assertion that stops the test, because steps[2] below would be out of range on a shorter
  // list.
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[2].title->resolve(*en), en->orvessaStepThreeTitle());
  EXPECT_FALSE(controls.controlById("screenshot").title.has_value());
}

TEST_F(OrvessaSheetTest, ThePreviewKeepsTheGivenFractionOfThePicture) {
  ui::WidgetTester t;
  // Center passes loose constraints, so the preview takes its own size instead of filling the
  // surface.
  t.pumpWidget(ui::Center({.child = OrvessaBlockedAppPreview(150, ui::Alignment::topCenter(), 0.9)}));
  ui::Size full = t.getSize(ui::find::byType<ui::Image>());
  ui::Size cut = t.getSize(ui::find::byType<OrvessaBlockedAppPreview>());
  EXPECT_NEAR(full.width, Dimensions::dynamicSizeOf(150), 0.01);
  // The image keeps its whole height and the preview around it is shorter: a picture 300 high
  // leaves 270 showing.
  EXPECT_NEAR(cut.height, full.height * 0.9, 0.5);
}

}  // namespace
}  // namespace tessarin
