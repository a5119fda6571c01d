/*
 * Defines the seven tracker tables as constant column lists and derives the rest from them: CREATE
 * TABLE text, integrity checks, and the conversions between SQL rows, typed entries, companions,
 * JSON and text. A row comes in by column name through RowReader into an entry's read(). A write
 * goes out by position: slots() lines up with the schema's columns, is checked for missing and
 * NULL values, and becomes named SQL values. That positional match between a schema, fieldValues()
 * and slots() is the rule that holds the code together; a new column has to be added to all of
 * them at the same place.
 */
#include "tessarin/database/tracker_schema.h"

#include <functional>

#include "core/civil.h"
#include "core/json.h"

namespace tessarin {

namespace {

// Whole seconds since 1970, the same unit toSqlValue() writes for a date, so defaulted and bound
// dates compare directly. strftime gives text, hence the CAST, and SQLite accepts an expression as
// a default only inside parentheses.
constexpr const char* kNowDefault = "(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))";

// `def` is raw SQL that definition() puts after DEFAULT; left empty, the column gets no DEFAULT
// clause.
ColumnSchema col(std::string name, std::string field, ColumnType type, bool nullable = false, std::string def = {}) {
  return ColumnSchema{std::move(name), std::move(field), type, nullable, std::move(def)};
}

// The id is wrapped as it stands, with no escaping, so names and aliases have to be free of double
// quotes.
std::string sqlId(std::string_view id) { return "\"" + std::string(id) + "\""; }

std::string quotedList(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) {
    // `out` can stand in for a "first" flag because even an empty name adds two quote characters.
    // {"day_key", "prayer"} gives "day_key", "prayer" with both names quoted.
    if (!out.empty()) out += ", ";
    out += sqlId(n);
  }
  return out;
}

// One row for each day and prayer. No column has a default, so an insert must give the first five.
// The two times differ in unit: updated_at_ms is a plain integer in milliseconds, timestamp a date
// stored in seconds.
const TableSchema kPrayerHabits{
    "PrayerHabits",
    "prayer_habits",
    {col("day_key", "dayKey", ColumnType::integer), col("prayer", "prayer", ColumnType::integer),
     col("status", "status", ColumnType::integer), col("updated_at_ms", "updatedAtMs", ColumnType::integer),
     col("source", "source", ColumnType::integer), col("timestamp", "timestamp", ColumnType::dateTime, true)},
    {"day_key", "prayer"},
    {}};

// The unique missed_day_key allows one row per missed day whatever its id, which is what lets
// addMissedFast() skip a day already recorded.
const TableSchema kRamadanMissedFasts{
    "RamadanMissedFasts",
    "ramadan_missed_fasts",
    {col("id", "id", ColumnType::text), col("missed_day_key", "missedDayKey", ColumnType::integer),
     col("reason", "reason", ColumnType::text, true), col("made_up_day_key", "madeUpDayKey", ColumnType::integer, true),
     col("created_at", "createdAt", ColumnType::dateTime, false, kNowDefault),
     col("updated_at", "updatedAt", ColumnType::dateTime, false, kNowDefault)},
    {"id"},
    {{"missed_day_key"}}};

// Uniqueness is on the kind with the Hijri date, not on gregorian_day_key: two kinds may share a
// day, and the same Hijri date may not be entered twice for one kind.
const TableSchema kSunnahFastDays{
    "SunnahFastDays",
    "sunnah_fast_days",
    {col("id", "id", ColumnType::text), col("kind", "kind", ColumnType::integer),
     col("hijri_year", "hijriYear", ColumnType::integer), col("hijri_month", "hijriMonth", ColumnType::integer),
     col("hijri_day", "hijriDay", ColumnType::integer), col("gregorian_day_key", "gregorianDayKey", ColumnType::integer),
     col("status", "status", ColumnType::integer), col("created_at", "createdAt", ColumnType::dateTime, false, kNowDefault),
     col("updated_at", "updatedAt", ColumnType::dateTime, false, kNowDefault)},
    {"id"},
    {{"kind", "hijri_year", "hijri_month", "hijri_day"}}};

// Both end columns take NULL, so a period can be stored before its end is known. The "1" default
// satisfies the 0-or-1 check that definition() adds to boolean columns.
const TableSchema kMenstruationPeriods{
    "MenstruationPeriods",
    "menstruation_periods",
    {col("id", "id", ColumnType::text), col("start_day_key", "startDayKey", ColumnType::integer),
     col("start_prayer", "startPrayer", ColumnType::integer), col("end_day_key", "endDayKey", ColumnType::integer, true),
     col("end_prayer", "endPrayer", ColumnType::integer, true),
     col("user_entered", "userEntered", ColumnType::boolean, false, "1"),
     col("created_at", "createdAt", ColumnType::dateTime, false, kNowDefault),
     col("updated_at", "updatedAt", ColumnType::dateTime, false, kNowDefault)},
    {"id"},
    {}};

// excused_override is a plain integer, so unlike a boolean column it gets no CHECK and the table
// accepts other numbers than 0 and 1.
const TableSchema kMenstruationPrayerOverrides{
    "MenstruationPrayerOverrides",
    "menstruation_prayer_overrides",
    {col("day_key", "dayKey", ColumnType::integer), col("prayer", "prayer", ColumnType::integer),
     col("excused_override", "excusedOverride", ColumnType::integer),
     col("created_at", "createdAt", ColumnType::dateTime, false, kNowDefault),
     col("updated_at", "updatedAt", ColumnType::dateTime, false, kNowDefault)},
    {"day_key", "prayer"},
    {}};

// Both value columns are nullable because a key may hold just one of them: a row first made for an
// integer has NULL in bool_value, and the reverse.
const TableSchema kTrackerStats{
    "TrackerStats",
    "tracker_stats",
    {col("key", "key", ColumnType::text), col("int_value", "intValue", ColumnType::integer, true),
     col("bool_value", "boolValue", ColumnType::boolean, true),
     col("updated_at", "updatedAt", ColumnType::dateTime, false, kNowDefault)},
    {"key"},
    {}};

// city_key is NOT NULL although city_name may be NULL. SQLite treats NULLs in a key as distinct
// from each other, so a nullable city_key would let the same country-only row be inserted again
// and again. visited_at has no default and must be given.
const TableSchema kVisitedCountries{
    "VisitedCountries",
    "visited_countries",
    {col("country_key", "countryKey", ColumnType::text), col("country_code", "countryCode", ColumnType::text),
     col("city_key", "cityKey", ColumnType::text), col("city_name", "cityName", ColumnType::text, true),
     col("visited_at", "visitedAt", ColumnType::dateTime)},
    {"country_key", "city_key"},
    {}};

// Mixing shifted copies of `h` makes the result depend on order, so the same values in swapped
// fields normally hash differently.
size_t combine(size_t h, size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }

std::string fieldText(const FieldValue& v) {
  // The case numbers are the positions of FieldValue's alternatives: null, integer, boolean, text,
  // date. toSqlValue(), recordJson() and recordHash() rely on the same order, so reordering the
  // variant means changing all four. Dates print in local time, so this text varies with the
  // device's time zone and suits messages, not storage.
  switch (v.index()) {
    case 0: return "null";
    case 1: return std::to_string(std::get<int64_t>(v));
    case 2: return std::get<bool>(v) ? "true" : "false";
    case 3: return std::get<std::string>(v);
    default: return std::get<core::DateTime>(v).toLocal().toString();
  }
}

}  // namespace

// --- schema ---

std::string ColumnSchema::definition() const {
  // Booleans and dates are stored as INTEGER. For user_entered the whole result is "user_entered"
  // INTEGER NOT NULL DEFAULT 1 CHECK ("user_entered" IN (0, 1)).
  std::string out = sqlId(name) + " " + (type == ColumnType::text ? "TEXT" : "INTEGER");
  out += nullable ? " NULL" : " NOT NULL";
  if (!defaultSql.empty()) out += " DEFAULT " + defaultSql;
  // A nullable boolean still accepts NULL: the IN test then yields NULL, and SQLite rejects a row
  // only when a CHECK is false.
  if (type == ColumnType::boolean) out += " CHECK (" + sqlId(name) + " IN (0, 1))";
  return out;
}

// The match is exact and on the SQL name, not the field name: "day_key" is found, "dayKey" gives
// nullptr. The pointer refers into `columns` and lives only as long as that vector is unchanged.
const ColumnSchema* TableSchema::column(std::string_view sqlName) const {
  for (const auto& c : columns) {
    if (c.name == sqlName) return &c;
  }
  return nullptr;
}

// Keeps a pointer, not a copy, so the schema must outlive the table object; the constants above
// last for the whole program.
TableInfo::TableInfo(const TableSchema& schema, std::string alias) : schema_(&schema), alias_(std::move(alias)) {}

// With alias "p", day_key becomes "p"."day_key", each part quoted separately so that the dot stays
// a separator.
std::string TableInfo::qualified(std::string_view column) const { return sqlId(aliasedName()) + "." + sqlId(column); }

std::string TableInfo::createStatement() const {
  // IF NOT EXISTS leaves an existing table exactly as it is, even when its columns differ, so
  // running this never upgrades an older table. An aliased object would create a table under its
  // alias.
  std::string out = "CREATE TABLE IF NOT EXISTS " + sqlId(aliasedName()) + " (";
  bool first = true;
  for (const auto& c : columns()) {
    if (!first) out += ", ";
    first = false;
    out += c.definition();
  }
  // Keys are written as table constraints because they can span several columns. SQLite backs each
  // UNIQUE with an index of its own, so those need no entry among the indexes further down.
  if (!primaryKey().empty()) out += ", PRIMARY KEY (" + quotedList(primaryKey()) + ")";
  for (const auto& unique : uniqueKeys()) out += ", UNIQUE (" + quotedList(unique) + ")";
  out += ");";
  return out;
}

namespace {

// `absent` and `null` must stay apart: a column that isn't named gets its default or keeps its
// stored value, while an explicit NULL is written as NULL.
enum class Given { absent, null, value };

// The integrity rules once, over any way of telling what a value set gives column i.
template <class GivenAt>
std::vector<IntegrityFailure> integrityFailures(const TableSchema& schema, GivenAt givenAt, bool isInserting) {
  // Failures are collected rather than stopping at the first, so one error message can name each
  // bad column.
  std::vector<IntegrityFailure> failures;
  for (size_t i = 0; i < schema.columns.size(); ++i) {
    const auto& c = schema.columns[i];
    Given given = givenAt(i);
    // NULL is refused on inserts and updates alike, also for columns with a default, since SQLite
    // doesn't replace an explicit NULL by the default. A missing column matters only on an insert;
    // an update leaves it alone.
    if (given == Given::null && !c.nullable) {
      failures.push_back({c.field, false});
    } else if (given == Given::absent && isInserting && c.required()) {
      failures.push_back({c.field, true});
    }
  }
  return failures;
}

}  // namespace

// Matches by SQL name. Only the schema's columns are looked up, so a pair with another name, such
// as "rowid", passes unnoticed, and of two pairs with the same name the first decides.
std::vector<IntegrityFailure> TableInfo::validateIntegrity(const ColumnValues& values, bool isInserting) const {
  return integrityFailures(
      schema(),
      [&](size_t i) {
        for (const auto& [name, value] : values) {
          if (name == columns()[i].name) return isNull(value) ? Given::null : Given::value;
        }
        return Given::absent;
      },
      isInserting);
}

// Matches by position: slot i belongs to column i. The extra rowid slot at the end of a
// companion's list lies past the last column and is never looked at.
std::vector<IntegrityFailure> TableInfo::validateSlots(const std::vector<std::optional<FieldValue>>& slots,
                                                       bool isInserting) const {
  return integrityFailures(
      schema(),
      [&](size_t i) {
        // The bound is tested first because a list shorter than the schema is allowed; its missing
        // tail counts as absent.
        if (i >= slots.size() || !slots[i]) return Given::absent;
        return std::holds_alternative<std::monostate>(*slots[i]) ? Given::null : Given::value;
      },
      isInserting);
}

// The value set's text comes as a function so that it is built only when a check fails; valid
// writes don't pay for it.
void TableInfo::ensureIntegrity(const std::vector<std::optional<FieldValue>>& slots, bool isInserting,
                                const std::function<std::string()>& valueSetText) const {
  auto failures = validateSlots(slots, isInserting);
  if (failures.empty()) return;
  std::string message = "Invalid data: " + valueSetText() + " cannot be written to " + aliasedName() + ":";
  // With status absent and source NULL, the message ends "prayer_habits: status is missing; source
  // is NULL;" before the last semicolon is dropped.
  for (const auto& f : failures) message += " " + f.field + (f.missing ? " is missing;" : " is NULL;");
  // Removes that last semicolon. The early return above guarantees at least one failure, so the
  // final character is one.
  message.pop_back();
  throw InvalidDataException(message);
}

// The alias takes part, so the same table under two aliases normally gives two hashes.
size_t TableInfo::hash() const {
  return combine(std::hash<std::string>()(aliasedName()), std::hash<std::string>()(entityName()));
}

// --- reading rows ---

RowReader::RowReader(const TableSchema& schema, const SqlRowView& row, const std::optional<std::string>& tablePrefix)
    : schema_(&schema), row_(&row), prefix_(&tablePrefix) {}

// With prefix "p" the column day_key is looked up as "p.day_key", unquoted. A column the row lacks
// throws, whereas one holding NULL is returned and left to the caller. The reader keeps only
// pointers to the schema, row and prefix, so all three must outlive it.
const SqlValue& RowReader::value(std::string_view column) const {
  const SqlValue* v = *prefix_ ? row_->find(**prefix_ + "." + std::string(column)) : row_->find(column);
  if (!v) throw InvalidDataException("Row of " + schema_->name + " has no column " + std::string(column));
  return *v;
}

std::optional<int64_t> RowReader::optionalInteger(std::string_view column) const {
  const SqlValue& v = value(column);
  if (isNull(v)) return std::nullopt;
  if (auto* i = std::get_if<int64_t>(&v)) return *i;
  // SQLite columns can hold a value of another type than declared. A whole number stored as a real
  // is accepted, 3.0 as 3, while 3.5 falls through to the exception.
  if (auto* d = std::get_if<double>(&v); d && *d == double(int64_t(*d))) return int64_t(*d);
  throw InvalidDataException("Column " + schema_->name + "." + std::string(column) + " holds " + describeSqlValue(v) +
                             ", not an integer");
}

// For NOT NULL columns: NULL becomes an exception instead of turning into a 0 that looks like
// data. text(), boolean() and dateTime() follow the same rule.
int64_t RowReader::integer(std::string_view column) const {
  auto v = optionalInteger(column);
  if (!v) throw InvalidDataException("Column " + schema_->name + "." + std::string(column) + " is NULL");
  return *v;
}

std::optional<std::string> RowReader::optionalText(std::string_view column) const {
  const SqlValue& v = value(column);
  if (isNull(v)) return std::nullopt;
  // Nothing is converted: a number in a text column is an error, not its digits.
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  throw InvalidDataException("Column " + schema_->name + "." + std::string(column) + " holds " + describeSqlValue(v) +
                             ", not a text");
}

std::string RowReader::text(std::string_view column) const {
  auto v = optionalText(column);
  if (!v) throw InvalidDataException("Column " + schema_->name + "." + std::string(column) + " is NULL");
  return *v;
}

std::optional<bool> RowReader::optionalBoolean(std::string_view column) const {
  auto v = optionalInteger(column);
  if (!v) return std::nullopt;
  // Any non-zero integer reads as true, so a stored 2 would too; NULL stays nullopt and isn't
  // merged with false.
  return *v != 0;
}

bool RowReader::boolean(std::string_view column) const { return integer(column) != 0; }

std::optional<core::DateTime> RowReader::optionalDateTime(std::string_view column) const {
  auto v = optionalInteger(column);
  if (!v) return std::nullopt;
  // Seconds become microseconds: 1700000000 is read as 1700000000000000. Fractions of a second
  // were dropped on writing, so a date read back can be earlier than the one written.
  return core::DateTime::fromMicrosecondsSinceEpoch(*v * core::Duration::kMicrosPerSecond, false);
}

core::DateTime RowReader::dateTime(std::string_view column) const {
  return core::DateTime::fromMicrosecondsSinceEpoch(integer(column) * core::Duration::kMicrosPerSecond, false);
}

// --- values, records and companions ---

SqlValue toSqlValue(const FieldValue& v) {
  // The form in which values are bound. Booleans become 0 or 1, as the columns' CHECK demands.
  switch (v.index()) {
    case 0: return SqlValue();
    case 1: return SqlValue(std::get<int64_t>(v));
    case 2: return SqlValue(int64_t(std::get<bool>(v) ? 1 : 0));
    case 3: return SqlValue(std::get<std::string>(v));
    default:
      // Rounds down rather than towards zero, so dates before 1970 follow the same rule as later
      // ones: 1500000 microseconds give 1 second, and -1 microsecond gives -1, not 0.
      return SqlValue(core::civil::floorDiv(std::get<core::DateTime>(v).microsecondsSinceEpoch(),
                                            core::Duration::kMicrosPerSecond));
  }
}

// Pass the exact type. Among these four a plain int is ambiguous between int64_t and bool, and a
// string literal would choose bool over std::string.
FieldValue toFieldValue(int64_t v) { return FieldValue(v); }
FieldValue toFieldValue(bool v) { return FieldValue(v); }
FieldValue toFieldValue(const std::string& v) { return FieldValue(v); }
FieldValue toFieldValue(const core::DateTime& v) { return FieldValue(v); }

// `values` must be in the schema's column order and no longer than its column list, as the index
// is used unchecked.
core::Json recordJson(const TableSchema& schema, const std::vector<FieldValue>& values) {
  core::Json j = core::Json::object();
  for (size_t i = 0; i < values.size(); ++i) {
    const auto& v = values[i];
    // Indexing creates the key before the value is known, so a NULL column appears as null instead
    // of being left out.
    core::Json& out = j[schema.columns[i].field];
    switch (v.index()) {
      case 0: out = nullptr; break;
      case 1: out = std::get<int64_t>(v); break;
      case 2: out = std::get<bool>(v); break;
      case 3: out = std::get<std::string>(v); break;
      // JSON carries dates in milliseconds, the database in seconds: 1700000000 in the table is
      // 1700000000000 here.
      default: out = std::get<core::DateTime>(v).millisecondsSinceEpoch(); break;
    }
  }
  return j;
}

std::string recordText(std::string_view type, const TableSchema& schema, const std::vector<FieldValue>& values) {
  std::string out = std::string(type) + "(";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ", ";
    out += schema.columns[i].field + ": " + fieldText(values[i]);
  }
  return out + ")";
}

bool recordValuesEqual(const std::vector<FieldValue>& a, const std::vector<FieldValue>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Comparing the alternatives first keeps null apart from 0 or false, and guarantees that the
    // std::get below finds a date in `b` too.
    if (a[i].index() != b[i].index()) return false;
    if (auto* t = std::get_if<core::DateTime>(&a[i])) {
      // Dates are equal when they name the same moment, so a UTC and a local value can match.
      if (!t->isAtSameMomentAs(std::get<core::DateTime>(b[i]))) return false;
    } else if (a[i] != b[i]) {
      return false;
    }
  }
  return true;
}

// Agrees with recordValuesEqual(): dates are hashed by their microseconds, so two dates at the
// same moment hash alike. A null adds 0 but is still combined, so its position counts.
size_t recordHash(const std::vector<FieldValue>& values) {
  size_t h = 0;
  for (const auto& v : values) {
    size_t e = 0;
    switch (v.index()) {
      case 1: e = std::hash<int64_t>()(std::get<int64_t>(v)); break;
      case 2: e = std::hash<bool>()(std::get<bool>(v)); break;
      case 3: e = std::hash<std::string>()(std::get<std::string>(v)); break;
      case 4: e = std::hash<int64_t>()(std::get<core::DateTime>(v).microsecondsSinceEpoch()); break;
      default: break;
    }
    h = combine(h, e);
  }
  return h;
}

ColumnValues companionColumns(const TableSchema& schema, const std::vector<std::optional<FieldValue>>& slots) {
  ColumnValues out;
  for (size_t i = 0; i < slots.size(); ++i) {
    // An absent slot is left out of the statement altogether, while a null one is kept and bound
    // as NULL. Slots of key "a", 3, absent, now, absent for tracker_stats give key, int_value and
    // updated_at; bool_value isn't mentioned and keeps its stored value in an update.
    if (!slots[i]) continue;
    // The one slot past the schema's columns is the rowid, which has no ColumnSchema to take a
    // name from.
    out.emplace_back(i < schema.columns.size() ? schema.columns[i].name : std::string("rowid"), toSqlValue(*slots[i]));
  }
  return out;
}

std::string companionText(std::string_view type, const TableSchema& schema,
                          const std::vector<std::optional<FieldValue>>& slots) {
  std::string out = std::string(type) + "(";
  for (size_t i = 0; i < slots.size(); ++i) {
    if (i) out += ", ";
    out += (i < schema.columns.size() ? schema.columns[i].field : std::string("rowid")) + ": ";
    // Absent slots are printed as well, so an error message shows the difference between
    // "Value.absent()" and "Value(null)".
    out += slots[i] ? "Value(" + fieldText(*slots[i]) + ")" : std::string("Value.absent()");
  }
  return out + ")";
}

// prayer_habits

const TableSchema& PrayerHabitEntry::schema() { return kPrayerHabits; }

// The order must be that of kPrayerHabits. Five of the members are integers, so a swap would
// compile and quietly put values under the wrong names in JSON and text.
std::vector<FieldValue> PrayerHabitEntry::fieldValues() const {
  return {dayKey, prayer, status, updatedAtMs, source, toFieldValue(timestamp)};
}

// Columns are found by name, so their order in the query doesn't matter; the order here is that of
// the struct's members. The first missing, wrongly typed or unexpectedly NULL column throws, and
// no partial entry is returned.
PrayerHabitEntry PrayerHabitEntry::read(const RowReader& r) {
  return {r.integer("day_key"), r.integer("prayer"),   r.integer("status"),
          r.integer("updated_at_ms"), r.integer("source"), r.optionalDateTime("timestamp")};
}

// Columns that an insert can't do without are plain parameters, so forgetting one is a compile
// error; the others are Value, which can be absent. The other insert() functions are built the
// same way.
PrayerHabitsCompanion PrayerHabitsCompanion::insert(int64_t dayKey, int64_t prayer, int64_t status, int64_t updatedAtMs,
                                                    int64_t source, Value<std::optional<core::DateTime>> timestamp) {
  PrayerHabitsCompanion c;
  c.dayKey = dayKey;
  c.prayer = prayer;
  c.status = status;
  c.updatedAtMs = updatedAtMs;
  c.source = source;
  c.timestamp = std::move(timestamp);
  return c;
}

// Column order, then rowid last: companionColumns() names a slot purely by its position. Each
// companion's slots() has to keep this shape.
std::vector<std::optional<FieldValue>> PrayerHabitsCompanion::slots() const {
  return {slot(dayKey), slot(prayer), slot(status), slot(updatedAtMs), slot(source), slot(timestamp), slot(rowid)};
}

// ramadan_missed_fasts

const TableSchema& RamadanMissedFastEntry::schema() { return kRamadanMissedFasts; }

std::vector<FieldValue> RamadanMissedFastEntry::fieldValues() const {
  // An empty optional becomes a null field, so a fast not yet made up shows madeUpDayKey as null.
  return {id, missedDayKey, toFieldValue(reason), toFieldValue(madeUpDayKey), createdAt, updatedAt};
}

RamadanMissedFastEntry RamadanMissedFastEntry::read(const RowReader& r) {
  return {r.text("id"), r.integer("missed_day_key"), r.optionalText("reason"), r.optionalInteger("made_up_day_key"),
          r.dateTime("created_at"), r.dateTime("updated_at")};
}

// With createdAt and updatedAt absent, SQLite fills both from its own clock through kNowDefault.
// An absent reason or madeUpDayKey ends up NULL, as those columns have no default.
RamadanMissedFastsCompanion RamadanMissedFastsCompanion::insert(std::string id, int64_t missedDayKey,
                                                                Value<std::optional<std::string>> reason,
                                                                Value<std::optional<int64_t>> madeUpDayKey,
                                                                Value<core::DateTime> createdAt,
                                                                Value<core::DateTime> updatedAt) {
  RamadanMissedFastsCompanion c;
  c.id = std::move(id);
  c.missedDayKey = missedDayKey;
  c.reason = std::move(reason);
  c.madeUpDayKey = std::move(madeUpDayKey);
  c.createdAt = std::move(createdAt);
  c.updatedAt = std::move(updatedAt);
  return c;
}

std::vector<std::optional<FieldValue>> RamadanMissedFastsCompanion::slots() const {
  return {slot(id), slot(missedDayKey), slot(reason), slot(madeUpDayKey), slot(createdAt), slot(updatedAt), slot(rowid)};
}

// sunnah_fast_days

const TableSchema& SunnahFastDayEntry::schema() { return kSunnahFastDays; }

// Year, month, day, as in the schema. All are int64_t, so the compiler can't catch a wrong order.
std::vector<FieldValue> SunnahFastDayEntry::fieldValues() const {
  return {id, kind, hijriYear, hijriMonth, hijriDay, gregorianDayKey, status, createdAt, updatedAt};
}

SunnahFastDayEntry SunnahFastDayEntry::read(const RowReader& r) {
  return {r.text("id"),
          r.integer("kind"),
          r.integer("hijri_year"),
          r.integer("hijri_month"),
          r.integer("hijri_day"),
          r.integer("gregorian_day_key"),
          r.integer("status"),
          r.dateTime("created_at"),
          r.dateTime("updated_at")};
}

// The Hijri date is taken as year, month, day, after the kind, while
// TrackerDatabaseAccess::addSunnahFast() takes day, month, year, after the Gregorian key. Passing
// arguments from one to the other needs care, because each order compiles.
SunnahFastDaysCompanion SunnahFastDaysCompanion::insert(std::string id, int64_t kind, int64_t hijriYear,
                                                        int64_t hijriMonth, int64_t hijriDay, int64_t gregorianDayKey,
                                                        int64_t status, Value<core::DateTime> createdAt,
                                                        Value<core::DateTime> updatedAt) {
  SunnahFastDaysCompanion c;
  c.id = std::move(id);
  c.kind = kind;
  c.hijriYear = hijriYear;
  c.hijriMonth = hijriMonth;
  c.hijriDay = hijriDay;
  c.gregorianDayKey = gregorianDayKey;
  c.status = status;
  c.createdAt = std::move(createdAt);
  c.updatedAt = std::move(updatedAt);
  return c;
}

std::vector<std::optional<FieldValue>> SunnahFastDaysCompanion::slots() const {
  return {slot(id),     slot(kind),      slot(hijriYear), slot(hijriMonth), slot(hijriDay), slot(gregorianDayKey),
          slot(status), slot(createdAt), slot(updatedAt), slot(rowid)};
}

// menstruation_periods

const TableSchema& MenstruationPeriodEntry::schema() { return kMenstruationPeriods; }

std::vector<FieldValue> MenstruationPeriodEntry::fieldValues() const {
  return {id, startDayKey, startPrayer, toFieldValue(endDayKey), toFieldValue(endPrayer), userEntered, createdAt,
          updatedAt};
}

// A NULL end column is read as nullopt, a period without an end; a NULL in any other column
// throws.
MenstruationPeriodEntry MenstruationPeriodEntry::read(const RowReader& r) {
  return {r.text("id"),
          r.integer("start_day_key"),
          r.integer("start_prayer"),
          r.optionalInteger("end_day_key"),
          r.optionalInteger("end_prayer"),
          r.boolean("user_entered"),
          r.dateTime("created_at"),
          r.dateTime("updated_at")};
}

// The two end values are independent here and in the table, so pairing them is up to the caller.
// An absent userEntered is stored as 1 by the column's default.
MenstruationPeriodsCompanion MenstruationPeriodsCompanion::insert(std::string id, int64_t startDayKey,
                                                                  int64_t startPrayer,
                                                                  Value<std::optional<int64_t>> endDayKey,
                                                                  Value<std::optional<int64_t>> endPrayer,
                                                                  Value<bool> userEntered,
                                                                  Value<core::DateTime> createdAt,
                                                                  Value<core::DateTime> updatedAt) {
  MenstruationPeriodsCompanion c;
  c.id = std::move(id);
  c.startDayKey = startDayKey;
  c.startPrayer = startPrayer;
  c.endDayKey = std::move(endDayKey);
  c.endPrayer = std::move(endPrayer);
  c.userEntered = std::move(userEntered);
  c.createdAt = std::move(createdAt);
  c.updatedAt = std::move(updatedAt);
  return c;
}

std::vector<std::optional<FieldValue>> MenstruationPeriodsCompanion::slots() const {
  return {slot(id),          slot(startDayKey), slot(startPrayer), slot(endDayKey), slot(endPrayer),
          slot(userEntered), slot(createdAt),   slot(updatedAt),   slot(rowid)};
}

// menstruation_prayer_overrides

const TableSchema& MenstruationOverrideEntry::schema() { return kMenstruationPrayerOverrides; }

std::vector<FieldValue> MenstruationOverrideEntry::fieldValues() const {
  return {dayKey, prayer, excusedOverride, createdAt, updatedAt};
}

MenstruationOverrideEntry MenstruationOverrideEntry::read(const RowReader& r) {
  return {r.integer("day_key"), r.integer("prayer"), r.integer("excused_override"), r.dateTime("created_at"),
          r.dateTime("updated_at")};
}

// tracker_stats

const TableSchema& TrackerStatEntry::schema() { return kTrackerStats; }

std::vector<FieldValue> TrackerStatEntry::fieldValues() const {
  return {key, toFieldValue(intValue), toFieldValue(boolValue), updatedAt};
}

// NULL is kept as nullopt in both value columns, so a caller can tell "not set" from 0 or false.
TrackerStatEntry TrackerStatEntry::read(const RowReader& r) {
  return {r.text("key"), r.optionalInteger("int_value"), r.optionalBoolean("bool_value"), r.dateTime("updated_at")};
}

// An upsert for an integer leaves boolValue absent rather than null; a null would be written and
// wipe the stored boolean.
TrackerStatsCompanion TrackerStatsCompanion::insert(std::string key, Value<std::optional<int64_t>> intValue,
                                                    Value<std::optional<bool>> boolValue,
                                                    Value<core::DateTime> updatedAt) {
  TrackerStatsCompanion c;
  c.key = std::move(key);
  c.intValue = std::move(intValue);
  c.boolValue = std::move(boolValue);
  c.updatedAt = std::move(updatedAt);
  return c;
}

std::vector<std::optional<FieldValue>> TrackerStatsCompanion::slots() const {
  return {slot(key), slot(intValue), slot(boolValue), slot(updatedAt), slot(rowid)};
}

// visited_countries

const TableSchema& VisitedCountryEntry::schema() { return kVisitedCountries; }

std::vector<FieldValue> VisitedCountryEntry::fieldValues() const {
  return {countryKey, countryCode, cityKey, toFieldValue(cityName), visitedAt};
}

VisitedCountryEntry VisitedCountryEntry::read(const RowReader& r) {
  return {r.text("country_key"), r.text("country_code"), r.text("city_key"), r.optionalText("city_name"),
          r.dateTime("visited_at")};
}

// visitedAt comes before cityName because it is required and cityName is not; slots() puts them
// back in column order.
VisitedCountriesCompanion VisitedCountriesCompanion::insert(std::string countryKey, std::string countryCode,
                                                            std::string cityKey, core::DateTime visitedAt,
                                                            Value<std::optional<std::string>> cityName) {
  VisitedCountriesCompanion c;
  c.countryKey = std::move(countryKey);
  c.countryCode = std::move(countryCode);
  c.cityKey = std::move(cityKey);
  c.cityName = std::move(cityName);
  c.visitedAt = visitedAt;
  return c;
}

std::vector<std::optional<FieldValue>> VisitedCountriesCompanion::slots() const {
  return {slot(countryKey), slot(countryCode), slot(cityKey), slot(cityName), slot(visitedAt), slot(rowid)};
}

// Each entry takes the same path through its own schema, so the JSON keys are the field names,
// such as "dayKey". For a prayer habit both updatedAtMs and timestamp come out in milliseconds,
// although the table keeps the second one in seconds.
core::Json PrayerHabitEntry::toJson() const { return recordJson(schema(), fieldValues()); }
core::Json RamadanMissedFastEntry::toJson() const { return recordJson(schema(), fieldValues()); }
core::Json SunnahFastDayEntry::toJson() const { return recordJson(schema(), fieldValues()); }
core::Json MenstruationPeriodEntry::toJson() const { return recordJson(schema(), fieldValues()); }
core::Json MenstruationOverrideEntry::toJson() const { return recordJson(schema(), fieldValues()); }
core::Json TrackerStatEntry::toJson() const { return recordJson(schema(), fieldValues()); }
core::Json VisitedCountryEntry::toJson() const { return recordJson(schema(), fieldValues()); }

// --- the schema's entities ---

const PrayerHabitsTable& TrackerSchema::prayerHabits() {
  // Built on the first call, and only once even if the loop thread and the worker call together,
  // as C++ guarantees for local statics. The reference stays valid for the rest of the program;
  // the other accessors work alike.
  static const PrayerHabitsTable t(kPrayerHabits);
  return t;
}
const RamadanMissedFastsTable& TrackerSchema::ramadanMissedFasts() {
  static const RamadanMissedFastsTable t(kRamadanMissedFasts);
  return t;
}
const SunnahFastDaysTable& TrackerSchema::sunnahFastDays() {
  static const SunnahFastDaysTable t(kSunnahFastDays);
  return t;
}
const MenstruationPeriodsTable& TrackerSchema::menstruationPeriods() {
  static const MenstruationPeriodsTable t(kMenstruationPeriods);
  return t;
}
const MenstruationPrayerOverridesTable& TrackerSchema::menstruationPrayerOverrides() {
  static const MenstruationPrayerOverridesTable t(kMenstruationPrayerOverrides);
  return t;
}
const TrackerStatsTable& TrackerSchema::trackerStats() {
  static const TrackerStatsTable t(kTrackerStats);
  return t;
}
const VisitedCountriesTable& TrackerSchema::visitedCountries() {
  static const VisitedCountriesTable t(kVisitedCountries);
  return t;
}

// Each use defines one accessor with its own local static. The index name appears both as `name`
// and inside the SQL text, and the two have to agree.
#define ZANDREL_TRACKER_INDEX(accessor, name, sql) \
  const IndexDefinition& TrackerSchema::accessor() { \
    static const IndexDefinition d{name, sql};      \
    return d;                                       \
  }
// These statements have no IF NOT EXISTS, so running one where the index already exists fails,
// unlike createStatement(). Column order matters in idx_prayer_key: with prayer first it serves
// one prayer over a range of days, which idx_prayer_day_key alone can't narrow by prayer.
ZANDREL_TRACKER_INDEX(idxPrayerDayKey, "idx_prayer_day_key", "CREATE INDEX idx_prayer_day_key ON prayer_habits (day_key)")
ZANDREL_TRACKER_INDEX(idxPrayerKey, "idx_prayer_key", "CREATE INDEX idx_prayer_key ON prayer_habits (prayer, day_key)")
ZANDREL_TRACKER_INDEX(idxMissedFastMadeUp, "idx_missed_fast_made_up",
                      "CREATE INDEX idx_missed_fast_made_up ON ramadan_missed_fasts (made_up_day_key)")
ZANDREL_TRACKER_INDEX(idxSunnahFastGregorian, "idx_sunnah_fast_gregorian",
                      "CREATE INDEX idx_sunnah_fast_gregorian ON sunnah_fast_days (gregorian_day_key)")
ZANDREL_TRACKER_INDEX(idxMenstruationPeriodStart, "idx_menstruation_period_start",
                      "CREATE INDEX idx_menstruation_period_start ON menstruation_periods (start_day_key)")
ZANDREL_TRACKER_INDEX(idxMenstruationPeriodEnd, "idx_menstruation_period_end",
                      "CREATE INDEX idx_menstruation_period_end ON menstruation_periods (end_day_key)")
ZANDREL_TRACKER_INDEX(idxVisitedCountryCode, "idx_visited_country_code",
                      "CREATE INDEX idx_visited_country_code ON visited_countries (country_code)")
#undef ZANDREL_TRACKER_INDEX

const std::vector<SchemaEntity>& TrackerSchema::allSchemaEntities() {
  // The seven tables come before the seven indexes, so entities created in list order find their
  // table in place. The entries are addresses of the accessors' statics, which are never destroyed
  // before the program ends.
  static const std::vector<SchemaEntity> all{
      &prayerHabits(),         &ramadanMissedFasts(),        &sunnahFastDays(),
      &menstruationPeriods(),  &menstruationPrayerOverrides(), &trackerStats(),
      &visitedCountries(),     &idxPrayerDayKey(),           &idxPrayerKey(),
      &idxMissedFastMadeUp(),  &idxSunnahFastGregorian(),    &idxMenstruationPeriodStart(),
      &idxMenstruationPeriodEnd(), &idxVisitedCountryCode()};
  return all;
}

}  // namespace tessarin
