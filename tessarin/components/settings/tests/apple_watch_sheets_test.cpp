// The watch: the stored sync text and its display, the set-up sheet's states over host events
// (the flag and the date on success, an unknown event an error, "end" closing it), the settings
// sheet's polling until the watch is reachable, and the banner's dismissal through the banner
// state.

#include "tessarin/components/settings/apple_watch_sheets.h"

#include "platform/channel_registry.h"
#include "platform/testing/fake_host.h"
#include "platform/watch_connectivity.h"
#include "tessarin/components/settings/tests/feature_sheet_test_support.h"
#include "tessarin/components/settings/watch_sync_text.h"
#include "tessarin/l10n/localizations_delegate.h"

namespace tessarin {
namespace {

using platform::testing::FakeHostChannel;

// Answers with finished futures and reads its fields at call time, so a test can change the watch
// in mid-run. Only isPaired is counted, and the polling test takes that count as its measure.
class FakeWatch : public platform::WatchConnectivity {
 public:
  std::optional<bool> paired = true, reachable = false;
  int asked = 0;
  runtime::Future<std::optional<bool>> isPaired() override {
    ++asked;
    return runtime::Future<std::optional<bool>>::value(paired);
  }
  runtime::Future<std::optional<bool>> isReachable() override {
    return runtime::Future<std::optional<bool>>::value(reachable);
  }
};

// The days cover the exception in English ordinals: 11, 12 and 13 take "th" although they end in
// 1, 2 and 3, while 21, 22 and 23 return to "st", "nd" and "rd".
TEST(WatchSyncText, OrdinalSuffixesAndTheStoredForm) {
  std::pair<int, const char*> days[] = {{1, "st"},  {2, "nd"},  {3, "rd"},  {11, "th"}, {12, "th"},
                                        {13, "th"}, {21, "st"}, {22, "nd"}, {23, "rd"}, {31, "st"}};
  for (auto [day, suffix] : days) {
    EXPECT_EQ(storedWatchSyncText(core::DateTime::local(2025, 3, day), false),
              std::to_string(day) + suffix + " March 2025");
  }
  // With true the time follows, padded to two digits: 7, 5 and 9 become 07:05:09.
  EXPECT_EQ(storedWatchSyncText(core::DateTime::local(2025, 3, 22, 7, 5, 9), true),
            "22nd March 2025, 07:05:09");
}

TEST(WatchSyncText, ShownAsStoredInEnglishAndRerenderedElsewhere) {
  auto en = lookupAppLocalizations("en");
  auto de = lookupAppLocalizations("de");
  EXPECT_EQ(watchLastSyncText("11th June 2025, 08:00:00", *en), "11th June 2025, 08:00:00");
  // The stored English text is read back and written anew: "11th" turns into "11.", the month is
  // translated and the time is carried over.
  EXPECT_EQ(watchLastSyncText("11th June 2025, 08:00:00", *de), "11. Juni 2025, 08:00:00");
  EXPECT_EQ(watchLastSyncText("3rd April 2025", *de), "3. April 2025");
  // Text that is not in the stored form comes back untouched. "11th Juni 2025" shows that a month
  // name in the display language is not accepted as stored.
  for (const char* other : {"yesterday", "11th Juni 2025", "2025-06-11"})
    EXPECT_EQ(watchLastSyncText(other, *de), other);
}

// Puts a fake watch and a fake host channel under the sheets. By default the three host methods
// answer null, and a test can override one before it mounts.
class WatchSheetsTest : public feature_sheet_testing::FeatureSheetTest {
 protected:
  void SetUp() override {
    FeatureSheetTest::SetUp();
    watch = std::make_shared<FakeWatch>();
    platform::WatchConnectivity::setInstance(watch);
    host = std::make_unique<FakeHostChannel>(AppleWatchSetupSheet::kChannel);
    for (const char* m : {"watchInstallationState", "watchSetupModalDismissed", "sendUpdateToWatch"})
      host->answer(m, nullptr);
  }
  void TearDown() override {
    // Unmounted first, so closing the sheet still meets the fake host and watch; the base fixture
    // is taken down last.
    sheet_testing::unmount(tester.get());
    host.reset();
    platform::WatchConnectivity::setInstance(nullptr);
    FeatureSheetTest::TearDown();
  }
  // Plays the host calling into the app, then settles so the next check sees the new state on
  // screen.
  void event(const std::string& name) {
    runtime::unawaited(
        platform::ChannelRegistry::instance().invokeOnApp(AppleWatchSetupSheet::kChannel, name, nullptr),
        "event");
    settle();
  }
  std::shared_ptr<FakeWatch> watch;
  std::unique_ptr<FakeHostChannel> host;
};

TEST_F(WatchSheetsTest, SetUpFollowsTheHostUntilSuccess) {
  mount();
  bool closed = false;
  // The future completes when the sheet closes, so the flag tells whether the host's "end" really
  // closed it.
  showAppleWatchSetupSheet(*fixture->home).onComplete([&](auto&) { closed = true; });
  settle();
  EXPECT_TRUE(shows("Install Zandrel on Watch"));
  EXPECT_EQ(host->calls().at(0).method, "watchInstallationState");
  event("syncing");
  EXPECT_TRUE(shows("Setting up Apple Watch..."));
  // Fetched once and checked again after "success", so the sheet has to keep the same state object
  // between events.
  auto* state = &tester->state<AppleWatchSetupSheetState>(ui::find::byType<AppleWatchSetupSheet>());
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->rotating());
  event("success");
  EXPECT_TRUE(shows("Setup Complete"));
  EXPECT_FALSE(state->rotating());
  EXPECT_EQ(prefs().getBool("isWatchSetupComplete"), true);
  EXPECT_EQ(prefs().getString("apple_watch_last_sync"), "3rd April 2025");
  // Sent after a success on purpose: an unknown event replaces even the finished state with the
  // error.
  event("somethingElse");
  EXPECT_TRUE(shows("Setup Failed"));
  event("watchUninstalled");
  EXPECT_EQ(prefs().getBool("isWatchSetupComplete"), false);
  event("end");
  EXPECT_TRUE(closed);
}

TEST_F(WatchSheetsTest, ACompanionThatFailsLeavesTheStateAndStillLetsTheSheetClose) {
  // Set before mounting, because the sheet asks for the installation state as soon as it opens.
  host->fail("watchInstallationState", "unavailable");
  host->fail("watchSetupModalDismissed", "unavailable");
  mount();
  bool closed = false;
  showAppleWatchSetupSheet(*fixture->home).onComplete([&](auto&) { closed = true; });
  settle();
  EXPECT_TRUE(shows("Install Zandrel on Watch"));
  // The dismissal call is made and fails, yet the sheet closes: telling the host must not stand in
  // the user's way.
  tapLabel("Close");
  EXPECT_EQ(host->calls().back().method, "watchSetupModalDismissed");
  EXPECT_TRUE(closed);
}

TEST_F(WatchSheetsTest, SettingsPollUntilReachable) {
  mount();
  runtime::unawaited(showAppleWatchSettingsSheet(*fixture->home), "sheet");
  settle();
  EXPECT_TRUE(shows("Closed"));
  EXPECT_TRUE(shows("Never"));
  auto* state = &tester->state<AppleWatchSettingsSheetState>(ui::find::byType<AppleWatchSettingsSheet>());
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->polling());
  // Taken after settling, so the first query is already in the count and a rise can come only from
  // polling.
  int asked = watch->asked;
  tester->pump(core::Duration::seconds(3));
  settle();
  EXPECT_GT(watch->asked, asked);
  // The sheet is not told of the change; it has to find out by its next poll, which the three
  // seconds leave room for.
  watch->reachable = true;
  tester->pump(core::Duration::seconds(3));
  settle();
  EXPECT_TRUE(shows("Connected"));
  EXPECT_FALSE(state->polling());
  asked = watch->asked;
  // Nine seconds is three times the span that was enough for a poll before, so an unchanged count
  // means the polling has stopped.
  tester->pump(core::Duration::seconds(9));
  EXPECT_EQ(watch->asked, asked);

  tap("Sync Now");
  EXPECT_EQ(host->calls().back().method, "sendUpdateToWatch");
  // Accepts the time with or without seconds, alone or inside a longer text.
  EXPECT_TRUE(shows("3rd April 2025, 10:00:00") ||
              tester->any(ui::find::textContaining("3rd April 2025, 10:00")));
}

TEST_F(WatchSheetsTest, TheBannerIsDismissedThroughTheBannerState) {
  int taps = 0;
  mount([&taps] { return ui::WidgetPtr(AppleWatchSetupBanner([&taps] { ++taps; })); });
  EXPECT_TRUE(shows("Set Up Zandrel for Apple Watch"));
  // Exactly one view event, although settling may build the banner more than once.
  EXPECT_EQ(captured("settings_setup_card_viewed").size(), 1u);
  tap("Set Up Zandrel for Apple Watch");
  EXPECT_EQ(taps, 1);
  tapLabel("Dismiss Apple Watch setup banner");
  EXPECT_FALSE(shows("Set Up Zandrel for Apple Watch"));
  // Checked in the banner state and in the preferences, so the dismissal both hides the banner now
  // and is stored.
  EXPECT_TRUE(banners->value(BannerStateManager::Flag::appleWatchSetupBannerDismissed));
  EXPECT_EQ(prefs().getBool("appleWatchSetupBannerDismissed"), true);
  EXPECT_EQ(captured("settings_setup_card_dismissed").at(0)["carousel"], "stacked_banners");
}

// Each half leaves a single reason to hide the banner: first no paired watch, then a paired one
// with the set-up flag stored. Unmounting in between gives the second banner a fresh state.
TEST_F(WatchSheetsTest, NoBannerWithoutAPairedWatchOrOnceSetUp) {
  watch->paired = false;
  mount([] { return ui::WidgetPtr(AppleWatchSetupBanner(nullptr)); });
  EXPECT_FALSE(shows("Set Up Zandrel for Apple Watch"));
  sheet_testing::unmount(tester.get());
  watch->paired = true;
  runtime::unawaited(prefs().setBool("isWatchSetupComplete", true), "flag");
  mount([] { return ui::WidgetPtr(AppleWatchSetupBanner(nullptr)); });
  EXPECT_FALSE(shows("Set Up Zandrel for Apple Watch"));
}

}  // namespace
}  // namespace tessarin
