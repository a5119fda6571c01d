// The panel model over an in-memory preference store and a real tracker database: the migration
// status, the health colour and the parity verdict, the preferences viewer's scan and the
// database viewer's counts and rows.

#include "tessarin/components/developer_tools/tracker_migration_model.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/models/fasting_day.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using platform::PrefValue;

// Gives each test a fresh model over a clean store and database. The model is created with the
// fixture object, before SetUp() runs, so creating it must not depend on anything prepared there;
// loading comes later, in the tests.
class TrackerPanelModelTest : public testing::TelemetryTest {
 protected:
  // The base goes first, and then the database and the repository provider are reset, since both
  // are shared instances that could carry rows or a repository over from an earlier test.
  void SetUp() override {
    TelemetryTest::SetUp();
    TrackerDatabase::resetForTesting();
    TrackerRepositoryProvider::setInstanceForTesting(nullptr);
  }
  // The reverse of SetUp(): the shared instances are dropped, then the loop runs what is still
  // queued, and only then is the base torn down. Work left in the loop would otherwise outlive the
  // test that started it.
  void TearDown() override {
    TrackerRepositoryProvider::setInstanceForTesting(nullptr);
    TrackerDatabase::resetForTesting();
    loop.runUntilIdle();
    TelemetryTest::TearDown();
  }
  // Waits for each write, so the values are in the store when the call returns. The map writes in
  // key order, whatever the order in the test.
  void put(std::map<std::string, PrefValue> values) {
    for (auto& [k, v] : values) await(prefs->set(k, v));
  }
  // The display texts of one group, in the order shown. The group must exist, as at() throws on an
  // unknown name.
  std::vector<std::string> lines(const TrackerSharedPrefsData& data, const std::string& group) {
    std::vector<std::string> out;
    for (const auto& e : data.at(group)) out.push_back(e.formatted);
    return out;
  }
  std::shared_ptr<TrackerMigrationPanelModel> model = TrackerMigrationPanelModel::create();
};

TEST_F(TrackerPanelModelTest, TheStatusCountsTheLegacyDataPoints) {
  // First over an empty store: missing keys give readable placeholders and a zero count, not a
  // missing status.
  await(model->loadMigrationStatus());
  ASSERT_TRUE(model->migrationStatus());
  EXPECT_FALSE(model->migrationStatus()->completed);
  EXPECT_EQ(model->migrationStatus()->checkpoint, "Not started");
  EXPECT_EQ(model->migrationStatus()->migrationTime, "Not recorded");
  EXPECT_EQ(model->migrationStatus()->dataPointsMigrated, 0);

  put({{"habit,2025,3,1,Fajr", int64_t(1)},
       {"habit,2025,3,1,Asr", int64_t(2)},
       {"habit,2025,3,2,Isha", int64_t(0)},
       {"missed_fasting_days", std::vector<std::string>{"a", "b"}},
       {"badge1", true},
       {"badge_2", true},
       {"migration_checkpoint", std::string("completed")},
       {"migration_time", std::string("2025-03-01 10:00")}});
  // Loaded again before reading, because the status taken above describes the empty store.
  await(model->loadMigrationStatus());
  EXPECT_TRUE(model->migrationStatus()->completed);
  EXPECT_EQ(model->migrationStatus()->migrationTime, "2025-03-01 10:00");
  EXPECT_EQ(model->migrationStatus()->dataPointsMigrated, 6);
}

TEST_F(TrackerPanelModelTest, TheHealthColourFollowsTheRateAndTheErrors) {
  struct Case {
    core::Json read;
    std::string status;
  } cases[] = {
      {{{"discrepancy_rate", "0%"}, {"shadow_query_errors", 0}}, "🟢 GREEN"},
      {core::Json::object(), "🟢 GREEN"},
      {{{"discrepancy_rate", "0.50%"}, {"shadow_query_errors", 0}}, "🟡 YELLOW"},
      {{{"discrepancy_rate", "5.00%"}, {"shadow_query_errors", 0}}, "🔴 RED"},
      {{{"discrepancy_rate", "0%"}, {"shadow_query_errors", 10}}, "🔴 RED"},
      {{{"discrepancy_rate", "0%"}, {"shadow_query_errors", 9}}, "🟡 YELLOW"},
      {{{"discrepancy_rate", "n/a"}}, "🟢 GREEN"},
  };
  // A missing or unreadable rate counts as no discrepancy and a missing error count as zero, so an
  // empty object is green. Errors alone can change the colour: with a rate of 0%, 9 errors give
  // yellow and 10 give red.
  for (const auto& c : cases) EXPECT_EQ(TrackerMigrationPanelModel::calculateHealthStatus(c.read), c.status) << c.read.dump();
  EXPECT_EQ(TrackerMigrationPanelModel::getHealthDescription("🟢 GREEN"), "No discrepancies - data in sync");
  EXPECT_EQ(TrackerMigrationPanelModel::getHealthDescription("🔴 RED"), "Critical data issues");
  EXPECT_EQ(TrackerMigrationPanelModel::getHealthDescription("blue"), "Unknown status");
}

TEST_F(TrackerPanelModelTest, TheParityVerdictJudgesTheCounters) {
  // Counters that are present and above zero fail the verdict and are both named in it; absent
  // ones count as zero, so an empty object passes.
  EXPECT_EQ(TrackerMigrationPanelModel::parityVerdict({{"discrepancies_found", 2}, {"shadow_query_errors", 1}}),
            "✗ FAILED - 2 discrepancies, 1 errors");
  EXPECT_EQ(TrackerMigrationPanelModel::parityVerdict(core::Json::object()), "✓ PASSED - No discrepancies found");
  // The clock is set before the check because the model stamps the time of the check. The 400
  // milliseconds show that the stamp stops at whole seconds.
  loop.setWallClock(core::DateTime::local(2025, 3, 1, 14, 5, 9, 400));
  // Starts from cleared counters, so the pass below cannot be upset by counts from earlier work.
  await(model->resetStatistics());
  await(model->verifyDataParity());
  EXPECT_EQ(model->parityResult(), "✓ PASSED - No discrepancies found");
  EXPECT_EQ(model->lastParityCheck(), "2025-03-01 14:05:09");
  EXPECT_FALSE(model->isVerifyingParity());
  ASSERT_NE(model->trackerMigrationStats(), nullptr);
  EXPECT_EQ((*model->trackerMigrationStats())["read"]["discrepancy_rate"], "0%");
}

TEST_F(TrackerPanelModelTest, ThePreferencesViewerRecognisesTheTrackerKeys) {
  auto empty = loadTrackerSharedPrefsData(*prefs);
  // Each group is present even when it has no entries, so a viewer can look it up without testing
  // first. The settings group is the exception to being empty: it always has its two lines, with
  // defaults for what is not stored.
  for (const auto& g : trackerPrefsGroups()) {
    if (std::string(g.key) != "menstruation_settings") EXPECT_TRUE(empty.at(g.key).empty()) << g.key;
  }
  EXPECT_EQ(lines(empty, "menstruation_settings"),
            (std::vector<std::string>{"isMenstruating: false (menstruation mode OFF)", "shownMenstruationInfoModalDate: never shown"}));

  FastingDay madeUp{.date = core::DateTime::local(2025, 3, 12),
                    .dateTimeMadeUp = core::DateTime::local(2025, 4, 20),
                    .reason = "Travel",
                    .isMadeUp = true};
  FastingDay owed{.date = core::DateTime::local(2025, 3, 13), .reason = "Health"};
  SunnahFastingDay white{.month = "10", .day = "13", .year = "1447", .sunnahFast = "White"};
  // Mixes good entries with ones the scan must survive: a key with a month that is no number, a
  // key one part short, a month of 13, an unknown status 7 and a list item that is not JSON.
  put({{"habit,2025,3,5,Fajr", int64_t(2)},
       {"habit,2025,3,x,Fajr", int64_t(1)},
       {"habit,2025,3,5", int64_t(1)},
       {"habit,2024,13,1,Isha", int64_t(7)},
       {"habit,2025,3,6,Asr", int64_t(3)},
       {"missed_fasting_days", std::vector<std::string>{madeUp.toJson().dump(), "not json", owed.toJson().dump()}},
       {"144710-white_fasting_days", std::vector<std::string>{white.toJson().dump()}},
       {"menstruationDates", std::string("habit,2025,1,9,Dhuhr||note")},
       {"selectedMenstruationPrayers", std::string("a||b")},
       {"badge_modal_viewed_3", true},
       {"badge_4", true},
       {"badge_modal_shown_4", false},
       {"tracker_stats_longest", int64_t(12)},
       {"feedbackModalShown", true},
       {"isMenstruating", true},
       {"shownMenstruationInfoModalDate", std::string("2025-03-01")}});
  auto data = loadTrackerSharedPrefsData(*prefs);
  // Newest first, with the two malformed keys left out. Month 13 of 2024 rolls over to January
  // 2025 instead of being dropped, and a status without a name shows its number.
  EXPECT_EQ(lines(data, "prayer_habits"),
            (std::vector<std::string>{"Asr on Mar 6, 2025: 🤲 Excused (menstruation)", "Fajr on Mar 5, 2025: ⏰ Late",
                                      "Isha on Jan 1, 2025: Unknown (7)"}));
  // An excused prayer appears here as well as among the habits, so the two groups overlap.
  EXPECT_EQ(lines(data, "excused_prayers"), (std::vector<std::string>{"Asr on Mar 6, 2025: 🤲 Excused (menstruation)"}));
  // The item that is not JSON is skipped by itself; those before and after it remain, in stored
  // order.
  EXPECT_EQ(lines(data, "missed_fasting_days"),
            (std::vector<std::string>{"Missed on Mar 12, 2025 - Travel ✅ Made up (on Apr 20)",
                                      "Missed on Mar 13, 2025 - Health ❌ Not made up"}));
  EXPECT_EQ(lines(data, "white_days_fasting"), (std::vector<std::string>{"White Days (14471/0): Day 13 of 10, 1447"}));
  EXPECT_EQ(lines(data, "menstruation_dates"), (std::vector<std::string>{"Dhuhr on Jan 9, 2025", "note"}));
  // These names are split at each single bar, so the doubled one leaves an empty entry in the
  // middle, unlike in the dates above, where it yields no blank line.
  EXPECT_EQ(lines(data, "selected_menstruation_prayers"), (std::vector<std::string>{"a", "", "b"}));
  // The keys badge_modal_viewed_3 and badge_modal_shown_4 also begin with badge_ but must not turn
  // up as badges.
  EXPECT_EQ(lines(data, "badge_statuses"), (std::vector<std::string>{"Badge 4: ✓ Unlocked"}));
  EXPECT_EQ(lines(data, "badge_modals_shown"), (std::vector<std::string>{"Badge 4 modal: Not shown"}));
  EXPECT_EQ(lines(data, "counters"), (std::vector<std::string>{"feedbackModalShown: true", "tracker_stats_longest: 12"}));
  EXPECT_EQ(lines(data, "menstruation_settings"),
            (std::vector<std::string>{"isMenstruating: true (menstruation mode ON)", "Last shown on: 2025-03-01"}));
  EXPECT_EQ(formatMenstruationEntry("habit,2025,03,05,Isha"), "Isha on Mar 5, 2025");
  // Stricter than the habit scan: an impossible month is not rolled over, and the entry comes back
  // as it was stored. Leading zeros, as in the line above, are accepted.
  EXPECT_EQ(formatMenstruationEntry("habit,2025,13,05,Isha"), "habit,2025,13,05,Isha");
}

TEST_F(TrackerPanelModelTest, OnlyTheNewestHundredStatusesShowButEveryExcusedOneCounts) {
  for (int i = 0; i < 150; ++i) {
    // Spreads 150 entries over five months of 30 days: i = 50 gives day 21 of month 2, i = 149
    // gives day 30 of month 5. Each tenth one is excused.
    int64_t day = 1 + i % 30, month = 1 + i / 30;
    put({{"habit,2024," + std::to_string(month) + "," + std::to_string(day) + ",Fajr", int64_t(i % 10 == 0 ? 3 : 1)}});
  }
  auto data = loadTrackerSharedPrefsData(*prefs);
  ASSERT_EQ(data.at("prayer_habits").size(), 100u);
  EXPECT_EQ(data.at("prayer_habits").front().formatted, "Fajr on May 30, 2024: ✅ On time");
  // The hundred newest are i = 50 to 149, so the last one shown is 21 February. The 30 February
  // made by the loop rolls over to 1 March, which does not move this limit.
  EXPECT_TRUE(data.at("prayer_habits").back().formatted.starts_with("Fajr on Feb 21, 2024: "));
  // The multiples of ten from 0 to 140 make 15. Five of them, 0 to 40, are older than the hundred
  // shown, so the excused group must be gathered before the list is cut.
  EXPECT_EQ(data.at("excused_prayers").size(), 15u);
}

TEST_F(TrackerPanelModelTest, AFailedLoadKeepsTheEarlierData) {
  put({{"habit,2025,3,5,Fajr", int64_t(2)}});
  EXPECT_EQ(await(model->loadTrackerSharedPrefs()), std::nullopt);
  // A text where a number is expected makes the load fail, even under a key whose bad month would
  // get it skipped if the value were a number.
  put({{"habit,2025,3,x,Dhuhr", std::string("late")}});
  auto failure = await(model->loadTrackerSharedPrefs());
  ASSERT_TRUE(failure);
  EXPECT_TRUE(failure->starts_with("Error loading SharedPrefs data: ")) << *failure;
  // The loading flag must fall on failure too, or the panel would seem to load forever. The one
  // habit from the first load is still there.
  EXPECT_FALSE(model->isLoadingTrackerSharedPrefs());
  EXPECT_EQ(model->trackerSharedPrefsData().at("prayer_habits").size(), 1u);
}

TEST_F(TrackerPanelModelTest, TheDatabaseViewerCountsAndListsTheTables) {
  auto db = TrackerDatabase::instance();
  // Three days of five prayers make 15 rows; the one after the loop brings the table to 16.
  for (int64_t day = 0; day < 3; ++day)
    for (int64_t p = 0; p < 5; ++p) await(db->upsertPrayerHabit(20250301 + day, p, 1, 0));
  // Prayer 7 and status 5 have no names. The viewer falls back to Fajr and PrayerStatus.none for
  // them, so one odd row does not stop the listing.
  await(db->upsertPrayerHabit(20250310, 7, 5, 0));
  await(db->setTrackerStatBool("badge_1", true));
  await(db->setTrackerStatBool("badge_2", true));
  await(db->setTrackerStatBool("badge_modal_shown_1", true));
  await(db->setTrackerStatBool("feedback_modal_shown", true));
  await(db->addMissedFast(20250312, 20250420));
  auto counts = await(loadTrackerTableCounts());
  std::vector<std::pair<std::string, int64_t>> expected{
      {"PrayerHabits", 16},  {"RamadanMissedFasts", 0}, {"SunnahFastDays", 0},  {"MenstruationPeriods", 0},
      {"VisitedCountries", 0}, {"BadgeStatuses", 3},    {"BadgeModalShown", 2}, {"MenstruationPrayerOverrides", 4}};
  // Compares the order of the tables as well as the numbers. The overrides count four although
  // nothing here writes to that table.
  EXPECT_EQ(counts, expected);

  auto habits = await(loadTrackerTableRows("PrayerHabits"));
  ASSERT_EQ(habits.size(), 16u);
  EXPECT_EQ(habits.front().size(), 4u);
  auto overrides = await(loadTrackerTableRows("MenstruationPrayerOverrides"));
  EXPECT_EQ(overrides.front().size(), 3u);  // no updated_at_ms
  auto odd = std::find_if(habits.begin(), habits.end(), [](const TrackerTableRow& r) { return r[0].second == "20250310"; });
  ASSERT_NE(odd, habits.end());
  EXPECT_EQ((*odd)[1].second, "Fajr");
  EXPECT_EQ((*odd)[2].second, "PrayerStatus.none");

  auto missed = await(loadTrackerTableRows("RamadanMissedFasts"));
  // The fast that counted as 0 above is listed all the same, with the day it was made up.
  ASSERT_EQ(missed.size(), 1u);
  EXPECT_EQ(missed[0][3], (std::pair<std::string, std::optional<std::string>>{"made_up_day_key", "20250420"}));
  auto modal = await(loadTrackerTableRows("BadgeModalShown"));
  std::vector<std::string> indexes;
  for (const auto& r : modal) indexes.push_back(*r[0].second);
  // Sorted first, so the check does not depend on the order in which the rows come back.
  std::sort(indexes.begin(), indexes.end());
  EXPECT_EQ(indexes, (std::vector<std::string>{"_1", "feedback"}));
  // An unknown table name gives no rows instead of an error.
  EXPECT_TRUE(await(loadTrackerTableRows("Nothing")).empty());

  // Brings the table to 66 rows, of which the viewer returns 50. The keys run up to 20240150,
  // which is no calendar day; they are stored as plain numbers.
  for (int64_t day = 0; day < 50; ++day) await(db->upsertPrayerHabit(20240101 + day, 0, 2, 0));
  EXPECT_EQ(await(loadTrackerTableRows("PrayerHabits")).size(), 50u);
}

}  // namespace
}  // namespace tessarin
