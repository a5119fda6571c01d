#pragma once
// The tracker database's schema at version 6: seven tables and seven indexes, created in the
// order of allSchemaEntities(); per table a table object, an immutable row record and (for all
// but the menstruation overrides) a companion, the value set of an insert or update.
//
// Encodings, the same in every table: whole numbers are INTEGER (64-bit); texts TEXT; booleans
// INTEGER 1/0 under CHECK ("<column>" IN (0, 1)), read as false only for 0; date-times INTEGER
// whole seconds since the epoch (the fraction dropped), read back as local date-times.
// created_at and updated_at default to the database's current second.
//
// Every insert and update is checked against its table before any SQL runs
// (TableInfo::validateIntegrity): a NULL for a NOT NULL column, or a required column left out
// of an insert, refuses the write with InvalidDataException.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "tessarin/database/sql_types.h"

namespace tessarin {

// A record member or companion slot as a value: NULL, integer, boolean, text or date-time.
using FieldValue = std::variant<std::monostate, int64_t, bool, std::string, core::DateTime>;
SqlValue toSqlValue(const FieldValue& v);

enum class ColumnType { integer, text, boolean, dateTime };

struct ColumnSchema {
  std::string name;   // the SQL name
  std::string field;  // the record member, JSON key and the name in integrity messages
  ColumnType type = ColumnType::integer;
  bool nullable = false;
  std::string defaultSql;  // empty: no default; a literal, or an expression written in parentheses

  // NOT NULL without a default: an insert must name it.
  bool required() const { return !nullable && defaultSql.empty(); }
  // "\"user_entered\" INTEGER NOT NULL DEFAULT 1 CHECK (\"user_entered\" IN (0, 1))"
  std::string definition() const;
};

struct TableSchema {
  std::string kind;  // the definition: "PrayerHabits"
  std::string name;  // the SQL name: "prayer_habits"
  std::vector<ColumnSchema> columns;
  std::vector<std::string> primaryKey;
  std::vector<std::vector<std::string>> uniqueKeys;

  const ColumnSchema* column(std::string_view sqlName) const;
};

// One failing field of an integrity check: left out of an insert (missing) or NULL.
struct IntegrityFailure {
  std::string field;
  bool missing = false;
  bool operator==(const IntegrityFailure&) const = default;
};

// A table of the database, possibly under an alias ("excluded" in upserts, the temporary copy
// of a rebuild). Its columns are qualified by aliasedName().
class TableInfo {
 public:
  explicit TableInfo(const TableSchema& schema, std::string alias = {});

  const TableSchema& schema() const { return *schema_; }
  const std::string& entityName() const { return schema_->name; }
  const std::string& aliasedName() const { return alias_.empty() ? schema_->name : alias_; }
  const std::vector<ColumnSchema>& columns() const { return schema_->columns; }
  const std::vector<std::string>& primaryKey() const { return schema_->primaryKey; }
  const std::vector<std::vector<std::string>>& uniqueKeys() const { return schema_->uniqueKeys; }
  // "\"<aliasedName>\".\"<column>\""
  std::string qualified(std::string_view column) const;

  // "CREATE TABLE IF NOT EXISTS \"<aliasedName>\" (<columns>, PRIMARY KEY (...), UNIQUE (...));"
  std::string createStatement() const;
  // The failures of `values` (a companion's toColumns()) keyed by field, in column order.
  std::vector<IntegrityFailure> validateIntegrity(const ColumnValues& values, bool isInserting) const;
  // The same over a companion's slots (its columns in order, then rowid).
  std::vector<IntegrityFailure> validateSlots(const std::vector<std::optional<FieldValue>>& slots,
                                              bool isInserting) const;
  // Throws InvalidDataException naming the value set (its text is made only then) and each
  // failing field.
  void ensureIntegrity(const std::vector<std::optional<FieldValue>>& slots, bool isInserting,
                       const std::function<std::string()>& valueSetText) const;

  // Same kind of table under the same aliased name.
  bool operator==(const TableInfo& o) const { return schema_ == o.schema_ && aliasedName() == o.aliasedName(); }
  size_t hash() const;

 private:
  const TableSchema* schema_;
  std::string alias_;
};

// Reads one result row by column name (with a table prefix: "<prefix>.<column>"). A NULL in a
// NOT NULL column, a missing column or a value of the wrong kind throws InvalidDataException.
class RowReader {
 public:
  RowReader(const TableSchema& schema, const SqlRowView& row, const std::optional<std::string>& tablePrefix);

  int64_t integer(std::string_view column) const;
  std::optional<int64_t> optionalInteger(std::string_view column) const;
  std::string text(std::string_view column) const;
  std::optional<std::string> optionalText(std::string_view column) const;
  bool boolean(std::string_view column) const;
  std::optional<bool> optionalBoolean(std::string_view column) const;
  core::DateTime dateTime(std::string_view column) const;
  std::optional<core::DateTime> optionalDateTime(std::string_view column) const;

 private:
  const SqlValue& value(std::string_view column) const;
  const TableSchema* schema_;
  const SqlRowView* row_;
  const std::optional<std::string>* prefix_;
};

template <class Row>
class Table : public TableInfo {
 public:
  using TableInfo::TableInfo;
  Table createAlias(std::string alias) const { return Table(schema(), std::move(alias)); }
  Row map(const SqlRowView& row, const std::optional<std::string>& tablePrefix = std::nullopt) const {
    return Row::read(RowReader(schema(), row, tablePrefix));
  }
};


// The text, JSON, equality and hash of the records, written once over their field values.
core::Json recordJson(const TableSchema& schema, const std::vector<FieldValue>& values);
std::string recordText(std::string_view type, const TableSchema& schema, const std::vector<FieldValue>& values);
bool recordValuesEqual(const std::vector<FieldValue>& a, const std::vector<FieldValue>& b);  // date-times by instant
size_t recordHash(const std::vector<FieldValue>& values);

template <class R>
std::string rowText(const R& r) { return recordText(R::kTypeName, R::schema(), r.fieldValues()); }
template <class R>
bool rowEqual(const R& a, const R& b) { return recordValuesEqual(a.fieldValues(), b.fieldValues()); }
template <class R>
size_t rowHash(const R& r) { return recordHash(r.fieldValues()); }

// A companion slot: absent, or a value (for a nullable column, possibly NULL: std::nullopt).
template <class T>
class Value {
 public:
  Value() = default;  // absent
  // Present; for a nullable column std::nullopt is a present NULL.
  template <class U>
    requires std::is_constructible_v<T, U&&>
  Value(U&& v) : v_(T(std::forward<U>(v))) {}
  static Value absent() { return Value(); }
  bool present() const { return v_.has_value(); }
  const T& value() const { return *v_; }

 private:
  std::optional<T> v_;
};

FieldValue toFieldValue(int64_t v);
FieldValue toFieldValue(bool v);
FieldValue toFieldValue(const std::string& v);
FieldValue toFieldValue(const core::DateTime& v);
template <class T>
FieldValue toFieldValue(const std::optional<T>& v) { return v ? toFieldValue(*v) : FieldValue(); }
template <class T>
std::optional<FieldValue> slot(const Value<T>& v) {
  if (!v.present()) return std::nullopt;
  return toFieldValue(v.value());
}

// The present columns in column order (then "rowid" when given), and the text form.
ColumnValues companionColumns(const TableSchema& schema, const std::vector<std::optional<FieldValue>>& slots);
std::string companionText(std::string_view type, const TableSchema& schema,
                          const std::vector<std::optional<FieldValue>>& slots);

template <class C>
ColumnValues toColumnsOf(const C& c) { return companionColumns(C::schema(), c.slots()); }
template <class C>
std::string companionTextOf(const C& c) { return companionText(C::kTypeName, C::schema(), c.slots()); }

// --- prayer_habits: one row per prayer slot written; key (day_key, prayer) ---

struct PrayerHabitEntry {
  static constexpr std::string_view kTypeName = "PrayerHabitEntry";
  static const TableSchema& schema();

  int64_t dayKey = 0;
  int64_t prayer = 0;       // 0 Fajr ... 4 Isha
  int64_t status = 0;       // 0 unmarked, 1 on time, 2 late, 3 excused
  int64_t updatedAtMs = 0;  // milliseconds since the epoch
  int64_t source = 0;       // the PrayerSource number
  std::optional<core::DateTime> timestamp;  // none in rows older than the column

  std::vector<FieldValue> fieldValues() const;
  static PrayerHabitEntry read(const RowReader& r);
  core::Json toJson() const;
  std::string toString() const { return rowText(*this); }
  size_t hash() const { return rowHash(*this); }
  bool operator==(const PrayerHabitEntry& o) const { return rowEqual(*this, o); }
};

struct PrayerHabitsCompanion {
  static constexpr std::string_view kTypeName = "PrayerHabitsCompanion";
  static const TableSchema& schema() { return PrayerHabitEntry::schema(); }

  Value<int64_t> dayKey, prayer, status, updatedAtMs, source;
  Value<std::optional<core::DateTime>> timestamp;
  Value<int64_t> rowid;

  static PrayerHabitsCompanion insert(int64_t dayKey, int64_t prayer, int64_t status, int64_t updatedAtMs,
                                      int64_t source, Value<std::optional<core::DateTime>> timestamp = {});
  std::vector<std::optional<FieldValue>> slots() const;
  ColumnValues toColumns() const { return toColumnsOf(*this); }
  std::string toString() const { return companionTextOf(*this); }
};

// --- ramadan_missed_fasts: one row per missed fast; key (id), unique (missed_day_key) ---

struct RamadanMissedFastEntry {
  static constexpr std::string_view kTypeName = "RamadanMissedFastEntry";
  static const TableSchema& schema();

  std::string id;
  int64_t missedDayKey = 0;
  std::optional<std::string> reason;
  std::optional<int64_t> madeUpDayKey;  // none while the fast is owed
  core::DateTime createdAt, updatedAt;

  std::vector<FieldValue> fieldValues() const;
  static RamadanMissedFastEntry read(const RowReader& r);
  core::Json toJson() const;
  std::string toString() const { return rowText(*this); }
  size_t hash() const { return rowHash(*this); }
  bool operator==(const RamadanMissedFastEntry& o) const { return rowEqual(*this, o); }
};

struct RamadanMissedFastsCompanion {
  static constexpr std::string_view kTypeName = "RamadanMissedFastsCompanion";
  static const TableSchema& schema() { return RamadanMissedFastEntry::schema(); }

  Value<std::string> id;
  Value<int64_t> missedDayKey;
  Value<std::optional<std::string>> reason;
  Value<std::optional<int64_t>> madeUpDayKey;
  Value<core::DateTime> createdAt, updatedAt;
  Value<int64_t> rowid;

  static RamadanMissedFastsCompanion insert(std::string id, int64_t missedDayKey,
                                            Value<std::optional<std::string>> reason = {},
                                            Value<std::optional<int64_t>> madeUpDayKey = {},
                                            Value<core::DateTime> createdAt = {}, Value<core::DateTime> updatedAt = {});
  std::vector<std::optional<FieldValue>> slots() const;
  ColumnValues toColumns() const { return toColumnsOf(*this); }
  std::string toString() const { return companionTextOf(*this); }
};

// --- sunnah_fast_days: one row per voluntary fast; key (id), unique (kind, Hijri date) ---

struct SunnahFastDayEntry {
  static constexpr std::string_view kTypeName = "SunnahFastDayEntry";
  static const TableSchema& schema();

  std::string id;
  int64_t kind = 1;  // 1 white days, 2 Shawwal, 3 other
  int64_t hijriYear = 0, hijriMonth = 0, hijriDay = 0;
  int64_t gregorianDayKey = 0;
  int64_t status = 0;  // 0 selected, 1 completed, 2 skipped
  core::DateTime createdAt, updatedAt;

  std::vector<FieldValue> fieldValues() const;
  static SunnahFastDayEntry read(const RowReader& r);
  core::Json toJson() const;
  std::string toString() const { return rowText(*this); }
  size_t hash() const { return rowHash(*this); }
  bool operator==(const SunnahFastDayEntry& o) const { return rowEqual(*this, o); }
};

struct SunnahFastDaysCompanion {
  static constexpr std::string_view kTypeName = "SunnahFastDaysCompanion";
  static const TableSchema& schema() { return SunnahFastDayEntry::schema(); }

  Value<std::string> id;
  Value<int64_t> kind, hijriYear, hijriMonth, hijriDay, gregorianDayKey, status;
  Value<core::DateTime> createdAt, updatedAt;
  Value<int64_t> rowid;

  static SunnahFastDaysCompanion insert(std::string id, int64_t kind, int64_t hijriYear, int64_t hijriMonth,
                                        int64_t hijriDay, int64_t gregorianDayKey, int64_t status,
                                        Value<core::DateTime> createdAt = {}, Value<core::DateTime> updatedAt = {});
  std::vector<std::optional<FieldValue>> slots() const;
  ColumnValues toColumns() const { return toColumnsOf(*this); }
  std::string toString() const { return companionTextOf(*this); }
};

// --- menstruation_periods: one row per period; key (id) ---

struct MenstruationPeriodEntry {
  static constexpr std::string_view kTypeName = "MenstruationPeriodEntry";
  static const TableSchema& schema();

  std::string id;
  int64_t startDayKey = 0;
  int64_t startPrayer = 0;
  std::optional<int64_t> endDayKey;  // none while the period is open
  std::optional<int64_t> endPrayer;
  bool userEntered = true;
  core::DateTime createdAt, updatedAt;

  std::vector<FieldValue> fieldValues() const;
  static MenstruationPeriodEntry read(const RowReader& r);
  core::Json toJson() const;
  std::string toString() const { return rowText(*this); }
  size_t hash() const { return rowHash(*this); }
  bool operator==(const MenstruationPeriodEntry& o) const { return rowEqual(*this, o); }
};

struct MenstruationPeriodsCompanion {
  static constexpr std::string_view kTypeName = "MenstruationPeriodsCompanion";
  static const TableSchema& schema() { return MenstruationPeriodEntry::schema(); }

  Value<std::string> id;
  Value<int64_t> startDayKey, startPrayer;
  Value<std::optional<int64_t>> endDayKey, endPrayer;
  Value<bool> userEntered;
  Value<core::DateTime> createdAt, updatedAt;
  Value<int64_t> rowid;

  static MenstruationPeriodsCompanion insert(std::string id, int64_t startDayKey, int64_t startPrayer,
                                             Value<std::optional<int64_t>> endDayKey = {},
                                             Value<std::optional<int64_t>> endPrayer = {},
                                             Value<bool> userEntered = {}, Value<core::DateTime> createdAt = {},
                                             Value<core::DateTime> updatedAt = {});
  std::vector<std::optional<FieldValue>> slots() const;
  ColumnValues toColumns() const { return toColumnsOf(*this); }
  std::string toString() const { return companionTextOf(*this); }
};

// --- menstruation_prayer_overrides: read and emptied only; key (day_key, prayer) ---

struct MenstruationOverrideEntry {
  static constexpr std::string_view kTypeName = "MenstruationOverrideEntry";
  static const TableSchema& schema();

  int64_t dayKey = 0;
  int64_t prayer = 0;
  int64_t excusedOverride = 0;  // 1 marked excused by hand, -1 excuse removed by hand
  core::DateTime createdAt, updatedAt;

  std::vector<FieldValue> fieldValues() const;
  static MenstruationOverrideEntry read(const RowReader& r);
  core::Json toJson() const;
  std::string toString() const { return rowText(*this); }
  size_t hash() const { return rowHash(*this); }
  bool operator==(const MenstruationOverrideEntry& o) const { return rowEqual(*this, o); }
};

// --- tracker_stats: flags and counters by key ---

struct TrackerStatEntry {
  static constexpr std::string_view kTypeName = "TrackerStatEntry";
  static const TableSchema& schema();

  std::string key;
  std::optional<int64_t> intValue;
  std::optional<bool> boolValue;
  core::DateTime updatedAt;

  std::vector<FieldValue> fieldValues() const;
  static TrackerStatEntry read(const RowReader& r);
  core::Json toJson() const;
  std::string toString() const { return rowText(*this); }
  size_t hash() const { return rowHash(*this); }
  bool operator==(const TrackerStatEntry& o) const { return rowEqual(*this, o); }
};

struct TrackerStatsCompanion {
  static constexpr std::string_view kTypeName = "TrackerStatsCompanion";
  static const TableSchema& schema() { return TrackerStatEntry::schema(); }

  Value<std::string> key;
  Value<std::optional<int64_t>> intValue;
  Value<std::optional<bool>> boolValue;
  Value<core::DateTime> updatedAt;
  Value<int64_t> rowid;

  static TrackerStatsCompanion insert(std::string key, Value<std::optional<int64_t>> intValue = {},
                                      Value<std::optional<bool>> boolValue = {}, Value<core::DateTime> updatedAt = {});
  std::vector<std::optional<FieldValue>> slots() const;
  ColumnValues toColumns() const { return toColumnsOf(*this); }
  std::string toString() const { return companionTextOf(*this); }
};

// --- visited_countries: one row per country and city; key (country_key, city_key) ---

struct VisitedCountryEntry {
  static constexpr std::string_view kTypeName = "VisitedCountryEntry";
  static const TableSchema& schema();

  std::string countryKey;  // "code:" and the country code
  std::string countryCode;  // trimmed, lower case
  std::string cityKey;      // trimmed, lower-cased city; empty without a city
  std::optional<std::string> cityName;
  core::DateTime visitedAt;  // first recording

  std::vector<FieldValue> fieldValues() const;
  static VisitedCountryEntry read(const RowReader& r);
  core::Json toJson() const;
  std::string toString() const { return rowText(*this); }
  size_t hash() const { return rowHash(*this); }
  bool operator==(const VisitedCountryEntry& o) const { return rowEqual(*this, o); }
};

struct VisitedCountriesCompanion {
  static constexpr std::string_view kTypeName = "VisitedCountriesCompanion";
  static const TableSchema& schema() { return VisitedCountryEntry::schema(); }

  Value<std::string> countryKey, countryCode, cityKey;
  Value<std::optional<std::string>> cityName;
  Value<core::DateTime> visitedAt;
  Value<int64_t> rowid;

  static VisitedCountriesCompanion insert(std::string countryKey, std::string countryCode, std::string cityKey,
                                          core::DateTime visitedAt, Value<std::optional<std::string>> cityName = {});
  std::vector<std::optional<FieldValue>> slots() const;
  ColumnValues toColumns() const { return toColumnsOf(*this); }
  std::string toString() const { return companionTextOf(*this); }
};

using PrayerHabitsTable = Table<PrayerHabitEntry>;
using RamadanMissedFastsTable = Table<RamadanMissedFastEntry>;
using SunnahFastDaysTable = Table<SunnahFastDayEntry>;
using MenstruationPeriodsTable = Table<MenstruationPeriodEntry>;
using MenstruationPrayerOverridesTable = Table<MenstruationOverrideEntry>;
using TrackerStatsTable = Table<TrackerStatEntry>;
using VisitedCountriesTable = Table<VisitedCountryEntry>;

struct IndexDefinition {
  std::string name;
  std::string createSql;  // the complete statement, without "IF NOT EXISTS"
};

// A table or an index of the schema, in creation order.
using SchemaEntity = std::variant<const TableInfo*, const IndexDefinition*>;

// The table objects and index definitions, made once and kept.
struct TrackerSchema {
  static constexpr int kSchemaVersion = 6;

  static const PrayerHabitsTable& prayerHabits();
  static const RamadanMissedFastsTable& ramadanMissedFasts();
  static const SunnahFastDaysTable& sunnahFastDays();
  static const MenstruationPeriodsTable& menstruationPeriods();
  static const MenstruationPrayerOverridesTable& menstruationPrayerOverrides();
  static const TrackerStatsTable& trackerStats();
  static const VisitedCountriesTable& visitedCountries();

  static const IndexDefinition& idxPrayerDayKey();
  static const IndexDefinition& idxPrayerKey();
  static const IndexDefinition& idxMissedFastMadeUp();
  static const IndexDefinition& idxSunnahFastGregorian();
  static const IndexDefinition& idxMenstruationPeriodStart();
  static const IndexDefinition& idxMenstruationPeriodEnd();
  static const IndexDefinition& idxVisitedCountryCode();

  // The seven tables, then the seven indexes.
  static const std::vector<SchemaEntity>& allSchemaEntities();
};

}  // namespace tessarin
