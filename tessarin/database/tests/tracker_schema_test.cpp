/*
 * Compares the schema's SQL text, column lists, companions, records and status codes with literal
 * expectations, all in memory and without opening a database. Companions become column lists or
 * slots that a table's integrity check reads; in the other direction, a table's map turns raw
 * result rows into typed records. The tests build their own inputs and only read the shared table
 * objects, so their order does not matter.
 */
#include "tessarin/database/tracker_schema.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "tessarin/database/prayer_status.h"

namespace tessarin {
namespace {

TEST(TrackerSchemaTest, TablesAreCreatedFromTheirColumns) {
  // The text is compared exactly, so quoting, spacing and the order of columns and constraints all
  // count. The CHECK on the nullable boolean still lets NULL in, because SQL rejects a row only
  // when a check is false, not when it is NULL.
  EXPECT_EQ(TrackerSchema::trackerStats().createStatement(),
            "CREATE TABLE IF NOT EXISTS \"tracker_stats\" (\"key\" TEXT NOT NULL, \"int_value\" INTEGER NULL, "
            "\"bool_value\" INTEGER NULL CHECK (\"bool_value\" IN (0, 1)), \"updated_at\" INTEGER NOT NULL DEFAULT "
            "(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), PRIMARY KEY (\"key\"));");
  // The inner list is one composite key: the four columns are unique together, not one by one.
  EXPECT_EQ(TrackerSchema::sunnahFastDays().uniqueKeys(),
            (std::vector<std::vector<std::string>>{{"kind", "hijri_year", "hijri_month", "hijri_day"}}));
  EXPECT_EQ(TrackerSchema::visitedCountries().primaryKey(), (std::vector<std::string>{"country_key", "city_key"}));
  const auto& entities = TrackerSchema::allSchemaEntities();
  // This has to be fatal, since the indexing below would run past the end of a shorter list.
  // Tables stand before indexes, and std::get throws if a position holds the other kind.
  ASSERT_EQ(entities.size(), 14u);
  EXPECT_EQ(std::get<const TableInfo*>(entities[0])->entityName(), "prayer_habits");
  EXPECT_EQ(std::get<const TableInfo*>(entities[6])->entityName(), "visited_countries");
  EXPECT_EQ(std::get<const IndexDefinition*>(entities[13])->name, "idx_visited_country_code");
}

TEST(TrackerSchemaTest, AliasesNameTheSameKindOfTable) {
  const auto& habits = TrackerSchema::prayerHabits();
  auto copy = habits.createAlias("tmp_for_copy_prayer_habits");
  EXPECT_EQ(copy.entityName(), "prayer_habits");
  EXPECT_EQ(copy.aliasedName(), "tmp_for_copy_prayer_habits");
  EXPECT_EQ(copy.qualified("day_key"), "\"tmp_for_copy_prayer_habits\".\"day_key\"");
  EXPECT_TRUE(copy.createStatement().starts_with("CREATE TABLE IF NOT EXISTS \"tmp_for_copy_prayer_habits\" ("));
  // Equality takes both the entity and the alias: another alias differs, an alias equal to the
  // table's own name does not, and a different table under the alias prayer_habits differs again.
  EXPECT_FALSE(copy == habits);
  EXPECT_TRUE(habits.createAlias("prayer_habits") == habits);
  EXPECT_FALSE(TableInfo(TrackerSchema::trackerStats().schema(), "prayer_habits") == habits);
  EXPECT_EQ(habits.hash(), habits.createAlias("prayer_habits").hash());
}

TEST(TrackerSchemaTest, TheIntegrityCheckNamesMissingAndNullFields) {
  const auto& habits = TrackerSchema::prayerHabits();
  PrayerHabitsCompanion partial;
  partial.prayer = 1;
  partial.status = 1;
  // With true the check is for an insert, so each required column must be present. Failures come
  // in column order under the field names, and the absent timestamp is not among them because it
  // is nullable. In each failure true means missing and false means present but NULL.
  auto failures = habits.validateIntegrity(partial.toColumns(), true);
  EXPECT_EQ(failures, (std::vector<IntegrityFailure>{{"dayKey", true}, {"updatedAtMs", true}, {"source", true}}));
  EXPECT_EQ(habits.validateSlots(partial.slots(), true), failures);
  // An update names only what it changes.
  EXPECT_TRUE(habits.validateIntegrity(partial.toColumns(), false).empty());
  try {
    // The callback supplies the companion's text for the message, so the exception shows both the
    // failure and the values given. FAIL is reached only when nothing was thrown.
    habits.ensureIntegrity(partial.slots(), true, [&] { return partial.toString(); });
    FAIL();
  } catch (const InvalidDataException& e) {
    EXPECT_NE(std::string(e.what()).find("dayKey is missing"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("PrayerHabitsCompanion(dayKey: Value.absent(), prayer: Value(1)"),
              std::string::npos);
  }
  // NULL is refused in NOT NULL columns and taken in nullable ones; defaults make columns optional.
  RamadanMissedFastsCompanion fast = RamadanMissedFastsCompanion::insert("id", 20250305, std::nullopt);
  EXPECT_TRUE(TrackerSchema::ramadanMissedFasts().validateIntegrity(fast.toColumns(), true).empty());
  // A default SqlValue is NULL, which is not the same as leaving the column out: an update may
  // omit id but may not set it to NULL.
  ColumnValues nullKey{{"id", SqlValue()}, {"missed_day_key", int64_t(1)}};
  EXPECT_EQ(TrackerSchema::ramadanMissedFasts().validateIntegrity(nullKey, false),
            (std::vector<IntegrityFailure>{{"id", false}}));
  EXPECT_TRUE(TrackerSchema::menstruationPeriods()
                  .validateIntegrity(MenstruationPeriodsCompanion::insert("id", 1, 0).toColumns(), true)
                  .empty());
}

TEST(TrackerSchemaTest, CompanionsGiveThePresentColumnsInOrder) {
  auto c = TrackerStatsCompanion::insert("k", std::optional<int64_t>(3), {}, core::DateTime::utc(2024, 1, 1, 0, 0, 1, 900));
  ColumnValues columns = c.toColumns();
  // Of the four columns bool_value was passed as an absent value, so it is left out instead of
  // being written as NULL.
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_EQ(columns[0].first, "key");
  EXPECT_EQ(columns[1], (std::pair<std::string, SqlValue>{"int_value", int64_t(3)}));
  // Date-times are whole seconds; the fraction is dropped.
  EXPECT_EQ(columns[2], (std::pair<std::string, SqlValue>{"updated_at", int64_t(1704067201)}));
  auto v = VisitedCountriesCompanion::insert("code:gb", "gb", "", core::DateTime::utc(2024, 1, 1), std::nullopt);
  // Here nullopt is a present NULL, so city_name does appear. The list follows the table's column
  // order, not the argument order: city_name is the last argument but the fourth column.
  EXPECT_EQ(v.toColumns()[3], (std::pair<std::string, SqlValue>{"city_name", SqlValue()}));
  auto b = MenstruationPeriodsCompanion::insert("id", 1, 0, {}, {}, true);
  EXPECT_EQ(b.toColumns().back(), (std::pair<std::string, SqlValue>{"user_entered", int64_t(1)}));
}

TEST(TrackerSchemaTest, RecordsHaveTheirJsonTextAndEquality) {
  PrayerHabitEntry e{20240307, 3, 1, 1709830000123, 0, core::DateTime::fromMicrosecondsSinceEpoch(1709830000000000)};
  // JSON carries date-times in milliseconds, so 1709830000000000 microseconds become
  // 1709830000000, while the SQL columns hold seconds.
  EXPECT_EQ(e.toJson().dump(),
            R"({"dayKey":20240307,"prayer":3,"status":1,"updatedAtMs":1709830000123,"source":0,"timestamp":1709830000000})");
  EXPECT_TRUE(e.toString().starts_with("PrayerHabitEntry(dayKey: 20240307, prayer: 3"));
  // Date-times compare by instant, whatever their presentation.
  PrayerHabitEntry utc = e;
  utc.timestamp = e.timestamp->toUtc();
  EXPECT_EQ(utc, e);
  EXPECT_EQ(utc.hash(), e.hash());
  PrayerHabitEntry none = e;
  none.timestamp.reset();
  EXPECT_FALSE(none == e);
  EXPECT_EQ(none.toJson()["timestamp"], nullptr);
  TrackerStatEntry s{"k", std::nullopt, true, core::DateTime::fromMicrosecondsSinceEpoch(0)};
  // Empty optionals keep their key and are written as null.
  EXPECT_EQ(s.toJson().dump(), R"({"key":"k","intValue":null,"boolValue":true,"updatedAt":0})");
}

TEST(TrackerSchemaTest, RowsDecodeByColumnNameAndRefuseBrokenOnes) {
  SqlRows rows;
  rows.columns = {"t.key", "t.int_value", "t.bool_value", "t.updated_at"};
  rows.rows = {{std::string("k"), SqlValue(), int64_t(2), int64_t(1700000000)},
               {SqlValue(), SqlValue(), SqlValue(), int64_t(1)}};
  const auto& stats = TrackerSchema::trackerStats();
  // The prefix is joined to each column name with a dot, so key is looked up as t.key. Without a
  // prefix the same row has no matching columns, and map throws.
  auto entry = stats.map(SqlRowView(rows, 0), std::string("t"));
  EXPECT_EQ(entry.key, "k");
  EXPECT_FALSE(entry.intValue.has_value());
  EXPECT_EQ(entry.boolValue, true);  // any value but 0 is true
  // Stored seconds are scaled by 1000000, and the result is presented in local time, not UTC.
  EXPECT_EQ(entry.updatedAt.microsecondsSinceEpoch(), 1700000000000000);
  EXPECT_FALSE(entry.updatedAt.isUtc());
  EXPECT_THROW(stats.map(SqlRowView(rows, 1), std::string("t")), InvalidDataException);  // NULL key
  EXPECT_THROW(stats.map(SqlRowView(rows, 0)), InvalidDataException);                     // no such columns
}

TEST(TrackerSchemaTest, StoredStatusesHaveTheirLabels) {
  using database::PrayerStatus;
  EXPECT_EQ(database::prayerStatusFromStored(3), PrayerStatus::excused);
  // Codes outside the known range, on either side, fall back to none instead of failing.
  EXPECT_EQ(database::prayerStatusFromStored(9), PrayerStatus::none);
  EXPECT_EQ(database::prayerStatusFromStored(-1), PrayerStatus::none);
  EXPECT_EQ(database::toString(PrayerStatus::onTime), "PrayerStatus.onTime");
}

}  // namespace
}  // namespace tessarin
