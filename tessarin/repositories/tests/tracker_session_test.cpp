// A session on real files: dual writes, SQL reads once the copy is validated, then the database
// refusing writes mid-session, then a restart.

#include <gtest/gtest.h>

#include "tessarin/repositories/tests/coordinator_test_support.h"

namespace tessarin {
namespace {

using core::DateTime;
using S = TrackerSqliteMigrationState;

class TrackerSessionTest : public testing::CoordinatorTest {
 protected:
  std::filesystem::path prefsFile() const { return dataDir() / "Library" / "Preferences" / "standard.json"; }
  void openPrefs() {
    prefs = await(platform::SharedPreferences::open(prefsFile()));
    platform::SharedPrefs::setInstance(prefs);
  }
  // A new process: the preference file read again, a fresh session and a fresh connection.
  void restart() {
    EXPECT_TRUE(await(prefs->flush()));
    repo.reset();
    loop.runUntilIdle();
    TrackerDatabase::resetForTesting();
    TrackerSqliteSessionHealth::resetForTesting();
    openPrefs();
    repo = std::make_shared<DualWriteTrackerRepository>();
  }
  std::map<PrayerName, int64_t> dayOf(const DateTime& day) {
    auto range = await(repo->getPrayerStatusesForDateRange(day, day));
    return range.begin()->second;
  }
};

TEST_F(TrackerSessionTest, AnSqlFailureMidSessionLosesNothingAndTheQuarantineOutlivesTheProcess) {
  openPrefs();
  repo = std::make_shared<DualWriteTrackerRepository>();  // the app's own stores
  auto day1 = DateTime::local(2025, 2, 1), day2 = DateTime::local(2025, 2, 2);
  const int64_t statuses[] = {1, 2, 1, 3, 1};
  for (PrayerName p : kAllPrayerNames) await(repo->setPrayerStatus(day1, p, statuses[toInt(p)]));

  makeSqliteReadsEffective();
  await(repo->getPrayerStatus(day1, PrayerName::asr));
  auto fromSql = dayOf(day1);
  settleShadow();
  EXPECT_EQ(stat("sqlite_reads"), 2);
  EXPECT_EQ(stat("discrepancies_found"), 0);
  for (PrayerName p : kAllPrayerNames) EXPECT_EQ(fromSql[p], statuses[toInt(p)]);

  // The database stops taking writes (as a file made read-only does).
  await(TrackerDatabaseTestPeer::run(*TrackerDatabase::instance(), [](SqliteSession& s) {
    s.execute("PRAGMA query_only = ON");
    return 0;
  }));
  await(repo->setPrayerStatus(day2, PrayerName::fajr, 1));
  await(repo->setPrayerStatus(day2, PrayerName::dhuhr, 2));
  EXPECT_TRUE(repo->sqliteSessionFallback());
  EXPECT_EQ(S::state(*prefs), TrackerSqliteValidationState::failed);
  // Reads come from the preference store at once, with everything in it.
  auto before = stat("shared_prefs_reads");
  auto seen1 = dayOf(day1);
  auto seen2 = dayOf(day2);
  EXPECT_EQ(stat("shared_prefs_reads"), before + 2);
  for (PrayerName p : kAllPrayerNames) EXPECT_EQ(seen1[p], statuses[toInt(p)]);
  EXPECT_EQ(seen2[PrayerName::fajr], 1);
  EXPECT_EQ(seen2[PrayerName::dhuhr], 2);
  // SQL kept what it had before the failure.
  auto rows = await(TrackerDatabase::instance()->getPrayerHabitsInRange(20250201, 20250201));
  EXPECT_EQ(rows.size(), 5u);

  restart();
  EXPECT_TRUE(await(TrackerSqliteSessionHealth::instance().ensureReady()));
  EXPECT_EQ(S::state(*prefs), TrackerSqliteValidationState::failed);
  EXPECT_EQ(prefs->getStringList(S::kErrorSourcesKey), std::vector<std::string>{"prayer_status.sqlite"});
  auto again = dayOf(day2);
  EXPECT_EQ(again[PrayerName::dhuhr], 2);
  EXPECT_EQ(stat("sqlite_reads"), 0);  // healthy, switched on, but no longer validated
  EXPECT_EQ(stat("shared_prefs_reads"), 1);
}

}  // namespace
}  // namespace tessarin
