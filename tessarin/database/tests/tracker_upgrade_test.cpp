// Opening files of every earlier schema version, built here from the historical definitions.
#include <gtest/gtest.h>

#include "tessarin/database/tests/database_test_support.h"

namespace tessarin {
namespace {

using testing::RawDb;
using testing::TrackerDatabaseTest;

// Stored definitions are later compared as text, so this must match the schema's default
// expression character for character.
constexpr const char* kNow = "(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))";

// Each uppercase NOW is replaced, wherever it stands, so SQL passed in must not use those letters
// for anything else. The search restarts at the beginning every time and still ends, because the
// inserted expression does not contain NOW.
std::string withNow(std::string sql) {
  for (size_t at; (at = sql.find("NOW")) != std::string::npos;) sql.replace(at, 3, kNow);
  return sql;
}

// The tables every version had, as they still are.
const std::string kStableTables = withNow(R"(
CREATE TABLE "ramadan_missed_fasts" ("id" TEXT NOT NULL, "missed_day_key" INTEGER NOT NULL, "reason" TEXT NULL, "made_up_day_key" INTEGER NULL, "created_at" INTEGER NOT NULL DEFAULT NOW, "updated_at" INTEGER NOT NULL DEFAULT NOW, PRIMARY KEY ("id"), UNIQUE ("missed_day_key"));
CREATE TABLE "sunnah_fast_days" ("id" TEXT NOT NULL, "kind" INTEGER NOT NULL, "hijri_year" INTEGER NOT NULL, "hijri_month" INTEGER NOT NULL, "hijri_day" INTEGER NOT NULL, "gregorian_day_key" INTEGER NOT NULL, "status" INTEGER NOT NULL, "created_at" INTEGER NOT NULL DEFAULT NOW, "updated_at" INTEGER NOT NULL DEFAULT NOW, PRIMARY KEY ("id"), UNIQUE ("kind", "hijri_year", "hijri_month", "hijri_day"));
CREATE TABLE "menstruation_periods" ("id" TEXT NOT NULL, "start_day_key" INTEGER NOT NULL, "start_prayer" INTEGER NOT NULL, "end_day_key" INTEGER NULL, "end_prayer" INTEGER NULL, "user_entered" INTEGER NOT NULL DEFAULT 1 CHECK ("user_entered" IN (0, 1)), "created_at" INTEGER NOT NULL DEFAULT NOW, "updated_at" INTEGER NOT NULL DEFAULT NOW, PRIMARY KEY ("id"));
CREATE TABLE "menstruation_prayer_overrides" ("day_key" INTEGER NOT NULL, "prayer" INTEGER NOT NULL, "excused_override" INTEGER NOT NULL, "created_at" INTEGER NOT NULL DEFAULT NOW, "updated_at" INTEGER NOT NULL DEFAULT NOW, PRIMARY KEY ("day_key", "prayer"));
CREATE TABLE "tracker_stats" ("key" TEXT NOT NULL, "int_value" INTEGER NULL, "bool_value" INTEGER NULL CHECK ("bool_value" IN (0, 1)), "updated_at" INTEGER NOT NULL DEFAULT NOW, PRIMARY KEY ("key"));
CREATE INDEX idx_missed_fast_made_up ON ramadan_missed_fasts (made_up_day_key);
CREATE INDEX idx_sunnah_fast_gregorian ON sunnah_fast_days (gregorian_day_key);
CREATE INDEX idx_menstruation_period_start ON menstruation_periods (start_day_key);
CREATE INDEX idx_menstruation_period_end ON menstruation_periods (end_day_key);
INSERT INTO tracker_stats (key, bool_value) VALUES ('isMenstruating', 1);
)");

// Strings at namespace scope in one source file are initialised from top to bottom, so this one
// must stay above the prayer_habits definitions that append it.
const std::string kPrayerIndexes = R"(
CREATE INDEX idx_prayer_day_key ON prayer_habits (day_key);
CREATE INDEX idx_prayer_key ON prayer_habits (prayer, day_key);
)";

// prayer_habits before the timestamp column (version 1).
const std::string kPrayerHabitsV1 = R"(
CREATE TABLE "prayer_habits" ("day_key" INTEGER NOT NULL, "prayer" INTEGER NOT NULL, "status" INTEGER NOT NULL, "updated_at_ms" INTEGER NOT NULL, "source" INTEGER NOT NULL, PRIMARY KEY ("day_key", "prayer"));
INSERT INTO prayer_habits VALUES (20240307, 3, 1, 1709830000000, 0);
INSERT INTO prayer_habits VALUES (20240308, 0, 2, 1709880000000, 3);
)" + kPrayerIndexes;

// The current prayer_habits.
const std::string kPrayerHabits = R"(
CREATE TABLE "prayer_habits" ("day_key" INTEGER NOT NULL, "prayer" INTEGER NOT NULL, "status" INTEGER NOT NULL, "updated_at_ms" INTEGER NOT NULL, "source" INTEGER NOT NULL, "timestamp" INTEGER NULL, PRIMARY KEY ("day_key", "prayer"));
INSERT INTO prayer_habits VALUES (20240307, 3, 1, 1709830000000, 0, 1709830000);
INSERT INTO prayer_habits VALUES (20240308, 0, 2, 1709880000000, 3, NULL);
)" + kPrayerIndexes;

// prayer_habits with the legacy coordinates of each prayer (versions 3 and 4).
const std::string kPrayerHabitsWithCoordinates = R"(
CREATE TABLE "prayer_habits" ("day_key" INTEGER NOT NULL, "prayer" INTEGER NOT NULL, "status" INTEGER NOT NULL, "updated_at_ms" INTEGER NOT NULL, "source" INTEGER NOT NULL, "timestamp" INTEGER NULL, "prayer_location_latitude" REAL NULL, "prayer_location_longitude" REAL NULL, PRIMARY KEY ("day_key", "prayer"));
INSERT INTO prayer_habits VALUES (20240307, 3, 1, 1709830000000, 0, 1709830000, 51.5, -0.12);
INSERT INTO prayer_habits VALUES (20240308, 0, 2, 1709880000000, 3, NULL, NULL, NULL);
)" + kPrayerIndexes;

// visited_countries of version 4: a code, a time and coordinates.
const std::string kVisitedV4 = R"(
CREATE TABLE "visited_countries" ("country_code" TEXT NOT NULL, "visited_at" INTEGER NOT NULL, "latitude" REAL NULL, "longitude" REAL NULL);
CREATE INDEX idx_visited_country_code ON visited_countries (country_code);
INSERT INTO visited_countries VALUES ('GB', 1700000300, 51.5, -0.1);
INSERT INTO visited_countries VALUES (' gb ', 1700000100, 52.2, 0.1);
INSERT INTO visited_countries VALUES ('  ', 1700000200, 0, 0);
INSERT INTO visited_countries VALUES ('TR', 1700000400, 41.0, 29.0);
)";

// visited_countries of version 5: a code, a country name, a city name and a time.
const std::string kVisitedV5 = R"(
CREATE TABLE "visited_countries" ("country_code" TEXT NOT NULL, "country_name" TEXT NULL, "city_name" TEXT NULL, "visited_at" INTEGER NOT NULL);
CREATE INDEX idx_visited_country_code ON visited_countries (country_code);
INSERT INTO visited_countries VALUES ('GB', 'United Kingdom', 'London', 1700000100);
INSERT INTO visited_countries VALUES ('gb', 'United Kingdom', 'london ', 1700000200);
INSERT INTO visited_countries VALUES ('TR', 'Türkiye', NULL, 1700000300);
INSERT INTO visited_countries VALUES ('', 'Nowhere', 'X', 1700000400);
)";

// A missing city is stored as an empty city_key, not NULL, because the column is NOT NULL and part
// of the primary key. The city name as typed stays in city_name, while the keys hold the
// normalised spelling.
const std::string kVisitedCurrent = R"(
CREATE TABLE "visited_countries" ("country_key" TEXT NOT NULL, "country_code" TEXT NOT NULL, "city_key" TEXT NOT NULL, "city_name" TEXT NULL, "visited_at" INTEGER NOT NULL, PRIMARY KEY ("country_key", "city_key"));
CREATE INDEX idx_visited_country_code ON visited_countries (country_code);
INSERT INTO visited_countries VALUES ('code:gb', 'gb', 'london', 'London', 1700000100);
)";

// Puts together the SQL for a file of the given version. Versions 1 to 3 have no
// visited_countries, so the upgrade must create it, while 4 and 5 have it in two older shapes that
// must be converted. Case 0 is the complete current schema with the version number still at zero.
std::string fixtureDdl(int version) {
  switch (version) {
    case 0: return kPrayerHabits + kStableTables + kVisitedCurrent;
    case 1: return kPrayerHabitsV1 + kStableTables;
    // Version 2 had no coordinates; a column of that name is left alone there.
    case 2: return kPrayerHabitsWithCoordinates + kStableTables;
    case 3: return kPrayerHabitsWithCoordinates + kStableTables;
    case 4: return kPrayerHabitsWithCoordinates + kStableTables + kVisitedV4;
    case 5: return kPrayerHabits + kStableTables + kVisitedV5;
    default:  // a newer app's file
      // The additional table stands for something this schema does not know.
      return kPrayerHabits + kStableTables + kVisitedCurrent + "CREATE TABLE later_feature (x INTEGER);";
  }
}

// Each test writes an old file through a raw connection, opens it through the tracker database,
// then reads the result through a raw connection again, so what is checked does not depend on the
// queries under test.
class TrackerUpgradeTest : public TrackerDatabaseTest {
 protected:
  // Must run before the tracker database first opens the file, since the upgrade is chosen from
  // what is written here. The raw connection is local to this function and is gone before the
  // tracker database opens.
  void makeFixture(int version) {
    RawDb raw(dbFile());
    raw.exec(fixtureDdl(version));
    raw.exec("PRAGMA user_version = " + std::to_string(version));
  }

  // Opens the process-wide database with its first statement.
  std::exception_ptr open() { return failureOf(TrackerDatabase::instance()->getPrayerHabitsCount()); }

  // Names come back in the table's column order, so comparing the whole list also checks the
  // order. A table that does not exist gives an empty list, not an error.
  std::vector<std::string> columnsOf(RawDb& raw, const std::string& table) {
    return raw.column("SELECT name FROM pragma_table_info('" + table + "')");
  }
  // Results are read as text, hence the comparison with "1".
  bool hasIndex(RawDb& raw, const std::string& name) {
    return raw.one("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = '" + name + "'") == "1";
  }
  // Columns are named instead of using a star, so the result has the same six fields even where
  // extra columns remain. NULL comes back as the text NULL. Day keys differ between the fixture's
  // rows, which makes the order fixed.
  std::vector<std::vector<std::string>> prayerRows(RawDb& raw) {
    return raw.rows(
        "SELECT day_key, prayer, status, updated_at_ms, source, timestamp FROM prayer_habits ORDER BY day_key");
  }
  std::vector<std::vector<std::string>> visitedRows(RawDb& raw) {
    return raw.rows(
        "SELECT country_key, country_code, city_key, city_name, visited_at FROM visited_countries ORDER BY visited_at");
  }
};

const std::vector<std::string> kCurrentPrayerColumns{"day_key", "prayer", "status", "updated_at_ms", "source",
                                                     "timestamp"};
const std::vector<std::string> kCurrentVisitedColumns{"country_key", "country_code", "city_key", "city_name",
                                                      "visited_at"};

TEST_F(TrackerUpgradeTest, ANewInstallCreatesTheExactSchemaInOrder) {
  // A null exception pointer means the statement succeeded, and with it the opening and any
  // upgrade.
  ASSERT_EQ(open(), nullptr);
  RawDb raw(dbFile());
  EXPECT_EQ(raw.userVersion(), 6);
  EXPECT_EQ(raw.one("PRAGMA journal_mode"), "wal");
  // Ordering by rowid shows the order of creation. The filter leaves out SQLite's internal
  // entries, such as the automatic indexes behind the primary keys and unique constraints.
  EXPECT_EQ(raw.column("SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid"),
            (std::vector<std::string>{"prayer_habits", "ramadan_missed_fasts", "sunnah_fast_days",
                                      "menstruation_periods", "menstruation_prayer_overrides", "tracker_stats",
                                      "visited_countries", "idx_prayer_day_key", "idx_prayer_key",
                                      "idx_missed_fast_made_up", "idx_sunnah_fast_gregorian",
                                      "idx_menstruation_period_start", "idx_menstruation_period_end",
                                      "idx_visited_country_code"}));
  // The definitions, as SQLite keeps them (without "IF NOT EXISTS"), equal the historical ones.
  RawDb reference(dataDir() / "reference.sqlite");
  // The reference file is built only from the fixture SQL, so the two schemas come from separate
  // sources. Its indexes are created in a different order, which is why both sides are sorted by
  // name. Its rows play no part, as only sqlite_master is read.
  reference.exec(fixtureDdl(0));
  EXPECT_EQ(raw.rows("SELECT type, name, sql FROM sqlite_master ORDER BY name"),
            reference.rows("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
  EXPECT_EQ(raw.one("SELECT sql FROM sqlite_master WHERE name = 'menstruation_periods'"),
            withNow("CREATE TABLE \"menstruation_periods\" (\"id\" TEXT NOT NULL, \"start_day_key\" INTEGER NOT NULL, "
                    "\"start_prayer\" INTEGER NOT NULL, \"end_day_key\" INTEGER NULL, \"end_prayer\" INTEGER NULL, "
                    "\"user_entered\" INTEGER NOT NULL DEFAULT 1 CHECK (\"user_entered\" IN (0, 1)), \"created_at\" "
                    "INTEGER NOT NULL DEFAULT NOW, \"updated_at\" INTEGER NOT NULL DEFAULT NOW, PRIMARY KEY (\"id\"))"));
  EXPECT_EQ(raw.one("SELECT sql FROM sqlite_master WHERE name = 'idx_prayer_key'"),
            "CREATE INDEX idx_prayer_key ON prayer_habits (prayer, day_key)");
}

TEST_F(TrackerUpgradeTest, VersionZeroWithTheSchemaAlreadyThereChangesNothing) {
  // A new file also has user_version 0, so this one looks uncreated although its tables exist.
  // Creation must therefore accept objects that are already there.
  makeFixture(0);
  std::vector<std::vector<std::string>> before;
  {
    RawDb raw(dbFile());
    before = raw.rows("SELECT type, name, sql FROM sqlite_master ORDER BY rowid");
  }
  ASSERT_EQ(open(), nullptr);
  RawDb raw(dbFile());
  EXPECT_EQ(raw.userVersion(), 6);
  // Comparing in rowid order shows more than equal definitions: a table dropped and created again
  // would normally move to a new position.
  EXPECT_EQ(raw.rows("SELECT type, name, sql FROM sqlite_master ORDER BY rowid"), before);
  // The two prayers and the one visit from the fixture must survive as well.
  EXPECT_EQ(prayerRows(raw).size(), 2u);
  EXPECT_EQ(visitedRows(raw).size(), 1u);
}

TEST_F(TrackerUpgradeTest, VersionOneGainsTheTimestampAndTheVisitedCountries) {
  makeFixture(1);
  ASSERT_EQ(open(), nullptr);
  RawDb raw(dbFile());
  EXPECT_EQ(raw.userVersion(), 6);
  EXPECT_EQ(columnsOf(raw, "prayer_habits"), kCurrentPrayerColumns);
  // The added column stays NULL for old rows. It is not filled from updated_at_ms, although
  // 1709830000000 there would give a usable time.
  EXPECT_EQ(prayerRows(raw), (std::vector<std::vector<std::string>>{{"20240307", "3", "1", "1709830000000", "0", "NULL"},
                                                                    {"20240308", "0", "2", "1709880000000", "3", "NULL"}}));
  EXPECT_EQ(columnsOf(raw, "visited_countries"), kCurrentVisitedColumns);
  EXPECT_TRUE(hasIndex(raw, "idx_visited_country_code"));
  // Tables that the upgrade has no reason to touch keep their rows too.
  EXPECT_EQ(raw.one("SELECT bool_value FROM tracker_stats WHERE key = 'isMenstruating'"), "1");
}

TEST_F(TrackerUpgradeTest, VersionTwoIsNotCheckedForCoordinates) {
  makeFixture(2);
  ASSERT_EQ(open(), nullptr);
  RawDb raw(dbFile());
  EXPECT_EQ(raw.userVersion(), 6);
  auto columns = columnsOf(raw, "prayer_habits");
  // The upgrade from version 2 does not look for coordinate columns, so one that happens to exist
  // survives, even though the same column is removed when coming from version 3 or 4.
  EXPECT_NE(std::find(columns.begin(), columns.end(), "prayer_location_latitude"), columns.end());
  EXPECT_EQ(columnsOf(raw, "visited_countries"), kCurrentVisitedColumns);
  // The extra column does not stop the rows from reading.
  auto rows = await(TrackerDatabase::instance()->getAllPrayerHabits());
  EXPECT_EQ(rows.size(), 2u);
}

TEST_F(TrackerUpgradeTest, VersionsThreeAndFourLoseTheCoordinatesAndKeepEveryRow) {
  // Both rounds use the same path, so each one must start with a fresh file and end by giving up
  // the open database.
  for (int version : {3, 4}) {
    SCOPED_TRACE(version);
    // In the first round there is nothing to remove, which this call reports without an error.
    std::filesystem::remove(dbFile());
    makeFixture(version);
    ASSERT_EQ(open(), nullptr);
    {
      RawDb raw(dbFile());
      EXPECT_EQ(raw.userVersion(), 6);
      EXPECT_EQ(columnsOf(raw, "prayer_habits"), kCurrentPrayerColumns);
      // Only the coordinates go: the first row keeps its timestamp 1709830000 and the second keeps
      // its NULL.
      EXPECT_EQ(prayerRows(raw),
                (std::vector<std::vector<std::string>>{{"20240307", "3", "1", "1709830000000", "0", "1709830000"},
                                                       {"20240308", "0", "2", "1709880000000", "3", "NULL"}}));
      // SQLite drops a table's indexes along with the table, so a rebuild of prayer_habits has to
      // create both of them again.
      EXPECT_TRUE(hasIndex(raw, "idx_prayer_day_key"));
      EXPECT_TRUE(hasIndex(raw, "idx_prayer_key"));
      // No working copy may remain once the upgrade is done.
      EXPECT_EQ(raw.one("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'tmp_for_copy_%'"), "0");
      EXPECT_EQ(columnsOf(raw, "visited_countries"), kCurrentVisitedColumns);
      EXPECT_TRUE(hasIndex(raw, "idx_visited_country_code"));
      // Version 3 had no visits to convert. Of version 4's four rows, ' gb ' is trimmed and
      // lowercased to the same key as 'GB', so 1700000100 wins over 1700000300. The city key is
      // empty because that version stored no city.
      if (version == 4) {
        // Country-only rows with their old times; the blank code is dropped; the two spellings
        // of GB keep the earliest visit.
        EXPECT_EQ(visitedRows(raw), (std::vector<std::vector<std::string>>{{"code:gb", "gb", "", "NULL", "1700000100"},
                                                                           {"code:tr", "tr", "", "NULL", "1700000400"}}));
        EXPECT_EQ(raw.one("SELECT COUNT(*) FROM sqlite_master WHERE name = 'visited_countries_with_coordinates'"), "0");
      }
    }
    // The instance is process-wide, so without this the next round would go on using the database
    // opened for the removed file.
    await(TrackerDatabase::discardBrokenInstance());
  }
}

TEST_F(TrackerUpgradeTest, VersionFiveOnlyTurnsCountryNamesIntoCityKeys) {
  makeFixture(5);
  // Four rows go in and two come out. 'London' and 'london ' both give the key london, so the row
  // from 1700000100 stays with its own spelling and the one from 1700000200 is dropped. Türkiye
  // has no city and gets an empty city key with a NULL name.
  ASSERT_EQ(open(), nullptr);
  RawDb raw(dbFile());
  EXPECT_EQ(raw.userVersion(), 6);
  EXPECT_EQ(columnsOf(raw, "visited_countries"), kCurrentVisitedColumns);
  // "GB London" and "gb london " are one pair: the first copied stays; the empty code goes.
  EXPECT_EQ(visitedRows(raw), (std::vector<std::vector<std::string>>{{"code:gb", "gb", "london", "London", "1700000100"},
                                                                     {"code:tr", "tr", "", "NULL", "1700000300"}}));
  EXPECT_EQ(prayerRows(raw).size(), 2u);
  // The old table is only a source for the copy and must be gone afterwards.
  EXPECT_EQ(raw.one("SELECT COUNT(*) FROM sqlite_master WHERE name = 'visited_countries_with_country_names'"), "0");
}

TEST_F(TrackerUpgradeTest, ANewerAppsFileIsLeftUntouchedAndUnusable) {
  makeFixture(7);
  // Taken before the first opening, so that the comparison at the end covers everything the
  // refused openings might have done.
  std::string before = testing::fileBytes(dbFile());
  auto db = TrackerDatabase::instance();
  auto error = failureOf(db->getPrayerHabitsCount());
  // Rethrowing a null exception pointer is undefined, so the test must stop here if the statement
  // succeeded.
  ASSERT_TRUE(error);
  try {
    // Rethrowing gives access to the exception's own fields. An exception of another type leaves
    // the handler unmatched and fails the test.
    std::rethrow_exception(error);
  } catch (const TrackerDatabaseReadinessException& e) {
    EXPECT_EQ(e.reason(), "schema_version_mismatch");
    EXPECT_EQ(e.userVersion(), 7);
    EXPECT_STREQ(e.what(),
                 "TrackerDatabaseReadinessException(reason: schema_version_mismatch, expectedSchemaVersion: 6, "
                 "userVersion: 7)");
  }
  // Every later statement fails the same way; nothing was executed on or written to the file.
  EXPECT_TRUE(testing::failsWith<TrackerDatabaseReadinessException>(failureOf(db->setTrackerStatInt("k", 1)), "7"));
  await(TrackerDatabase::discardBrokenInstance());
  // A fresh instance reads the file again and refuses it for the same reason, so the refusal comes
  // from the file and not only from a remembered error.
  EXPECT_TRUE(testing::failsWith<TrackerDatabaseReadinessException>(open(), "userVersion: 7"));
  // The instance is given up before the file is compared, so that closing it is covered by the
  // comparison too.
  await(TrackerDatabase::discardBrokenInstance());
  // Switching to write-ahead logging rewrites part of the file header, so equal bytes also mean
  // that the version is checked before the journal mode is changed.
  EXPECT_EQ(testing::fileBytes(dbFile()), before);
  EXPECT_FALSE(std::filesystem::exists(dbFile().string() + "-wal"));
  EXPECT_FALSE(std::filesystem::exists(dbFile().string() + "-journal"));
  RawDb raw(dbFile());
  EXPECT_EQ(raw.userVersion(), 7);
  // Write-ahead logging is recorded in the file and would be reported to any later connection. The
  // answer "delete" is SQLite's default rollback journal.
  EXPECT_EQ(raw.one("PRAGMA journal_mode"), "delete");
}

TEST_F(TrackerUpgradeTest, AFailureMidUpgradeLeavesTheVersionAndTheNextOpeningRetries) {
  makeFixture(1);
  // The hook receives the name of each step and may throw to simulate a failure there. It is
  // static, so it also applies to instances created later, until it is cleared. The chosen step
  // comes after the one that adds the timestamp column, so there is finished work to undo.
  TrackerDatabase::setMigrationFaultForTesting([](std::string_view step) {
    if (step == "replace_visited_country_names") throw std::runtime_error("disk gone");
  });
  EXPECT_TRUE(testing::failsWith<std::runtime_error>(open(), "disk gone"));
  {
    RawDb raw(dbFile());
    // The version must still be 1: with a higher number the next opening would skip steps whose
    // changes were rolled back.
    EXPECT_EQ(raw.userVersion(), 1);
    // The steps before the failure are rolled back with it.
    EXPECT_EQ(columnsOf(raw, "prayer_habits").size(), 5u);
    // Version 1 had no visited_countries, so finding one here would mean that part of the upgrade
    // had been committed.
    EXPECT_EQ(raw.one("SELECT COUNT(*) FROM sqlite_master WHERE name = 'visited_countries'"), "0");
  }
  // The same object stays broken; a fresh one upgrades from version 1.
  TrackerDatabase::setMigrationFaultForTesting(nullptr);
  // The hook is already cleared at this point, so the same message shows that the instance
  // remembers its failure and does not try again by itself.
  EXPECT_TRUE(testing::failsWith<std::runtime_error>(failureOf(TrackerDatabase::instance()->getAllPrayerHabits()),
                                                     "disk gone"));
  // Only after this does instance() give an object that opens the file anew.
  await(TrackerDatabase::discardBrokenInstance());
  ASSERT_EQ(open(), nullptr);
  RawDb raw(dbFile());
  EXPECT_EQ(raw.userVersion(), 6);
  EXPECT_EQ(columnsOf(raw, "prayer_habits"), kCurrentPrayerColumns);
  EXPECT_EQ(columnsOf(raw, "visited_countries"), kCurrentVisitedColumns);
}

TEST_F(TrackerUpgradeTest, AFailedCreateLeavesAnEmptyFileToCreateAgain) {
  // This fails creation at the step that records the version, when the tables and indexes have
  // already been made.
  TrackerDatabase::setMigrationFaultForTesting([](std::string_view step) {
    if (step == "write_user_version") throw std::runtime_error("crash before the version");
  });
  EXPECT_NE(open(), nullptr);
  {
    RawDb raw(dbFile());
    EXPECT_EQ(raw.userVersion(), 0);
    // Table creation in SQLite is transactional, so with the version in the same transaction
    // either all of it is kept or none. The count includes internal entries, so the schema really
    // is empty.
    EXPECT_EQ(raw.one("SELECT COUNT(*) FROM sqlite_master"), "0");
  }
  TrackerDatabase::setMigrationFaultForTesting(nullptr);
  await(TrackerDatabase::discardBrokenInstance());
  // With the hook cleared and the broken instance gone, the same file is created as if it were
  // new.
  ASSERT_EQ(open(), nullptr);
  RawDb raw(dbFile());
  EXPECT_EQ(raw.userVersion(), 6);
}

TEST_F(TrackerUpgradeTest, ABusyAnswerToWriteAheadLoggingIsIgnored) {
  makeFixture(0);
  RawDb holder(dbFile());
  // Marking the file as current means the opening has no upgrade to write, which the reader's lock
  // would also block. Only the change of journal mode is left to conflict.
  holder.exec("PRAGMA user_version = 6");
  // A reader keeps its shared lock, so the switch to write-ahead logging cannot get the file.
  holder.exec("BEGIN; SELECT COUNT(*) FROM prayer_habits;");
  auto validation = TrackerDatabase::openValidationConnection();
  // Reading still works beside the open transaction because shared locks do not exclude each
  // other. The count of 2 is the fixture's rows.
  EXPECT_EQ(await(validation->getPrayerHabitsCount()), 2);
  holder.exec("COMMIT");
  // Asked only after the lock is released: the journal mode is still the default, so the switch
  // really was refused and the opening went on without it.
  EXPECT_EQ(holder.one("PRAGMA journal_mode"), "delete");
  await(validation->close());
}

}  // namespace
}  // namespace tessarin
