// The tracker migration panel driven by the headless tester: its two frames, the switches and
// their snack bars, the resets with the restart prompt, and the two viewers' dialogs.

#include "tessarin/components/developer_tools/tracker_migration_panel.h"

#include <gtest/gtest.h>

#include "platform/app_exit.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/repositories/tracker_sqlite_session_health.h"
#include "tessarin/testing/developer_page_test_support.h"
#include "ui/controls/app.h"
#include "ui/controls/controls.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {
namespace {

// Mounts the same panel in its two frames, the modal sheet and the developer menu section. Every
// test starts by opening one of them and then finds rows by their text or semantics label.
class TrackerPanelTest : public testing::DeveloperPageTest {
 protected:
  void SetUp() override {
    DeveloperPageTest::SetUp();
    // The surface is very tall because the tests tap rows all over the panel without scrolling to
    // them first.
    t.setSurfaceSize({430, 3000});
  }
  void openSheet() {
    t.pumpWidget(ui::App({.home = ui::Builder([](ui::BuildContext&) -> ui::WidgetPtr { return TrackerMigrationModal(); }),
                          .debugShowCheckedModeBanner = false}));
    settle();
  }
  // Calling this twice in a test builds the panel again around the same model, so whatever differs
  // after the second call was reread and does not come from a fresh model.
  void openMenuSection() {
    t.pumpWidget(ui::App({.home = ui::SingleChildScrollView({.child = TrackerMigrationPanel({.model = model, .inDeveloperMenu = true})}),
                          .debugShowCheckedModeBanner = false}));
    settle();
  }
  std::string firstRowText() {
    auto texts = t.texts();
    return texts.empty() ? "" : texts.front();
  }

  // Held by the fixture so that it outlives each pumpWidget. GoogleTest builds a new fixture for
  // every test, so no state passes from one test to the next.
  std::shared_ptr<TrackerMigrationPanelModel> model = TrackerMigrationPanelModel::create();
};

TEST_F(TrackerPanelTest, TheSheetLoadsOnceAndStartsWithItsHeader) {
  openSheet();
  auto texts = t.texts();
  // An assertion that ends the test, since texts[0] below must not be read from an empty list.
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], "Tracker Migration");
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Show in Settings"), 0);
  EXPECT_TRUE(t.any(ui::find::text("FEATURE FLAGS")));
  for (const char* line : {"✗ ", "In Progress", "Checkpoint: Not started", "Time: Not recorded", "Data Points: 0",
                           "🟢 GREEN", "No discrepancies - data in sync", "Discrepancies: 0 (0%)"}) {
    EXPECT_TRUE(t.any(ui::find::text(line))) << line;
  }
  EXPECT_FALSE(t.any(ui::find::text("Discrepancy Breakdown")));
  // A status change shows only after the refresh icon.
  (void)prefs->setString("migration_checkpoint", "completed");
  // Settling alone must leave the old status on screen. This shows that the sheet does not watch
  // the preference and rereads it on the refresh tap.
  settle();
  EXPECT_TRUE(t.any(ui::find::text("In Progress")));
  tap("Refresh migration status");
  EXPECT_TRUE(t.any(ui::find::text("Completed")));

  // No discrepancies or errors have been counted at this point, so both counters read as 0 and the
  // verdict is PASSED.
  tap("Verify Data Parity");
  EXPECT_TRUE(t.any(ui::find::text("✓ PASSED - No discrepancies found")));
  EXPECT_TRUE(t.any(ui::find::textContaining("Last checked: ")));
  tap("Close");
  EXPECT_FALSE(t.any(ui::find::text("FEATURE FLAGS")));
}

TEST_F(TrackerPanelTest, TheMenuSectionStartsWithShowInSettingsAndRereadsTheStatusOnRebuild) {
  openMenuSection();
  EXPECT_EQ(firstRowText(), "Show in Settings");
  t.tap(ui::find::bySemanticsLabel("Show in Settings"));
  settle();
  EXPECT_EQ(prefs->getBool("tracker_show_in_settings"), true);
  EXPECT_TRUE(t.any(ui::find::text("Checkpoint: Not started")));
  (void)prefs->setString("migration_checkpoint", "tracker_stats_done");
  openMenuSection();  // the menu rebuilt
  EXPECT_TRUE(t.any(ui::find::text("Checkpoint: tracker_stats_done")));
}

TEST_F(TrackerPanelTest, TheSwitchesSetOverridesAndSayWhatTheyDid) {
  openSheet();
  // The first tap turns the switch off, so dual writes count as on while no override is set.
  tap("Dual-Writes");
  EXPECT_TRUE(t.any(ui::find::text("Dual-Writes disabled")));
  EXPECT_EQ(FeatureFlagManager::getOverride(FeatureFlag::trackerDualWrites), false);
  // Moves the clock past the first snack bar before the switch is tapped again.
  t.loop().advance(core::Duration::seconds(5));
  settle();
  tap("Dual-Writes");
  EXPECT_EQ(FeatureFlagManager::getOverride(FeatureFlag::trackerDualWrites), true);

  // SQL reads: cancelled, then outside the dialog, then confirmed without validated content.
  tap("SQLite Reads");
  EXPECT_TRUE(t.any(ui::find::text("⚠️ Enable SQLite Reads?")));
  tapText("Cancel");
  // No override at all is expected here, which differs from an override of false: cancelling must
  // leave the flag as it was.
  EXPECT_FALSE(FeatureFlagManager::getOverride(FeatureFlag::trackerSqliteReads).has_value());
  tap("SQLite Reads");
  // A point near the corner lies outside the dialog, so this tap dismisses it without pressing a
  // button.
  t.tapAt({5, 5});
  settle();
  EXPECT_FALSE(t.any(ui::find::text("⚠️ Enable SQLite Reads?")));
  EXPECT_FALSE(FeatureFlagManager::getOverride(FeatureFlag::trackerSqliteReads).has_value());
  tap("SQLite Reads");
  tapText("Enable");
  // The override holds the request and is true even when the health gate keeps reads on
  // SharedPrefs. The message checked below reports that second decision.
  EXPECT_EQ(FeatureFlagManager::getOverride(FeatureFlag::trackerSqliteReads), true);
  t.loop().advance(core::Duration::seconds(10));
  settle();
  EXPECT_TRUE(t.any(ui::find::text("SQLite reads requested, but the content or session health gate kept SharedPrefs active")));
}

TEST_F(TrackerPanelTest, AReRunAsksToRestartAndRestartNowFlushesAndExits) {
  (void)prefs->setInt("habit,2025,3,1,Fajr", 1);
  (void)prefs->setString("migration_checkpoint", "completed");
  openSheet();
  // Outside the dialog: nothing happens.
  tap("Re-run Migration");
  EXPECT_TRUE(t.any(ui::find::text("🔄 Re-run Migration?")));
  t.tapAt({5, 5});
  settle();
  EXPECT_EQ(prefs->getString("migration_checkpoint"), "completed");

  tap("Re-run Migration");
  // The row and the dialog's button share one label, so the search is narrowed to text inside an
  // ElevatedButton.
  t.tap(ui::find::descendant(ui::find::byType<ui::ElevatedButton>(), ui::find::text("Re-run Migration")));
  settle();
  EXPECT_TRUE(t.any(ui::find::text("✓ Migration reset complete!")));
  EXPECT_TRUE(t.any(ui::find::text("Restart App?")));
  // The reset clears migration progress only; the stored habit has to survive it.
  EXPECT_EQ(prefs->getInt("habit,2025,3,1,Fajr"), 1);
  t.tap(ui::find::text("Restart Now"));
  t.loop().runUntilIdle();
  t.pump();
  // Time moves in small steps to pin the delay before the exit: nothing at 400 ms, and exactly one
  // exit with code 0 by 600 ms.
  t.loop().advance(core::Duration::milliseconds(400));
  EXPECT_TRUE(exits.empty());
  t.loop().advance(core::Duration::milliseconds(200));
  settle();
  EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(TrackerPanelTest, TheViewersLoadOnlyWhenAsked) {
  (void)prefs->setInt("habit,2025,3,5,Fajr", 2);
  // Three days of five prayers give 15 habit rows. They lie on March 1 to 3, while the preference
  // above is for March 5, so the two viewers cannot be mistaken for each other.
  for (int64_t d = 0; d < 3; ++d)
    for (int64_t p = 0; p < 5; ++p) {
      auto writing = TrackerDatabase::instance()->upsertPrayerHabit(20250301 + d, p, 1, 0);
      // Runs the loop so that each write finishes before the next one starts.
      t.loop().runUntilIdle();
    }
  openSheet();
  tap("SharedPrefs Data Viewer");
  EXPECT_TRUE(t.any(ui::find::text("No SharedPrefs data loaded")));
  tapText("Load SharedPrefs Data");
  EXPECT_TRUE(t.any(ui::find::text("Prayer Habits (1)")));
  // Two lines are expected although neither setting is stored, because the loader writes a line
  // for the missing values too.
  EXPECT_TRUE(t.any(ui::find::text("Menstruation Settings (2)")));
  tapText("Prayer Habits (1)");
  EXPECT_TRUE(t.any(ui::find::text("Fajr on Mar 5, 2025: ⏰ Late")));
  tapText("Close");

  tap("Database State Viewer");
  EXPECT_TRUE(t.any(ui::find::text("No table counts loaded")));
  tapText("Load Table Counts");
  // 15 is the PrayerHabits count. The 3 comes from MenstruationPrayerOverrides, which counts the
  // distinct days among those same rows.
  EXPECT_TRUE(t.any(ui::find::text("15 rows")));
  EXPECT_TRUE(t.any(ui::find::text("3 rows")));
  tap("View PrayerHabits");
  EXPECT_FALSE(t.any(ui::find::text("15 rows")));
  EXPECT_TRUE(t.any(ui::find::text("Row 1")));
  EXPECT_TRUE(t.any(ui::find::text("updated_at_ms:")));
}

}  // namespace
}  // namespace tessarin
