// The current tracker page's developer row and buttons on the headless tester (Makkah,
// 3 March 2026 15:00): the row only with its preference, clear-all's two dialogs and the row
// staying after it, the tutorial tools' 46 days, and the fasting button's count and label.

#include "tessarin/screens/habits_screen/habits_screen_tools.h"

#include <gtest/gtest.h>

#include "tessarin/backend/managers/tracker_metrics_notifier.h"
#include "tessarin/components/prayer_tracker_tutorial_v2/tracker_info_modal.h"
#include "tessarin/components/tests/fasting_view_test_support.h"
#include "tessarin/repositories/dual_write_tracker_repository.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/screens/habits_screen/habits_screen.h"
#include "ui/controls/snack_bar.h"
#include "tessarin/utils/day_key_helper.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;
namespace find = ui::find;

// Mounts the whole habits screen over a plain preference store and reaches the developer tools the
// way a user does, by tapping their texts. The clear routine is replaced with one that counts its
// calls, while the repository, fasting state and preferences do real work, so the cases can check
// what a button wrote as well as what it displayed.
class TrackerToolsTest : public testing::FastingViewTest {
 protected:
  void SetUp() override {
    FastingViewTest::SetUp();
    TrackerRepositoryProvider::setInstanceForTesting(std::make_shared<DualWriteTrackerRepository>(
        DualWriteTrackerRepository::Stores{.sharedPrefs = std::make_shared<SharedPrefsTrackerRepository>(), .sqlite = nullptr}));
    services = std::make_shared<HabitsScreenServices>();
    services->locationAlwaysGranted = [] { return runtime::Future<bool>::value(true); };
    // Removes the developer row's own preference, as a wipe of the stored keys would. Without
    // that, the row staying visible after a clear would prove nothing. The 12 it returns is the
    // number expected in the result dialog.
    services->clearHabitsRelatedPrefsData = [this]() -> runtime::Future<int64_t> {
      ++clears;
      co_await platform::SharedPrefs::instance().remove("enableTrackerDebugging");
      co_return 12;
    };
  }
  void TearDown() override {
    FastingViewTest::TearDown();
    TrackerRepositoryProvider::setInstanceForTesting(nullptr);
  }
  // The fixed clock comes first, because the tools compute their dates from it.
  void open() {
    prepare(DateTime::local(2026, 3, 3, 15));
    await(AnalyticsService::instance().initialize(true));
    startFasting();
    metrics = std::make_shared<TrackerMetricsNotifier>();
    // The messenger sits above the screen so that the tools' short confirmation messages have
    // somewhere to appear.
    show(ui::ScaffoldMessenger(
        ui::ChangeNotifierProvider<TrackerMetricsNotifier>::value(metrics, HabitsScreen({.services = services}))));
  }
  // The developer row shown, as the developer menu's switch leaves it.
  void showDeveloperRow() {
    await(prefs->setBool("enableTrackerDebugging", true));
    // Writing the preference doesn't redraw the screen by itself; the rebuild makes it read the
    // value again.
    tester->state<HabitsScreenState>(find::byType<HabitsScreen>()).rebuild();
    settle();
  }
  // Meant for a text that is on screen once. "Clear All" appears twice while its dialog is open,
  // so that case picks the last match itself.
  void press(const std::string& text) {
    tester->tap(find::text(text));
    settle();
  }
  std::shared_ptr<HabitsScreenServices> services;
  std::shared_ptr<TrackerMetricsNotifier> metrics;
  int clears = 0;
};

TEST(TrackerToolsRules, TheClearAllMessagesAndTheLastTrackedText) {
  EXPECT_EQ(trackerClearedMessage(12),
            "Cleared 12 stored keys from both stores.\n\nIn-memory fasting and menstruation state is still loaded, so "
            "force-quit and reopen the app to see a truly empty tracker.");
  EXPECT_EQ(trackerClearFailedMessage("disk full"),
            "Clear failed: disk full\n\nThe two stores may now disagree. Force-quit and reopen the app, then try again.");
  DateTime now = DateTime::local(2026, 3, 3, 15);
  EXPECT_EQ(lastTrackedText("", now), "Not set");
  // 3,974,400 seconds are 46 times 86,400, exactly 46 days. An empty stored date is the "Not set"
  // case.
  EXPECT_EQ(lastTrackedText((now - Duration::seconds(3974400)).toIso8601String(), now), "46 days ago");
}

TEST_F(TrackerToolsTest, TheRowShowsOnlyWithItsPreferenceAndStaysAfterClearAll) {
  open();
  tester->setSurfaceSize({900, 852});  // the whole row in view
  EXPECT_FALSE(shows("Clear All"));
  await(prefs->setBool("enableTrackerDebugging", true));
  tester->state<HabitsScreenState>(find::byType<HabitsScreen>()).rebuild();
  settle();
  for (const char* label : {"Tutorial New", "Tutorial Legacy", "Haptics & Animations", "Streak Badge Show", "Feedback",
                            "Analytics Modal", "Clear All"}) {
    EXPECT_TRUE(shows(label)) << label;
  }
  // Cancel changes nothing.
  tester->tap(find::text("Clear All"));
  settle();
  EXPECT_TRUE(shows("Clear All Tracker Data?"));
  tester->tap(find::text("Cancel"));
  settle();
  // Cancelling must not reach the routine at all.
  EXPECT_EQ(clears, 0);
  // Confirmed: the routine runs, the result names the keys, and the row is still there.
  tester->tap(find::text("Clear All"));
  settle();
  // The row's button and the dialog's confirm button have the same text. The dialog lies on top
  // and comes later in the tree, so the last match is the confirm button.
  tester->tap(find::text("Clear All").last());
  settle();
  EXPECT_EQ(clears, 1);
  EXPECT_TRUE(shows("Tracker Data Cleared"));
  EXPECT_TRUE(shows(trackerClearedMessage(12)));
  tester->tap(find::text("OK"));
  settle();
  // The routine has removed this key, so finding it true means the screen wrote it back after the
  // clear.
  EXPECT_EQ(prefs->getBool("enableTrackerDebugging"), true);
  EXPECT_TRUE(shows("Clear All"));
}

TEST_F(TrackerToolsTest, TheTutorialToolsSetTheLastTrackedDate46DaysBack) {
  open();
  showDeveloperRow();
  press("Tutorial New");
  EXPECT_TRUE(shows("Last tracked: Not set"));
  press("Set Last Tracked to 46 Days Ago");
  EXPECT_TRUE(shows("Set to 46 days ago - tutorial will reset on next open"));
  // Gives the confirmation message time to pass before the tools are opened again.
  tester->pump(Duration::seconds(3));
  settle();
  press("Tutorial New");
  // Opening the tools a second time reads the stored date back, so this checks the write and not
  // just the message.
  EXPECT_TRUE(shows("Last tracked: 46 days ago"));
}

TEST_F(TrackerToolsTest, TheLegacyToolsOpenTheEarlierTutorialAndResetTheLastNinetyDays) {
  open();
  // Stored beforehand so that its absence at the end can be put down to the reset.
  await(prefs->setBool("shownPrayerTrackerTutorial", true));
  DateTime today = DateTime::local(2026, 3, 3);
  // Today, the last day inside the reset's range and the first one outside it: 3 March, 3 December
  // and 2 December.
  for (int d : {0, 90, 91}) await(TrackerRepositoryProvider::instance().setPrayerStatus(addCalendarDays(today, -d), PrayerName::fajr, 1));
  showDeveloperRow();
  press("Tutorial Legacy");
  EXPECT_TRUE(shows("Uses TrackerManager.hasTrackedLastNinetyDays()"));
  press("View Legacy Tutorial");
  // The tools sheet closes before the tutorial opens, so the two don't lie on top of each other.
  EXPECT_FALSE(shows("Legacy Tutorial Tools"));
  EXPECT_TRUE(tester->any(find::byType<TrackerInfoModal>()));
  // Closes the topmost sheet through its own navigator, so the screen beneath is free for the next
  // tap.
  ui::Navigator::pop(tester->openSheets().back().route->navigator()->context());
  settle();
  // The reset clears today and the 90 days before it, nothing older.
  press("Tutorial Legacy");
  press("Reset Legacy Tutorial");
  EXPECT_TRUE(shows("Legacy tutorial reset - last 90 days of prayer data cleared"));
  auto& repo = TrackerRepositoryProvider::instance();
  EXPECT_EQ(await(repo.getPrayerStatus(today, PrayerName::fajr)), 0);
  EXPECT_EQ(await(repo.getPrayerStatus(addCalendarDays(today, -90), PrayerName::fajr)), 0);
  EXPECT_EQ(await(repo.getPrayerStatus(addCalendarDays(today, -91), PrayerName::fajr)), 1);
  // The key is removed, not set to false, so the tutorial counts as never shown.
  EXPECT_FALSE(prefs->containsKey("shownPrayerTrackerTutorial"));
}

TEST_F(TrackerToolsTest, TheFastingButtonCountsFastsStillToMakeUpAndIsOneLabelledButton) {
  open();
  // Checked before a fast is added: the button has its spoken label even with nothing to make up.
  EXPECT_TRUE(tester->any(find::bySemanticsLabel(en->fastingOpenTracker())));
  for (int d : {1, 2, 3}) {
    FastingDay fast;
    // The dates are 19, 20 and 21 February, three separate days, so none replaces another.
    fast.date = DateTime::local(2026, 2, 18 + d);
    fast.reason = "Travel";
    // Added through the live fasting object while the screen is up, so the count has to follow its
    // change without the screen being opened again.
    await(fasting->addMissedFastingDay(fast));
  }
  settle();
  EXPECT_TRUE(shows("3"));
}

}  // namespace
}  // namespace tessarin
