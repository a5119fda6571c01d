/*
 * Keeps the tracker's records in one SQLite file: it opens the file, brings its schema to the
 * current version, and turns reads and writes into jobs for a SqliteConnection. A read passes a
 * lambda to statement, which runs a SELECT and maps the rows through the schema's Table objects.
 * Inserts and column updates are first checked against their table and turned into a
 * PreparedWrite, whose SQL and bound values the job then executes. The connection receives
 * openTrackerFile as its opening function, which checks the file and creates or upgrades the
 * schema in one transaction. The shared instance and the fault hook for tests are process-wide
 * statics.
 */
#include "tessarin/database/tracker_database.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <map>
#include <tuple>

#include "platform/atomic_file.h"
#include "platform/crypto.h"
#include "platform/paths.h"

namespace tessarin {

namespace {

// The version this code reads and writes. A file above it is refused, one at 0 gets the whole
// schema, and one in between is upgraded.
constexpr int kVersion = TrackerSchema::kSchemaVersion;

// One hook for the whole process, built on first use. It is empty until
// setMigrationFaultForTesting fills it, and an empty hook makes step do nothing.
TrackerDatabase::MigrationFault& migrationFault() {
  static TrackerDatabase::MigrationFault fault;
  return fault;
}

// Called inside the schema transaction just before the named piece of work. If the hook throws,
// the exception travels up to openTrackerFile, which rolls the whole upgrade back, so a test can
// break an upgrade at a chosen point.
void step(std::string_view name) {
  if (const auto& fault = migrationFault()) fault(name);
}

// Quoting lets a reserved word serve as a name: key becomes "key". The id goes in as it stands, so
// it must not contain a double quote itself; callers here pass schema names or fixed literals.
std::string trackerSqlId(std::string_view id) { return "\"" + std::string(id) + "\""; }

// A write checked against its table and turned into one statement with its values bound.
struct PreparedWrite {
  // Has one question mark per entry of params, in the same order.
  std::string sql;
  SqlParams params;
};

// With fail, a stored key raises an error; with ignore, the stored row stays as it is; with
// update, the stored row takes the new values.
enum class OnConflict { fail, ignore, update };

// The statement of an insert of the given columns, made once per table, column set and conflict
// rule on each thread (the schema's names only; the values are bound).
const std::string& insertStatement(const TableInfo& table, uint64_t present, OnConflict conflict) {
  // Bit i of present stands for column i. The map is keyed on the address of the schema object, so
  // that object must outlive the thread's use of it. Map nodes do not move, so the returned
  // reference stays valid while later statements are added. For columns a, b, c and present = 5
  // (bits 0 and 2) the result is INSERT INTO "t" ("a", "c") VALUES (?, ?).
  thread_local std::map<std::tuple<const TableSchema*, uint64_t, OnConflict>, std::string> made;
  auto key = std::make_tuple(&table.schema(), present, conflict);
  if (auto it = made.find(key); it != made.end()) return it->second;
  std::string names, marks, set;
  const auto& columns = table.columns();
  // The bound is inclusive because the bit after the last column stands for rowid. The mask has 64
  // bits, so a table can have at most 63 columns here.
  for (size_t i = 0; i <= columns.size(); ++i) {
    if (!(present & (uint64_t(1) << i))) continue;
    std::string name = i < columns.size() ? trackerSqlId(columns[i].name) : std::string("rowid");
    names += (names.empty() ? "" : ", ") + name;
    marks += marks.empty() ? "?" : ", ?";
    // In SQLite, excluded is the row the insert tried to add, so an update takes its values from
    // there and needs no second set of bound parameters.
    set += (set.empty() ? "" : ", ") + name + " = excluded." + name;
  }
  std::string sql =
      "INSERT INTO " + trackerSqlId(table.entityName()) + " (" + names + ") VALUES (" + marks + ")";
  // Without a conflict target this covers any uniqueness conflict, not just the primary key. A
  // broken NOT NULL or CHECK constraint still raises an error.
  if (conflict == OnConflict::ignore) sql += " ON CONFLICT DO NOTHING";
  if (conflict == OnConflict::update) {
    std::string keys;
    // The conflict target is the primary key alone, so a clash with another unique index still
    // fails the statement.
    for (const auto& k : table.primaryKey()) keys += (keys.empty() ? "" : ", ") + trackerSqlId(k);
    // On a stored key the insert overwrites exactly the columns it names.
    sql += " ON CONFLICT (" + keys + ") DO UPDATE SET " + set;
  }
  return made.emplace(key, std::move(sql)).first->second;
}

// A slot holds a value or is empty. An empty slot leaves its column out of the statement, so the
// column takes its default on a new row and keeps its stored value on an update. The integrity
// check comes first, so a companion that fails it does not reach SQL.
template <class C>
PreparedWrite prepareInsert(const TableInfo& table, const C& companion, OnConflict conflict) {
  auto slots = companion.slots();
  table.ensureIntegrity(slots, true, [&] { return companion.toString(); });
  PreparedWrite w;
  uint64_t present = 0;
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i]) continue;
    // The bit and the value are added in the same ascending order in which insertStatement writes
    // the names, and this is what matches the n-th value to the n-th question mark.
    present |= uint64_t(1) << i;
    w.params.push_back(toSqlValue(*slots[i]));
  }
  w.sql = insertStatement(table, present, conflict);
  return w;
}

// Builds SET from the filled slots and appends the caller's condition. At least one column slot
// must be filled, or the SET list would be empty and the SQL invalid. The text of where must
// contain one question mark for each entry of whereParams.
template <class C>
PreparedWrite prepareUpdate(const TableInfo& table, const C& companion, std::string_view where, SqlParams whereParams) {
  auto slots = companion.slots();
  table.ensureIntegrity(slots, false, [&] { return companion.toString(); });
  PreparedWrite w;
  std::string set;
  // The second bound stops at the real columns, so a slot beyond them, such as one for rowid, does
  // not enter the SET list.
  for (size_t i = 0; i < slots.size() && i < table.columns().size(); ++i) {
    if (!slots[i]) continue;
    set += (set.empty() ? "" : ", ") + trackerSqlId(table.columns()[i].name) + " = ?";
    w.params.push_back(toSqlValue(*slots[i]));
  }
  w.sql = "UPDATE " + trackerSqlId(table.entityName()) + " SET " + set + " WHERE " + std::string(where);
  // The condition's values go last because its question marks follow those of SET. With two
  // columns set and one key, the order is value 1, value 2, key.
  for (auto& p : whereParams) w.params.push_back(std::move(p));
  return w;
}

template <class Row>
std::vector<Row> mapAll(const SqlRows& rows, const Table<Row>& table) {
  std::vector<Row> out;
  out.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) out.push_back(table.map(SqlRowView(rows, i)));
  return out;
}

// Meant for lookups that match at most one row: further rows are ignored, and an empty result
// becomes nullopt instead of an error.
template <class Row>
std::optional<Row> mapFirst(const SqlRows& rows, const Table<Row>& table) {
  if (rows.empty()) return std::nullopt;
  return table.map(SqlRowView(rows, 0));
}

// The future of `make()`, or its exception as a failed future: checks done before a statement
// is handed over fail the call's future, never the call.
template <class R, class Make>
runtime::Future<R> attempt(Make&& make) {
  try {
    return make();
  } catch (...) {
    return runtime::Future<R>::error(std::current_exception());
  }
}

// Whole tables, read by the statements above and by readContentNow.
std::vector<PrayerHabitEntry> allPrayerHabits(SqliteSession& s) {
  // There is no ORDER BY, here or in the other whole-table helpers down to allTrackerStats, so
  // callers must not rely on the order of the rows.
  return mapAll(s.query("SELECT * FROM \"prayer_habits\""), TrackerSchema::prayerHabits());
}
std::vector<RamadanMissedFastEntry> allMissedFasts(SqliteSession& s) {
  return mapAll(s.query("SELECT * FROM \"ramadan_missed_fasts\""), TrackerSchema::ramadanMissedFasts());
}
std::vector<SunnahFastDayEntry> allSunnahFasts(SqliteSession& s) {
  return mapAll(s.query("SELECT * FROM \"sunnah_fast_days\""), TrackerSchema::sunnahFastDays());
}
std::vector<MenstruationPeriodEntry> allMenstruationPeriods(SqliteSession& s) {
  return mapAll(s.query("SELECT * FROM \"menstruation_periods\""), TrackerSchema::menstruationPeriods());
}
std::vector<MenstruationOverrideEntry> allMenstruationOverrides(SqliteSession& s) {
  return mapAll(s.query("SELECT * FROM \"menstruation_prayer_overrides\""), TrackerSchema::menstruationPrayerOverrides());
}
std::vector<TrackerStatEntry> allTrackerStats(SqliteSession& s) {
  return mapAll(s.query("SELECT * FROM \"tracker_stats\""), TrackerSchema::trackerStats());
}

core::DateTime now() { return core::DateTime::now(); }

// Full Unicode case mapping without a locale, and trimming of every kind of white space.
std::string unicodeLower(std::string_view text) {
  // The root locale keeps the result independent of the device's language: "I" becomes "i" on a
  // Turkish device too. The result is used for stored keys, so the same text must give the same
  // key everywhere.
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

std::string unicodeTrim(std::string_view text) {
  // Positions are UTF-16 units, but moveIndex32 moves by whole code points, so a surrogate pair is
  // not cut in half. For two spaces, "NL" and a no-break space the length is 5, start moves to 2
  // and end to 4, which leaves "NL".
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
  int32_t start = 0, end = s.length();
  while (start < end && u_isUWhiteSpace(s.char32At(start))) start = s.moveIndex32(start, 1);
  // Stopping at start makes a text of nothing but white space come out empty instead of running
  // past its beginning.
  while (end > start) {
    int32_t before = s.moveIndex32(end, -1);
    if (!u_isUWhiteSpace(s.char32At(before))) break;
    end = before;
  }
  std::string out;
  s.tempSubStringBetween(start, end).toUTF8String(out);
  return out;
}

// --- opening and the schema versions ---

bool hasRow(SqliteSession& s, std::string_view sql, const SqlParams& params = {}) {
  // Callers select the constant 1, so the answer depends on whether a row exists and not on the
  // value of a stored column.
  return s.queryInt(sql, params).has_value();
}

void createVisitedCountries(SqliteSession& s) {
  s.execute(TrackerSchema::visitedCountries().createStatement());
  s.execute("CREATE INDEX IF NOT EXISTS idx_visited_country_code ON visited_countries (country_code)");
}

// Needs prayer_habits to exist: for a missing table the lookup finds no column and the ALTER then
// fails. Looking before altering makes it repeatable, since SQLite rejects adding a column that is
// already there. Rows stored earlier get NULL as their timestamp.
void repairMissingColumns(SqliteSession& s) {
  step("repair_missing_columns");
  if (!hasRow(s, "SELECT 1 FROM pragma_table_info('prayer_habits') WHERE name = 'timestamp'")) {
    s.execute("ALTER TABLE prayer_habits ADD COLUMN timestamp INTEGER");
  }
}

// Runs for a file whose user_version is 0, which is what SQLite reports for a new file. The
// entities are created in the order the schema lists them, so a table must be listed before its
// indexes.
void createSchema(SqliteSession& s) {
  step("create");
  for (const auto& entity : TrackerSchema::allSchemaEntities()) {
    if (auto* table = std::get_if<const TableInfo*>(&entity)) {
      s.execute((*table)->createStatement());
      continue;
    }
    // An entity that is not a table is taken to be an index.
    std::string sql = std::get<const IndexDefinition*>(entity)->createSql;
    constexpr std::string_view plain = "CREATE INDEX ";
    // Lets the opening go on when the file already has the index. "CREATE INDEX a ON t (c)"
    // becomes "CREATE INDEX IF NOT EXISTS a ON t (c)"; a definition that starts differently, such
    // as CREATE UNIQUE INDEX, is run unchanged.
    if (sql.starts_with(plain) && sql.find("IF NOT EXISTS") == std::string::npos) {
      sql.replace(0, plain.size(), "CREATE INDEX IF NOT EXISTS ");
    }
    s.execute(sql);
  }
  // Comes after the loop because it alters prayer_habits, which must exist by then.
  repairMissingColumns(s);
}

// Rebuilds prayer_habits to its current columns, dropping the legacy coordinates; every row and
// its current columns, and the table's indexes and triggers, survive.
void removeLegacyPrayerCoordinates(SqliteSession& s) {
  step("remove_legacy_prayer_coordinates");
  // The latitude column marks the old shape; without it there is nothing to rebuild.
  if (!hasRow(s, "SELECT 1 FROM pragma_table_info('prayer_habits') WHERE name = 'prayer_location_latitude'")) return;
  const auto& table = TrackerSchema::prayerHabits();
  bool legacyAlter = s.queryInt("PRAGMA legacy_alter_table").value_or(0) != 0;
  // Read before the DROP, which deletes these definitions along with the table. Indexes that
  // SQLite makes itself for a key have a NULL sql and are left out, because the new table brings
  // its own.
  SqlRows kept = s.query(
      "SELECT sql FROM sqlite_master WHERE tbl_name = ? AND type IN ('index', 'trigger', 'view') AND sql IS NOT NULL",
      {std::string("prayer_habits")});
  auto copy = table.createAlias("tmp_for_copy_" + table.entityName());
  s.execute(copy.createStatement());
  std::string columns;
  // Naming the columns on both sides makes the copy independent of their order in the old table.
  // The legacy columns are not in the list, so they disappear with the DROP.
  for (const auto& c : table.columns()) columns += (columns.empty() ? "" : ", ") + trackerSqlId(c.name);
  s.execute("INSERT INTO " + trackerSqlId(copy.aliasedName()) + " (" + columns + ") SELECT " + columns +
            " FROM " + trackerSqlId(table.entityName()));
  // openTrackerFile has switched foreign keys off by now. With them on, dropping a table first
  // deletes its rows, and that could touch or be blocked by rows that refer to them.
  s.execute("DROP TABLE " + trackerSqlId(table.entityName()));
  // A modern RENAME also checks and rewrites triggers and views that mention tables, and it can
  // fail on one that refers to the table just dropped. The legacy mode renames without that pass.
  // It is switched only if it was off, so a connection that already had it on keeps it.
  if (!legacyAlter) s.execute("pragma legacy_alter_table = 1;");
  s.execute("ALTER TABLE " + trackerSqlId(copy.aliasedName()) + " RENAME TO " +
            trackerSqlId(table.entityName()));
  if (!legacyAlter) s.execute("pragma legacy_alter_table = 0;");
  // Must follow the RENAME, because the saved statements refer to prayer_habits by its final name.
  for (const auto& row : kept.rows) {
    // The file's own definitions of the table's indexes and triggers, one statement each.
    if (auto* sql = std::get_if<std::string>(&row[0])) s.execute(*sql);
  }
}

// Handles three states of the file: no table, which is created; a table that already has
// city_name, which is left to the next step; and the old table with coordinates, which is rebuilt.
void replaceVisitedCountryCoordinatesWithCity(SqliteSession& s) {
  step("replace_visited_country_coordinates");
  if (!hasRow(s, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'visited_countries'")) {
    createVisitedCountries(s);
    return;
  }
  if (hasRow(s, "SELECT 1 FROM pragma_table_info('visited_countries') WHERE name = 'city_name'")) return;
  // A renamed table keeps its indexes under their old names, so the name is freed here for the
  // index of the new table.
  s.execute("DROP INDEX IF EXISTS idx_visited_country_code");
  s.execute("ALTER TABLE visited_countries RENAME TO visited_countries_with_coordinates");
  // The old rows hold no city, so they are copied with an empty city_key and a NULL city_name.
  // recordVisitedCountry uses the same form for a country without a city, and can later fill such
  // a row in. As an example, " NL" visited at 10 and "nl" visited at 20 both give the key
  // 'code:nl', and the visit at 10 is kept.
  s.execute(TrackerSchema::visitedCountries().createStatement());
  // Codes that agree once trimmed and lower-cased keep their earliest visit, rather than
  // failing the upgrade (and every later opening) on the duplicate key.
  s.execute(
      "INSERT OR IGNORE INTO visited_countries (country_key, country_code, city_key, city_name, visited_at) "
      "SELECT 'code:' || lower(trim(country_code)), lower(trim(country_code)), '', NULL, visited_at "
      "FROM visited_countries_with_coordinates WHERE country_code IS NOT NULL AND trim(country_code) <> '' "
      "ORDER BY visited_at");
  s.execute("DROP TABLE visited_countries_with_coordinates");
  s.execute("CREATE INDEX IF NOT EXISTS idx_visited_country_code ON visited_countries (country_code)");
}

void replaceVisitedCountryNamesWithCityKeys(SqliteSession& s) {
  step("replace_visited_country_names");
  // The country_name column marks the shape to be replaced. A table just made from the current
  // schema, or absent from the file, gives no row here and is left alone.
  if (!hasRow(s, "SELECT 1 FROM pragma_table_info('visited_countries') WHERE name = 'country_name'")) return;
  s.execute("DROP INDEX IF EXISTS idx_visited_country_code");
  s.execute("ALTER TABLE visited_countries RENAME TO visited_countries_with_country_names");
  s.execute(TrackerSchema::visitedCountries().createStatement());
  // The keys are normalised while the city's name is kept as written: 'NL' with 'Utrecht ' becomes
  // 'code:nl', 'nl', 'utrecht' and the name 'Utrecht '. A NULL city gets the empty city_key. Rows
  // without a country code cannot form a key and are dropped.
  s.execute(
      "INSERT OR IGNORE INTO visited_countries (country_key, country_code, city_key, city_name, visited_at) "
      "SELECT 'code:' || lower(trim(country_code)), lower(trim(country_code)), lower(trim(COALESCE(city_name, ''))), "
      "city_name, visited_at FROM visited_countries_with_country_names "
      "WHERE country_code IS NOT NULL AND trim(country_code) <> ''");
  s.execute("DROP TABLE visited_countries_with_country_names");
  s.execute("CREATE INDEX IF NOT EXISTS idx_visited_country_code ON visited_countries (country_code)");
}

// The steps run from oldest to newest. A file at 1 gets the timestamp column and then
// visited_countries; one at 3 has prayer_habits rebuilt and visited_countries created; one at 4
// has prayer_habits rebuilt and visited_countries converted. The last step runs for them as well,
// but does nothing unless it finds a country_name column.
void upgradeSchema(SqliteSession& s, int64_t from) {
  if (from < 2) repairMissingColumns(s);
  if (from == 3 || from == 4) removeLegacyPrayerCoordinates(s);
  if (from < 4) {
    step("create_visited_countries");
    createVisitedCountries(s);
  } else if (from == 4) {
    replaceVisitedCountryCoordinatesWithCity(s);
  }
  if (from < kVersion) replaceVisitedCountryNamesWithCityKeys(s);
}

// A file that has had no version written reports 0, which openTrackerFile treats as having no
// schema yet.
int64_t storedVersion(SqliteSession& s) { return s.queryInt("pragma user_version;").value_or(0); }

// A damaged page can leave a file that still opens and answers: SQLite's own check of every page
// (without the slower index cross-checks) finds it at the opening, not at a read months later.
void checkPages(SqliteSession& s) {
  // A healthy file answers with the single row "ok". Otherwise quick_check returns up to 8 problem
  // rows, joined here into one text, so "a" and "b" give "a; b". Anything but exactly "ok",
  // including no row at all, counts as damage.
  std::string verdict;
  try {
    auto rows = s.query("PRAGMA quick_check(8);");
    for (const auto& row : rows.rows) {
      for (const auto& cell : row) {
        if (const auto* text = std::get_if<std::string>(&cell)) verdict += (verdict.empty() ? "" : "; ") + *text;
      }
    }
  } catch (const SqliteException& e) {
    // Damage can also make the check itself fail. These two codes are turned into the corruption
    // exception; others, such as a busy file, pass through unchanged so that a passing condition
    // is not mistaken for damage.
    if (e.primaryResultCode() == SQLITE_CORRUPT || e.primaryResultCode() == SQLITE_NOTADB) {
      throw TrackerDatabaseCorruptException(e.sqliteMessage());
    }
    throw;
  }
  if (verdict != "ok") throw TrackerDatabaseCorruptException(verdict.empty() ? "no answer" : verdict);
}

// The opening protocol, on the worker.
void openTrackerFile(SqliteSession& s, int busyTimeoutMs) {
  // The version is read before any pragma: a file of a newer app is left exactly as it is. The
  // busy handler (not a statement) lets the read wait for a writer like every other statement.
  sqlite3_busy_timeout(s.handle(), busyTimeoutMs);
  // The first statement on the file, so content that is not a database shows up here as
  // SQLITE_NOTADB.
  int64_t stored = 0;
  try {
    stored = storedVersion(s);
  } catch (const SqliteException& e) {
    if (e.primaryResultCode() == SQLITE_CORRUPT || e.primaryResultCode() == SQLITE_NOTADB) {
      throw TrackerDatabaseCorruptException(e.sqliteMessage());
    }
    throw;
  }
  // Done before the version is compared, so a damaged file is reported as damaged even if its
  // version is also too high. A file at 0 skips the check.
  if (stored > 0) checkPages(s);
  if (stored > kVersion) throw TrackerDatabaseReadinessException("schema_version_mismatch", stored);
  // The per-connection set-up; the versioning's before-open step is the same two pragmas, so they
  // run once, here, before the schema work.
  TrackerDatabase::setupSqlite(s, busyTimeoutMs);
  // The usual case: a current file needs no transaction and no write lock to open.
  if (stored == kVersion) return;

  // Foreign keys cannot change inside a transaction; the rebuild needs them off.
  bool foreignKeys = s.queryInt("PRAGMA foreign_keys").value_or(0) != 0;
  // The setting belongs to the connection and not to the file, so it is noted first and put back
  // after the COMMIT.
  if (foreignKeys) s.execute("PRAGMA foreign_keys = OFF;");
  try {
    // Create or upgrade and the new user_version commit together, or not at all.
    s.execute("BEGIN IMMEDIATE");
    int64_t version = storedVersion(s);  // again, now that no other writer can move it
    if (version > kVersion) throw TrackerDatabaseReadinessException("schema_version_mismatch", version);
    // Another connection may have finished the upgrade while BEGIN IMMEDIATE waited for the lock.
    // Then there is nothing to do and the empty transaction is simply committed.
    if (version != kVersion) {
      if (version == 0) {
        createSchema(s);
      } else {
        upgradeSchema(s, version);
      }
      step("write_user_version");
      // user_version sits in the database header and is covered by the transaction, so a failed
      // upgrade keeps the old number. The literal must be raised together with kSchemaVersion: a
      // lower one would send the file through the upgrade again at the next opening and make
      // checkReadiness report a mismatch.
      s.execute("pragma user_version = 6;");
    }
    s.execute("COMMIT");
  } catch (...) {
    // Some failures make SQLite end the transaction by itself, and a ROLLBACK would then be an
    // error. An error from the ROLLBACK is swallowed so that the caller sees the one that stopped
    // the upgrade.
    if (s.inTransaction()) {
      try {
        s.execute("ROLLBACK");
      } catch (...) {
        // Closing the handle ends the transaction too.
      }
    }
    throw;
  }
  if (foreignKeys) s.execute("PRAGMA foreign_keys = ON;");
}

std::shared_ptr<TrackerDatabase>& instanceSlot() {
  // Shared by instance, discardBrokenInstance and resetForTesting. It is used without a lock, so
  // those calls must not run at the same time on different threads.
  static std::shared_ptr<TrackerDatabase> slot;
  return slot;
}

// Depth 1 gives tracker_level_1. Depth 0 is the transaction itself and has no savepoint name.
std::string levelName(int depth) { return "tracker_level_" + std::to_string(depth); }

}  // namespace

// Reads through readNow with its own callback, which does no upgrade, so the tables must already
// have their current columns. visited_countries is not part of what is read. A plain BEGIN takes
// its snapshot at the first SELECT. If a query throws, no partly filled Content is returned.
TrackerDatabase::Content TrackerDatabase::readContentNow(const std::filesystem::path& file, int busyTimeoutMs) {
  Content c;
  SqliteConnection::readNow(file, busyTimeoutMs, [&](SqliteSession& s) {
    // One read transaction: the tables as one moment left them.
    s.execute("BEGIN");
    c.prayerHabits = allPrayerHabits(s);
    c.missedFasts = allMissedFasts(s);
    c.sunnahFasts = allSunnahFasts(s);
    c.menstruationPeriods = allMenstruationPeriods(s);
    c.menstruationOverrides = allMenstruationOverrides(s);
    c.trackerStats = allTrackerStats(s);
    s.execute("COMMIT");
  });
  return c;
}

// --- errors ---

TrackerDatabaseCorruptException::TrackerDatabaseCorruptException(std::string detail)
    : std::runtime_error("TrackerDatabaseCorruptException: " + detail), detail_(std::move(detail)) {}

// An unknown version appears as -1 in the message, while userVersion_ stays empty. The base class
// is initialised first, so the message is built before reason is moved into its member.
TrackerDatabaseReadinessException::TrackerDatabaseReadinessException(std::string reason,
                                                                     std::optional<int64_t> userVersion,
                                                                     int64_t expectedSchemaVersion)
    : std::runtime_error("TrackerDatabaseReadinessException(reason: " + reason +
                         ", expectedSchemaVersion: " + std::to_string(expectedSchemaVersion) +
                         ", userVersion: " + std::to_string(userVersion.value_or(-1)) + ")"),
      reason_(std::move(reason)),
      expected_(expectedSchemaVersion),
      userVersion_(userVersion) {}

// --- transactions ---

void TrackerDatabaseAccess::requireOpenTransaction(SqliteSession& session) {
  // SQLite ends a transaction by itself after some failures (a full disk, an I/O error); what
  // follows must not run outside it.
  if (!session.inTransaction()) {
    throw core::StateError("The tracker database transaction was rolled back by SQLite after a failure");
  }
}

std::exception_ptr TrackerDatabaseAccess::endedError() {
  return std::make_exception_ptr(core::StateError("The tracker database transaction has ended"));
}

// Depth 0 opens the real transaction and deeper levels are savepoints inside it. The plain BEGIN
// takes no lock yet: the write lock is requested at the first write, which is where a busy file
// would show up.
runtime::Future<void> TrackerDatabaseAccess::beginLevel(SqliteConnection& connection, int depth, bool background) {
  return connection.run(
      [depth](SqliteSession& s) {
        if (depth == 0) {
          s.execute("BEGIN");
        } else {
          // Outside a transaction SAVEPOINT would quietly start a new one, and the inner level's
          // work could then be committed without the outer level.
          requireOpenTransaction(s);
          s.execute("SAVEPOINT " + levelName(depth));
        }
      },
      background);
}

runtime::Future<void> TrackerDatabaseAccess::endLevel(SqliteConnection& connection, int depth, bool commit,
                                                      bool background) {
  return connection.run(
      [depth, commit](SqliteSession& s) {
        // The two endings treat a lost transaction differently. A commit must fail, since its
        // changes are gone; a rollback has already got what it wanted and returns quietly.
        if (commit) requireOpenTransaction(s);
        if (!s.inTransaction()) return;  // already rolled back
        if (depth == 0) {
          s.execute(commit ? "COMMIT" : "ROLLBACK");
        } else if (commit) {
          // The inner level's changes stay pending in the outer transaction and become permanent
          // with the COMMIT at depth 0.
          s.execute("RELEASE " + levelName(depth));
        } else {
          s.execute("ROLLBACK TO " + levelName(depth));
          // ROLLBACK TO undoes the changes but leaves the savepoint on the stack, so it has to be
          // released as well.
          s.execute("RELEASE " + levelName(depth));
        }
      },
      background);
}

// --- reads ---

runtime::Future<std::optional<PrayerHabitEntry>> TrackerDatabaseAccess::getPrayerHabit(int64_t dayKey, int64_t prayer) {
  // The values are captured by copy because the lambda runs as a job on the connection and may
  // outlive this call. A missing row gives nullopt.
  return statement([dayKey, prayer](SqliteSession& s) {
    return mapFirst(s.query("SELECT * FROM \"prayer_habits\" WHERE \"day_key\" = ? AND \"prayer\" = ?", {dayKey, prayer}),
                    TrackerSchema::prayerHabits());
  });
}

runtime::Future<std::vector<PrayerHabitEntry>> TrackerDatabaseAccess::getPrayerHabitsInRange(int64_t startDayKey,
                                                                                            int64_t endDayKey) {
  // Both ends are included: 10 to 12 covers days 10, 11 and 12, and equal ends give one day. If
  // the start lies after the end the list is empty.
  return statement([startDayKey, endDayKey](SqliteSession& s) {
    return mapAll(s.query("SELECT * FROM \"prayer_habits\" WHERE \"day_key\" >= ? AND \"day_key\" <= ?",
                          {startDayKey, endDayKey}),
                  TrackerSchema::prayerHabits());
  });
}

runtime::Future<std::vector<PrayerHabitEntry>> TrackerDatabaseAccess::getPrayerHabitsInRangeWithStatus(
    int64_t startDayKey, int64_t endDayKey, int64_t status) {
  return statement([startDayKey, endDayKey, status](SqliteSession& s) {
    return mapAll(s.query("SELECT * FROM \"prayer_habits\" WHERE \"day_key\" >= ? AND \"day_key\" <= ? AND \"status\" = ?",
                          {startDayKey, endDayKey, status}),
                  TrackerSchema::prayerHabits());
  });
}

runtime::Future<std::vector<PrayerHabitEntry>> TrackerDatabaseAccess::getAllPrayerHabits() {
  return statement(allPrayerHabits);
}

runtime::Future<int64_t> TrackerDatabaseAccess::getPrayerHabitsCount() {
  return statement([](SqliteSession& s) {
    // COUNT returns one row even for an empty table, so an empty table gives a plain 0.
    return s.queryInt("SELECT COUNT(\"day_key\") FROM \"prayer_habits\"").value_or(0);
  });
}

runtime::Future<int64_t> TrackerDatabaseAccess::getPrayerHabitsCountByStatus(int64_t status) {
  return statement([status](SqliteSession& s) {
    return s.queryInt("SELECT COUNT(*) FROM \"prayer_habits\" WHERE \"status\" = ?", {status}).value_or(0);
  });
}

runtime::Future<std::optional<RamadanMissedFastEntry>> TrackerDatabaseAccess::getMissedFastByDayKey(int64_t missedDayKey) {
  return statement([missedDayKey](SqliteSession& s) {
    return mapFirst(s.query("SELECT * FROM \"ramadan_missed_fasts\" WHERE \"missed_day_key\" = ?", {missedDayKey}),
                    TrackerSchema::ramadanMissedFasts());
  });
}

runtime::Future<std::vector<RamadanMissedFastEntry>> TrackerDatabaseAccess::getAllMissedFasts() {
  return statement(allMissedFasts);
}

runtime::Future<int64_t> TrackerDatabaseAccess::getMissedFastingDaysCount() {
  return statement([](SqliteSession& s) {
    // A fast counts as long as made_up_day_key is NULL; giving it a day through updateMissedFast
    // takes it out of the count.
    return s.queryInt("SELECT COUNT(\"id\") FROM \"ramadan_missed_fasts\" WHERE \"made_up_day_key\" IS NULL").value_or(0);
  });
}

runtime::Future<std::vector<SunnahFastDayEntry>> TrackerDatabaseAccess::getSunnahFastsByKind(int64_t kind) {
  return statement([kind](SqliteSession& s) {
    return mapAll(s.query("SELECT * FROM \"sunnah_fast_days\" WHERE \"kind\" = ?", {kind}),
                  TrackerSchema::sunnahFastDays());
  });
}

runtime::Future<std::vector<SunnahFastDayEntry>> TrackerDatabaseAccess::getSunnahFastsByHijriDate(int64_t hijriMonth,
                                                                                                 int64_t hijriYear) {
  return statement([hijriMonth, hijriYear](SqliteSession& s) {
    // The values follow the order of the SQL, year before month, and not that of the parameters.
    // Both are integers, so the compiler would not notice a swap.
    return mapAll(s.query("SELECT * FROM \"sunnah_fast_days\" WHERE \"hijri_year\" = ? AND \"hijri_month\" = ?",
                          {hijriYear, hijriMonth}),
                  TrackerSchema::sunnahFastDays());
  });
}

runtime::Future<std::vector<SunnahFastDayEntry>> TrackerDatabaseAccess::getAllSunnahFasts() {
  return statement(allSunnahFasts);
}

runtime::Future<std::vector<MenstruationPeriodEntry>> TrackerDatabaseAccess::getAllMenstruationPeriods() {
  return statement(allMenstruationPeriods);
}

runtime::Future<std::vector<MenstruationOverrideEntry>> TrackerDatabaseAccess::getAllMenstruationOverrides() {
  return statement(allMenstruationOverrides);
}

runtime::Future<std::optional<TrackerStatEntry>> TrackerDatabaseAccess::getTrackerStat(std::string key) {
  return statement([key = std::move(key)](SqliteSession& s) {
    return mapFirst(s.query("SELECT * FROM \"tracker_stats\" WHERE \"key\" = ?", {key}), TrackerSchema::trackerStats());
  });
}

runtime::Future<int64_t> TrackerDatabaseAccess::getTrackerStatInt(std::string key, int64_t defaultValue) {
  return statement([key = std::move(key), defaultValue](SqliteSession& s) {
    // defaultValue is returned when the key is not stored. checkReadiness relies on this to tell a
    // missing probe row from one holding 1.
    return s.queryInt("SELECT \"int_value\" FROM \"tracker_stats\" WHERE \"key\" = ?", {key}).value_or(defaultValue);
  });
}

runtime::Future<bool> TrackerDatabaseAccess::getTrackerStatBool(std::string key) {
  return statement([key = std::move(key)](SqliteSession& s) {
    // A key that is not stored reads as false, so callers cannot tell it from a stored false;
    // getTrackerStat shows the difference.
    return s.queryInt("SELECT \"bool_value\" FROM \"tracker_stats\" WHERE \"key\" = ?", {key}).value_or(0) != 0;
  });
}

runtime::Future<std::vector<TrackerStatEntry>> TrackerDatabaseAccess::getAllTrackerStats() {
  return statement(allTrackerStats);
}

runtime::Future<std::vector<VisitedCountryEntry>> TrackerDatabaseAccess::getAllVisitedCountries() {
  return statement([](SqliteSession& s) {
    return mapAll(s.query("SELECT * FROM \"visited_countries\" ORDER BY \"visited_at\" ASC"),
                  TrackerSchema::visitedCountries());
  });
}

// --- writes ---

runtime::Future<void> TrackerDatabaseAccess::upsertPrayerHabit(int64_t dayKey, int64_t prayer, int64_t status,
                                                              int64_t source) {
  return attempt<void>([&] {
    // One reading of the clock serves both time fields, so they cannot disagree.
    auto at = now();
    auto write = prepareInsert(TrackerSchema::prayerHabits(),
                               PrayerHabitsCompanion::insert(dayKey, prayer, status, at.millisecondsSinceEpoch(), source,
                                                             std::optional<core::DateTime>(at)),
                               OnConflict::update);
    // The checked statement is moved into the job, which then depends on nothing in this call's
    // frame. A stored day and prayer is overwritten rather than duplicated.
    return statement([write = std::move(write)](SqliteSession& s) { s.execute(write.sql, write.params); });
  });
}

// Writes the status into those slots that have no mark yet and returns the positions, within the
// given list, of the slots it wrote.
runtime::Future<std::vector<size_t>> TrackerDatabaseAccess::markUnmarkedPrayerHabits(
    std::vector<std::pair<int64_t, int64_t>> slots, int64_t status, int64_t source) {
  // An empty list is answered at once, without opening a transaction.
  if (slots.empty()) return runtime::Future<std::vector<size_t>>::value({});
  return attempt<std::vector<size_t>>([&] {
    auto at = now();
    std::vector<PreparedWrite> writes;
    writes.reserve(slots.size());
    // The writes for the whole list are built before the transaction starts, so one slot that
    // fails its check fails the call with nothing stored. writes[i] belongs to slots[i], and the
    // job relies on that pairing.
    for (const auto& [dayKey, prayer] : slots) {
      writes.push_back(prepareInsert(TrackerSchema::prayerHabits(),
                                     PrayerHabitsCompanion::insert(dayKey, prayer, status, at.millisecondsSinceEpoch(),
                                                                   source, std::optional<core::DateTime>(at)),
                                     OnConflict::update));
    }
    // One job inside the transaction: the check and the write of a slot see the same row, and
    // the whole batch costs one commit.
    return transaction([slots = std::move(slots), writes = std::move(writes)](TrackerTransaction& tx) mutable {
      return tx.statement([slots = std::move(slots), writes = std::move(writes)](SqliteSession& s) {
        std::vector<size_t> marked;
        for (size_t i = 0; i < slots.size(); ++i) {
          auto stored = s.queryInt("SELECT \"status\" FROM \"prayer_habits\" WHERE \"day_key\" = ? AND \"prayer\" = ?",
                                   {slots[i].first, slots[i].second});
          // A missing row and a stored status of 0 both count as unmarked. With no row for slot 0,
          // status 2 for slot 1 and status 0 for slot 2, slots 0 and 2 are written and the result
          // is {0, 2}. If a slot is listed twice and the new status is not 0, the second one finds
          // the first one's write and is skipped.
          if (stored.value_or(0) != 0) continue;
          s.execute(writes[i].sql, writes[i].params);
          marked.push_back(i);
        }
        return marked;
      });
    });
  });
}

runtime::Future<std::string> TrackerDatabaseAccess::addMissedFast(int64_t missedDayKey,
                                                                 std::optional<int64_t> madeUpDayKey,
                                                                 std::optional<std::string> reason,
                                                                 std::optional<std::string> id) {
  return attempt<std::string>([&] {
    // A caller may supply the id, for example to store a known entry again; otherwise a random one
    // is made. The same id is returned even when the insert was ignored because of a conflict, so
    // the result does not prove that a row was added.
    std::string used = id ? *id : platform::uuidV4();
    auto write = prepareInsert(TrackerSchema::ramadanMissedFasts(),
                               RamadanMissedFastsCompanion::insert(used, missedDayKey, reason, madeUpDayKey),
                               OnConflict::ignore);
    return statement([write = std::move(write), used](SqliteSession& s) {
      s.execute(write.sql, write.params);
      return used;
    });
  });
}

runtime::Future<void> TrackerDatabaseAccess::updateMissedFast(std::string id, std::optional<int64_t> madeUpDayKey) {
  return attempt<void>([&] {
    RamadanMissedFastsCompanion c;
    c.madeUpDayKey = madeUpDayKey;
    c.updatedAt = now();
    // An id that is not stored matches no row, and the future still completes without an error.
    auto write = prepareUpdate(TrackerSchema::ramadanMissedFasts(), c, "\"id\" = ?", {id});
    return statement([write = std::move(write)](SqliteSession& s) { s.execute(write.sql, write.params); });
  });
}

runtime::Future<int64_t> TrackerDatabaseAccess::removeMissedFast(std::string id) {
  return statement([id = std::move(id)](SqliteSession& s) {
    s.execute("DELETE FROM \"ramadan_missed_fasts\" WHERE \"id\" = ?", {id});
    // Read in the same job as the DELETE, because another statement on this connection would
    // replace the count. 0 means that the id was not stored.
    return s.changes();
  });
}

runtime::Future<std::string> TrackerDatabaseAccess::addSunnahFast(int64_t gregorianDayKey, int64_t hijriDay,
                                                                 int64_t hijriMonth, int64_t hijriYear, int64_t kind,
                                                                 int64_t status, std::optional<std::string> id) {
  return attempt<std::string>([&] {
    std::string used = id ? *id : platform::uuidV4();
    // The companion takes kind, year, month, day and then the Gregorian day, which is not the
    // order of this method's parameters. They are all integers, so a mix-up would compile.
    auto write = prepareInsert(
        TrackerSchema::sunnahFastDays(),
        SunnahFastDaysCompanion::insert(used, kind, hijriYear, hijriMonth, hijriDay, gregorianDayKey, status),
        OnConflict::ignore);
    return statement([write = std::move(write), used](SqliteSession& s) {
      s.execute(write.sql, write.params);
      return used;
    });
  });
}

runtime::Future<int64_t> TrackerDatabaseAccess::removeSunnahFast(std::string id) {
  return statement([id = std::move(id)](SqliteSession& s) {
    s.execute("DELETE FROM \"sunnah_fast_days\" WHERE \"id\" = ?", {id});
    return s.changes();
  });
}

runtime::Future<std::string> TrackerDatabaseAccess::addMenstruationPeriod(int64_t startDayKey, int64_t startPrayer,
                                                                         std::optional<int64_t> endDayKey,
                                                                         std::optional<int64_t> endPrayer) {
  return attempt<std::string>([&] {
    // The id is always new, so a conflict is not an expected repeat; OnConflict::fail reports it
    // to the caller instead of hiding it.
    std::string id = platform::uuidV4();
    auto write = prepareInsert(
        TrackerSchema::menstruationPeriods(),
        MenstruationPeriodsCompanion::insert(id, startDayKey, startPrayer, endDayKey, endPrayer, true), OnConflict::fail);
    return statement([write = std::move(write), id](SqliteSession& s) {
      s.execute(write.sql, write.params);
      return id;
    });
  });
}

runtime::Future<int64_t> TrackerDatabaseAccess::updateMenstruationPeriod(std::string id, int64_t endDayKey,
                                                                        int64_t endPrayer) {
  return attempt<int64_t>([&] {
    MenstruationPeriodsCompanion c;
    c.endDayKey = std::optional<int64_t>(endDayKey);
    c.endPrayer = std::optional<int64_t>(endPrayer);
    c.updatedAt = now();
    auto write = prepareUpdate(TrackerSchema::menstruationPeriods(), c, "\"id\" = ?", {id});
    return statement([write = std::move(write)](SqliteSession& s) {
      s.execute(write.sql, write.params);
      // Lets the caller see whether the period exists: 0 means that no row has this id.
      return s.changes();
    });
  });
}

runtime::Future<void> TrackerDatabaseAccess::setTrackerStatInt(std::string key, int64_t value) {
  return attempt<void>([&] {
    auto write = prepareInsert(TrackerSchema::trackerStats(),
                               TrackerStatsCompanion::insert(key, std::optional<int64_t>(value), {}, now()),
                               OnConflict::update);
    return statement([write = std::move(write)](SqliteSession& s) { s.execute(write.sql, write.params); });
  });
}

runtime::Future<void> TrackerDatabaseAccess::setTrackerStatBool(std::string key, bool value) {
  return attempt<void>([&] {
    auto write = prepareInsert(TrackerSchema::trackerStats(),
                               TrackerStatsCompanion::insert(key, {}, std::optional<bool>(value), now()),
                               OnConflict::update);
    return statement([write = std::move(write)](SqliteSession& s) { s.execute(write.sql, write.params); });
  });
}

// Records a visit under a country key and a city key, both compared without regard to case or
// outer white space. A country first stored without a city has that row completed when a city
// becomes known, instead of getting a second row.
runtime::Future<void> TrackerDatabaseAccess::recordVisitedCountry(std::optional<std::string> cityName,
                                                                 std::string countryCode) {
  return attempt<void>([&]() -> runtime::Future<void> {
    std::string code = unicodeLower(unicodeTrim(countryCode));
    // Without a code there is no key to store the visit under, so the call succeeds and writes
    // nothing.
    if (code.empty()) return runtime::Future<void>::done();
    std::optional<std::string> city;
    if (cityName) {
      std::string t = unicodeTrim(*cityName);
      // A blank city name is treated like a missing one. The stored name is trimmed but keeps its
      // capitals; just the key is lower-cased.
      if (!t.empty()) city = std::move(t);
    }
    std::string countryKey = "code:" + code;
    std::string cityKey = city ? unicodeLower(*city) : std::string();
    const auto& table = TrackerSchema::visitedCountries();
    auto insert = prepareInsert(table, VisitedCountriesCompanion::insert(countryKey, code, cityKey, now(), city),
                                OnConflict::ignore);
    std::optional<PreparedWrite> fill;
    if (city) {
      VisitedCountriesCompanion c;
      c.cityKey = cityKey;
      c.cityName = city;
      // Matches the country's row with an empty city_key and leaves visited_at alone, so the
      // completed row keeps the time of the first visit.
      fill = prepareUpdate(table, c, "\"country_key\" = ? AND \"city_key\" = ''", {countryKey});
    }
    return statement([insert = std::move(insert), fill = std::move(fill), countryKey, cityKey](SqliteSession& s) {
      // The order matters. If the city is already stored, the job must stop, because completing
      // the empty row would produce the same key twice. Next the empty row is completed if there
      // is one, and otherwise a new row is inserted. Starting from a row 'code:nl' with no city, "
      // Utrecht " turns it into 'utrecht', "utrecht" then changes nothing, and "Arnhem" adds a
      // second row.
      if (fill) {
        const char* find = "SELECT 1 FROM \"visited_countries\" WHERE \"country_key\" = ? AND \"city_key\" = ?";
        if (hasRow(s, find, {countryKey, cityKey})) return;
        if (hasRow(s, find, {countryKey, std::string()})) {
          s.execute(fill->sql, fill->params);
          return;
        }
      }
      s.execute(insert.sql, insert.params);
    });
  });
}

// --- the database ---

TrackerDatabase::TrackerDatabase(int busyTimeoutMs)
    : TrackerDatabaseAccess(
          std::make_shared<SqliteConnection>(
              "tracker-database",
              [] {
                // The name is fixed, so the shared instance and a validation connection work on
                // the same file.
                auto file = platform::Paths::documentsDirectory() / std::string(kFileName);
                // A FIFO, a directory or a device where the database belongs is no database (SQLite
                // fails every read of it), and a link is never followed (SQLite would write where
                // it points): every use fails as for a damaged file, which the opening's recovery
                // sets aside and rebuilds.
                struct stat st {};
                // lstat describes a link itself instead of what it points to, so a link fails the
                // regular-file test too. A path that does not exist makes lstat fail, and the
                // opening goes on so that a first start can create the file.
                if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
                  throw TrackerDatabaseCorruptException(platform::fileKindOf(st.st_mode) + ", not a file");
                }
                return SqliteConnection::Location{std::move(file), platform::Paths::temporaryDirectory()};
              },
              busyTimeoutMs, [busyTimeoutMs](SqliteSession& s) { openTrackerFile(s, busyTimeoutMs); }),
          nullptr) {}

TrackerDatabase::~TrackerDatabase() = default;

namespace {
// The database's connection with its statements in the background.
class BackgroundAccess final : public TrackerDatabaseAccess {
 public:
  explicit BackgroundAccess(std::shared_ptr<SqliteConnection> connection)
      : TrackerDatabaseAccess(std::move(connection), nullptr, true) {}
};
}  // namespace

std::shared_ptr<TrackerDatabaseAccess> TrackerDatabase::background() const {
  // Shares this object's connection instead of opening a second one, so both work on the same
  // SQLite session.
  return std::make_shared<BackgroundAccess>(connection_);
}

std::shared_ptr<TrackerDatabase> TrackerDatabase::instance() {
  auto& slot = instanceSlot();
  // Created on first use and kept until discardBrokenInstance or resetForTesting empties the slot.
  if (!slot) slot.reset(new TrackerDatabase(kInstanceBusyTimeoutMs));
  return slot;
}

// Takes the instance out of the slot before waiting for its close, so a call to instance() in the
// meantime makes a new one instead of returning the one being closed. The local pointer keeps the
// old object alive until the close has finished. Other holders of the old pointer are left with a
// closed connection.
runtime::Future<void> TrackerDatabase::discardBrokenInstance() {
  auto old = std::move(instanceSlot());
  instanceSlot().reset();
  if (!old) co_return;
  try {
    auto closing = old->close();
    co_await closing;
  } catch (...) {
    // A failing close is ignored.
  }
}

std::shared_ptr<TrackerDatabase> TrackerDatabase::openValidationConnection() {
  // Not placed in the slot: the caller owns this connection and closes it, and the shared instance
  // is unaffected.
  return std::shared_ptr<TrackerDatabase>(new TrackerDatabase(kValidationBusyTimeoutMs));
}

void TrackerDatabase::setupSqlite(SqliteSession& session, int busyTimeoutMs) {
  // Set before the journal mode, so that the switch to WAL already waits for other connections for
  // the given time.
  session.execute("pragma busy_timeout = " + std::to_string(busyTimeoutMs) + ";");
  try {
    session.query("pragma journal_mode = wal;");
  } catch (...) {
    // Another connection holds the file: keep the current journal mode and go on.
    if (!isSqliteBusyOrLocked(std::current_exception())) throw;
  }
}

// Proves inside one transaction that the file has the expected version and that a row can be
// written, read back and deleted. The probe row is gone again before the commit, so other
// connections do not see it.
runtime::Future<TrackerDatabaseReadiness> TrackerDatabase::checkReadiness() {
  int restoreMs = busyTimeoutMs();
  return transaction([restoreMs](TrackerTransaction& tx) -> runtime::Future<TrackerDatabaseReadiness> {
    // A short wait makes the check answer quickly when another connection holds the file. The
    // earlier value was noted before the transaction began and is put back below.
    auto lower = tx.statement([](SqliteSession& s) { s.execute("pragma busy_timeout = 250;"); });
    co_await lower;
    // C++ does not allow co_await inside a catch block, so the error is stored here, the timeout
    // is restored on both paths, and the error is rethrown afterwards.
    std::exception_ptr failure;
    TrackerDatabaseReadiness readiness;
    try {
      auto reading = tx.statement([](SqliteSession& s) { return storedVersion(s); });
      int64_t version = co_await reading;
      if (version != kVersion) throw TrackerDatabaseReadinessException("schema_version_mismatch", version);
      // The random part keeps the probe from overwriting a stored statistic or the probe of
      // another check.
      std::string key = std::string(kHealthProbePrefix) + platform::uuidV4();
      auto writing = tx.setTrackerStatInt(key, 1);
      co_await writing;
      auto readingBack = tx.getTrackerStatInt(key, -1);
      // -1 stands for a row that was not found, so just the value written above passes.
      if (co_await readingBack != 1) throw TrackerDatabaseReadinessException("write_probe_readback_failed", version);
      auto deleting = tx.statement([key](SqliteSession& s) {
        s.execute("DELETE FROM \"tracker_stats\" WHERE \"key\" = ?", {key});
        return s.changes();
      });
      if (co_await deleting != 1) throw TrackerDatabaseReadinessException("write_probe_cleanup_failed", version);
      readiness.userVersion = version;
    } catch (...) {
      failure = std::current_exception();
    }
    try {
      auto restore = tx.statement([restoreMs](SqliteSession& s) {
        s.execute("pragma busy_timeout = " + std::to_string(restoreMs) + ";");
      });
      co_await restore;
    } catch (...) {
      // Left at 250 ms; not reported.
    }
    // Rethrown inside the transaction's function, so that the transaction ends as failed and not
    // as completed.
    if (failure) std::rethrow_exception(failure);
    co_return readiness;
  });
}

runtime::Future<void> TrackerDatabase::clearAllTables() {
  return transaction([](TrackerTransaction& tx) {
    return tx.statement([](SqliteSession& s) {
      // The names are listed by hand, so a new table has to be added here or its rows will survive
      // a clear. One transaction around the loop means that the tables are emptied together or not
      // at all.
      for (const char* table : {"prayer_habits", "ramadan_missed_fasts", "sunnah_fast_days", "menstruation_periods",
                                "menstruation_prayer_overrides", "tracker_stats", "visited_countries"}) {
        s.execute("DELETE FROM " + trackerSqlId(table));
      }
      // A missing table fails when the statement is prepared, which leaves the transaction open,
      // so the deletions above can still be committed.
      try {
        s.execute("DELETE FROM sqlite_sequence WHERE name NOT LIKE \"sqlite_%\"");
      } catch (...) {
        // No table numbers its rows automatically, so the file has no sqlite_sequence.
      }
    });
  });
}

runtime::Future<void> TrackerDatabase::close() {
  // The local copy lives in the coroutine's frame and keeps the connection alive until the close
  // is done, even if this object is destroyed while it waits.
  auto connection = connection_;
  auto closing = connection->close();
  co_await closing;
}

// Drops the slot's reference without awaiting a close, and clears the fault so that it does not
// carry over into the next test.
void TrackerDatabase::resetForTesting() {
  instanceSlot().reset();
  migrationFault() = nullptr;
}

// Must be called before the database is opened, since the hook is consulted during the schema
// work. It receives the step's name, such as "create" or "write_user_version"; an empty function
// switches it off.
void TrackerDatabase::setMigrationFaultForTesting(MigrationFault fault) { migrationFault() = std::move(fault); }

}  // namespace tessarin
