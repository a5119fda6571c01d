/*
 * Copies prayer, fasting and badge records from key-value preferences into SQLite tables, in a
 * fixed list of steps. Each step runs in one database transaction, then has its row counts
 * compared with the preferences, then stores a checkpoint in the preferences, so a later run
 * resumes after the last finished step. A bad record is logged and skipped, while a busy or locked
 * database is rethrown and ends the run. A count mismatch is only logged and reported. The copying
 * and validating halves share the same key filters and kind numbers, so a change to one has to be
 * matched in the other.
 */
#include "tessarin/migrations/migrate_tracker_data_to_sqlite.h"

#include <chrono>
#include <set>
#include <tuple>
#include <utility>

#include "core/json.h"
#include "platform/intl.h"
#include "platform/log.h"
#include "platform/shared_preferences.h"
#include "tessarin/database/sqlite_errors.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/migrations/tracker_habit_keys.h"
#include "tessarin/migrations/tracker_sqlite_migration_state.h"
#include "tessarin/models/fasting_day.h"
#include "tessarin/models/prayer_tracking.h"
#include "tessarin/repositories/sqlite_tracker_repository.h"
#include "tessarin/repositories/tracker_discrepancy_logger.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

using Prefs = platform::SharedPreferences;

// These numbers are written with the copied fasts and used again by validation to fetch rows by
// kind. A changed value would no longer find rows that are already stored.
constexpr int64_t kWhiteDaysKind = 1;
constexpr int64_t kShawwalKind = 2;
// Each copied Sunnah fast gets this status, whatever else its entry holds.
constexpr int64_t kCompletedStatus = 1;

void logMigration(const std::string& message) {
  platform::log(platform::LogLevel::debug, "TrackerMigration", message);
}

const TrackerDiscrepancyLogger& discrepancyLogger() {
  static const TrackerDiscrepancyLogger logger;
  return logger;
}

void report(std::exception_ptr error, const std::string& operation, core::Json context) {
  discrepancyLogger().logMigrationError(context, error, operation, {});
}

// One process-wide slot, created on first use. An empty function means no fault, which is what the
// test in up() relies on.
std::function<void(std::string_view)>& stepFault() {
  static std::function<void(std::string_view)> fault;
  return fault;
}

// A busy or locked database is the step's failure, for the runner's retries: skipping the item
// would commit a step with holes in it.
void rethrowIfBusy(const std::exception_ptr& error) {
  if (isSqliteBusyOrLocked(error)) std::rethrow_exception(error);
}

// A failed item: logged and reported, then the step goes on (a busy database fails the step).
void skipItem(const std::exception_ptr& failure, const std::string& line, const char* operation,
              core::Json context) {
  rethrowIfBusy(failure);
  logMigration(line + describeError(failure));
  report(failure, operation, std::move(context));
}

// Text that is not a number becomes 0, which hijriToGregorianDayKey refuses because parts start at
// 1. An entry with an unreadable month is therefore left out instead of being stored under a
// made-up day.
int64_t intOrZero(const std::string& text) {
  int64_t n;
  return parseInt64(text, n) ? n : 0;
}

// Gives the Gregorian day as a yyyymmdd number, or nothing. A part below 1 returns quietly, while
// a date that makes the conversion throw is logged and reported here, so callers only need to skip
// it.
std::optional<int64_t> hijriToGregorianDayKey(int64_t year, int64_t month, int64_t day) {
  if (year < 1 || month < 1 || day < 1) return std::nullopt;
  try {
    // Checked before the casts to int, because narrowing could turn a nonsense year into a
    // plausible one: 4294968741 would wrap to 1445 in 32 bits.
    if (year > INT32_MAX || month > INT32_MAX || day > INT32_MAX)
      throw std::out_of_range("Hijri date out of range");
    auto g = platform::UmmAlQura::toGregorian(int(year), int(month), int(day));
    // For 2024-03-11 this is 2024 * 10000 + 3 * 100 + 11 = 20240311. Widening the year first keeps
    // the whole sum in 64 bits.
    return int64_t(g.year) * 10000 + g.month * 100 + g.day;
  } catch (...) {
    auto error = std::current_exception();
    std::string date = std::to_string(year) + "/" + std::to_string(month) + "/" + std::to_string(day);
    logMigration("Failed to convert Hijri date " + date + ": " + describeError(error));
    core::Json context = core::Json::object();
    context["hijri_year"] = year;
    context["hijri_month"] = month;
    context["hijri_day"] = day;
    report(error, "convert_hijri_to_gregorian", std::move(context));
    return std::nullopt;
  }
}

// An absent key counts as an empty list, but a value of another type throws. Where the call stands
// decides the damage: outside a try it fails the whole step, inside one it costs a single key.
std::vector<std::string> listOrEmpty(const Prefs& prefs, const std::string& key) {
  return platform::strictValue<std::vector<std::string>>(prefs, key).value_or(std::vector<std::string>{});
}

std::vector<std::string> keysWithPrefix(const Prefs& prefs, std::string_view prefix) {
  std::vector<std::string> out;
  for (const auto& k : prefs.getKeys()) {
    if (k.starts_with(prefix)) out.push_back(k);
  }
  return out;
}

// White days entries are spread over several possible keys that share only this ending, so they
// are found by suffix and the text before it is not interpreted.
std::vector<std::string> whiteDaysKeys(const Prefs& prefs) {
  std::vector<std::string> out;
  for (const auto& k : prefs.getKeys()) {
    if (k.ends_with("-white_fasting_days")) out.push_back(k);
  }
  return out;
}

// Shuts out names containing "modal", so a "badge_modal_shown_" key lands only in the modal group.
// Without that test it would be copied twice and counted twice by validation.
bool isBadgeKey(const std::string& k) {
  return k.starts_with("badge_") && k.find("modal") == std::string::npos;
}

SunnahFastingDay decodeSunnah(const std::string& entry) {
  return SunnahFastingDay::fromMap(core::Json::parse(entry));
}

// One Sunnah fast entry into the table; false when its Hijri date gives no day.
runtime::Future<bool> addSunnahEntry(TrackerDatabaseAccess& db, const std::string& entry, int64_t kind) {
  // Broken JSON throws from here and is handled by the calling step as a failed item. A false
  // result is not a failure: the caller just does not count the entry.
  auto day = decodeSunnah(entry);
  int64_t y = intOrZero(day.year), m = intOrZero(day.month), d = intOrZero(day.day);
  auto dayKey = hijriToGregorianDayKey(y, m, d);
  if (!dayKey) co_return false;
  // The Hijri parts go in as day, month, year, the reverse of the conversion call above. All are
  // int64_t, so a swapped pair would still compile.
  auto adding = db.addSunnahFast(*dayKey, d, m, y, kind, kCompletedStatus, day.id);
  co_await adding;
  co_return true;
}

// Distinct Hijri dates of the entries that decode and convert.
void collectSunnahDates(const std::vector<std::string>& entries,
                        std::set<std::tuple<int64_t, int64_t, int64_t>>& into) {
  // Builds the expected row count for validation. The set makes two entries with the same Hijri
  // date count once, and entries that do not decode are passed over silently because the copying
  // step has already reported them.
  for (const auto& entry : entries) {
    try {
      auto day = decodeSunnah(entry);
      int64_t y = intOrZero(day.year), m = intOrZero(day.month), d = intOrZero(day.day);
      // This is the repository's conversion, not the local one used while copying. Both have to
      // accept the same dates, or the expected and actual counts drift apart.
      if (SqliteTrackerRepository::hijriToGregorianDayKey(y, m, d)) into.insert({y, m, d});
    } catch (...) {
    }
  }
}

// Turns a write that answers false into an exception. For the checkpoint that ends the run; for a
// backfilled habit key it marks just that prayer as failed.
runtime::Future<void> requireWritten(runtime::Future<bool> write, const std::string& key) {
  bool ok = co_await write;
  if (!ok) throw std::runtime_error("could not write " + key);
}

std::string listText(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
  return out + "]";
}

core::Json countsJson(const CountMap& counts) {
  core::Json j = core::Json::object();
  for (const auto& [k, v] : counts) j[k] = v;
  return j;
}

}  // namespace

// Keeps the order in which the counts were added, for example "{prayer_habits: 120, missed_fasts:
// 4}". An empty map gives "{}".
std::string countMapText(const CountMap& counts) {
  std::string out = "{";
  for (size_t i = 0; i < counts.size(); ++i) {
    out += (i ? ", " : "") + counts[i].first + ": " + std::to_string(counts[i].second);
  }
  return out + "}";
}

// The base class is constructed first, so the full text is built from the parameters before they
// are moved into the members.
MigrationValidationException::MigrationValidationException(std::string message, CountMap expected,
                                                           CountMap actual)
    : std::runtime_error("MigrationValidationException: " + message +
                         "\nExpected: " + countMapText(expected) + "\nActual: " + countMapText(actual)),
      message_(std::move(message)),
      expected_(std::move(expected)),
      actual_(std::move(actual)) {}

// Each row holds the domain, the checkpoint text and the label for the log. Row order must match
// stepFns in up(), and the domain must be one that validateMigration knows. Checkpoint texts are
// stored in the preferences: renaming one makes a saved value unknown, and stepsToRun then runs
// nothing.
const std::vector<MigrateTrackerDataToSqlite::Step>& MigrateTrackerDataToSqlite::steps() {
  static const std::vector<Step> all{
      {"prayer_habits", "prayer_habits_done", "Prayer habits"},
      {"missed_fasts", "missed_fasts_done", "Missed fasts"},
      {"shawwal_fasts", "shawwal_fasts_done", "Shawwal fasts"},
      {"white_days_fasts", "white_days_fasts_done", "White days fasts"},
      {"excused_prayers", "menstruation_done", "Menstruation"},
      {"tracker_stats", "tracker_stats_done", "Tracker stats"},
  };
  return all;
}

// Returns the indexes of the steps still to do. No checkpoint, or "not_started", gives all six;
// "missed_fasts_done" matches index 1, so 2 to 5 remain.
std::vector<size_t> MigrateTrackerDataToSqlite::stepsToRun(const std::optional<std::string>& checkpoint) {
  size_t first = 0;
  if (checkpoint && *checkpoint != "not_started") {
    // Starts from "nothing left". The loop below leaves out the last step, so its checkpoint and
    // any unrecognised text both keep this value and no step runs.
    first = steps().size();
    for (size_t i = 0; i + 1 < steps().size(); ++i) {
      if (*checkpoint == steps()[i].checkpoint) first = i + 1;
    }
  }
  std::vector<size_t> out;
  for (size_t i = first; i < steps().size(); ++i) out.push_back(i);
  return out;
}

// The fault stays set for later runs in the same process until it is replaced; passing an empty
// function removes it.
void MigrateTrackerDataToSqlite::setStepFaultForTesting(std::function<void(std::string_view)> fault) {
  stepFault() = std::move(fault);
}

// Runs the remaining steps one after another. An exception from a step or from writing its
// checkpoint leaves the method at once, and the checkpoints of earlier steps stay in place for the
// next run.
runtime::Future<void> MigrateTrackerDataToSqlite::up() const {
  auto started = std::chrono::steady_clock::now();
  auto& prefs = platform::SharedPrefs::instance();
  auto db = TrackerDatabase::instance();
  // A value that is not a text fails the run here.
  std::optional<std::string> checkpoint =
      platform::strictValue<std::string>(prefs, TrackerSqliteMigrationState::kCheckpointKey);
  logMigration("Migration checkpoint: " + checkpoint.value_or("null"));
  using StepFn = runtime::Future<int64_t> (*)(Prefs&, TrackerDatabaseAccess&);
  // Indexed with the same number as steps(), so entry i here has to be the function for row i
  // there. A reordering in one place only would store a checkpoint for data that was not copied.
  static const StepFn stepFns[] = {migratePrayerHabits,   migrateMissedFasts,  migrateShawwalFasts,
                                   migrateWhiteDaysFasts, migrateMenstruation, migrateTrackerStats};
  CountMap counts;
  std::vector<std::string> checked;
  for (size_t i : stepsToRun(checkpoint)) {
    const Step& step = steps()[i];
    StepFn fn = stepFns[i];
    std::string domain = step.domain;
    // This lambda is a coroutine, and its captures live in the closure object, not in the
    // coroutine frame. The closure must stay alive until the body has finished, since domain is
    // read after a suspension.
    auto running = db->transaction([fn, domain](TrackerTransaction& tx) -> runtime::Future<int64_t> {
      auto& store = platform::SharedPrefs::instance();
      auto migrating = fn(store, tx);
      int64_t written = co_await migrating;
      // Called after the step's writes but still inside the transaction body, so a fault that
      // throws fails the transaction and not just one item.
      if (auto& fault = stepFault()) fault(domain);
      co_return written;
    });
    int64_t written = co_await running;
    counts.emplace_back(domain, written);
    // The list grows with each step, so validation also looks again at domains copied earlier in
    // this run. Domains finished in a previous run are not added.
    checked.push_back(domain);
    auto validating = validateMigration(prefs, *db, checked);
    // The result only picks the log text. A mismatch does not hold back the checkpoint.
    bool ok = co_await validating;
    logMigration(std::string(step.label) + (ok ? " validation passed" : " validation mismatch (non-fatal)"));
    // Written only after the transaction has finished. If the process stops in between, the step
    // runs again, so its writes have to cope with rows that are already there; the opposite order
    // could skip data that was never copied.
    auto writing = requireWritten(prefs.setString(TrackerSqliteMigrationState::kCheckpointKey, step.checkpoint),
                           TrackerSqliteMigrationState::kCheckpointKey);
    co_await writing;
  }
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                .count();
  logMigration("Records migrated: " + countMapText(counts));
  logMigration("Migration copy finished in " + std::to_string(ms) +
      "ms; content validation is deferred until after first frame");
}

runtime::Future<int64_t> MigrateTrackerDataToSqlite::migratePrayerHabits(Prefs& prefs,
                                                                         TrackerDatabaseAccess& db) {
  // A key has five comma-separated parts: "habit", year, month, day and prayer name. One starting
  // "habit,2024,3,11," is stored under day 20240311. Keys that do not fit are logged and passed
  // over.
  auto keys = keysWithPrefix(prefs, "habit,");
  logMigration("=== Starting Prayer Habits Migration ===");
  logMigration("Found " + std::to_string(keys.size()) + " habit keys in LocalStore");
  int64_t count = 0;
  for (const auto& key : keys) {
    logMigration("Processing key: " + key);
    auto parts = splitAt(key, ',');
    if (parts.size() != 5) {
      logMigration("  ❌ SKIP: Invalid format (expected 5 parts, got " + std::to_string(parts.size()) + ")");
      continue;
    }
    int64_t y, m, d;
    bool oy = parseInt64(parts[1], y), om = parseInt64(parts[2], m), od = parseInt64(parts[3], d);
    if (!oy || !om || !od) {
      auto t = [](bool ok, int64_t v) { return ok ? std::to_string(v) : std::string("null"); };
      logMigration("  ❌ SKIP: Invalid date components (year=" + t(oy, y) + ", month=" + t(om, m) +
          ", day=" + t(od, d) + ")");
      continue;
    }
    logMigration("  ✓ Parsed date: " + std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d));
    auto prayer = parseTrackerPrayerName(parts[4]);
    if (!prayer) {
      logMigration("  ❌ SKIP: Invalid prayer name: \"" + parts[4] + "\"");
      continue;
    }
    logMigration("  ✓ Parsed prayer: " + toString(prayerNameFromInt(*prayer)));
    std::exception_ptr failure;
    try {
      // A value of the wrong type throws and fails this key alone, while a missing one is copied
      // as status 0.
      int64_t status = platform::strictValue<int64_t>(prefs, key).value_or(0);
      logMigration("  ✓ Status: " + std::to_string(status));
      auto writing = db.upsertPrayerHabit(y * 10000 + m * 100 + d, *prayer, status, toInt(PrayerSource::ui));
      co_await writing;
      ++count;
      logMigration("  ✅ SUCCESS: Migrated to SQLite (total: " + std::to_string(count) + ")");
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      rethrowIfBusy(failure);
      logMigration("  ❌ FAILED: " + describeError(failure));
      logMigration("Failed to migrate prayer habit key: " + key + " - " + describeError(failure));
      core::Json context = core::Json::object();
      context["key"] = key;
      context["domain"] = "prayer_habits";
      report(failure, "migrate_prayer_habit", std::move(context));
    }
  }
  logMigration("=== Prayer Habits Migration Complete ===");
  logMigration("Successfully migrated: " + std::to_string(count));
  // Everything not copied is included, so badly formed keys count here as well as failed writes:
  // 120 keys with 117 copied logs 3.
  logMigration("Failed: " + std::to_string(int64_t(keys.size()) - count));
  co_return count;
}

runtime::Future<int64_t> MigrateTrackerDataToSqlite::migrateMissedFasts(Prefs& prefs,
                                                                        TrackerDatabaseAccess& db) {
  int64_t count = 0;
  // The list is read outside the per-entry try, so a value of the wrong type fails the whole step,
  // while one broken entry is merely skipped.
  for (const auto& entry : listOrEmpty(prefs, "missed_fasting_days")) {
    std::exception_ptr failure;
    try {
      FastingDay fast = FastingDay::fromMap(core::Json::parse(entry));
      int64_t missed = DayKeyHelper::fromDate(fast.date);
      // An exact made-up date wins. With only the flag set, the missed day itself is used: a fast
      // missed on 20240311 gets made-up day 20240311. With neither, the value stays empty and the
      // fast is still owed.
      std::optional<int64_t> madeUp;
      if (fast.dateTimeMadeUp) {
        madeUp = DayKeyHelper::fromDate(*fast.dateTimeMadeUp);
      } else if (fast.isMadeUp) {
        madeUp = missed;
      }
      std::optional<std::string> reason;
      // An empty reason is passed on as no value instead of as empty text.
      if (!fast.reason.empty()) reason = fast.reason;
      // The fast keeps its id: updates and removals by id must find the copied row.
      auto adding = db.addMissedFast(missed, madeUp, reason, fast.id);
      co_await adding;
      ++count;
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      skipItem(failure, "Failed to migrate missed fasting day: ", "migrate_missed_fast",
               {{"json_str", entry}, {"domain", "missed_fasts"}});
    }
  }
  co_return count;
}

runtime::Future<int64_t> MigrateTrackerDataToSqlite::migrateShawwalFasts(Prefs& prefs,
                                                                         TrackerDatabaseAccess& db) {
  int64_t count = 0;
  for (const auto& entry : listOrEmpty(prefs, "shawwal_fasting_days")) {
    std::exception_ptr failure;
    try {
      auto adding = addSunnahEntry(db, entry, kShawwalKind);
      // False means the Hijri date gave no day. The entry is then left out of the count without
      // going through skipItem.
      if (co_await adding) ++count;
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      skipItem(failure, "Failed to migrate Shawwal fasting day: ", "migrate_shawwal_fast",
               {{"json_str", entry}, {"domain", "shawwal_fasts"}});
    }
  }
  co_return count;
}

runtime::Future<int64_t> MigrateTrackerDataToSqlite::migrateWhiteDaysFasts(Prefs& prefs,
                                                                           TrackerDatabaseAccess& db) {
  int64_t count = 0;
  for (const auto& key : whiteDaysKeys(prefs)) {
    std::vector<std::string> entries;
    // Unlike the other fast lists, a wrong type here costs only its own key and the remaining keys
    // are still read. No busy check is needed, as this block reads preferences and does not touch
    // the database.
    try {
      entries = listOrEmpty(prefs, key);
    } catch (...) {
      auto error = std::current_exception();
      logMigration("Failed to process white days key: " + key + " - " + describeError(error));
      core::Json context = core::Json::object();
      context["key"] = key;
      context["domain"] = "white_days_fasts";
      report(error, "migrate_white_days_key", std::move(context));
      continue;
    }
    for (const auto& entry : entries) {
      std::exception_ptr failure;
      try {
        auto adding = addSunnahEntry(db, entry, kWhiteDaysKind);
        if (co_await adding) ++count;
      } catch (...) {
        failure = std::current_exception();
      }
      if (failure) {
        skipItem(failure, "Failed to migrate White Days fasting day: ", "migrate_white_days_fast",
                 {{"key", key}, {"json_str", entry}, {"domain", "white_days_fasts"}});
      }
    }
  }
  co_return count;
}

runtime::Future<int64_t> MigrateTrackerDataToSqlite::migrateMenstruation(Prefs& prefs,
                                                                         TrackerDatabaseAccess& db) {
  // The vector keeps the order in which slots first appear, while the set rejects repeats, so each
  // slot is written once.
  std::vector<TrackerSlot> selected;
  std::set<TrackerSlot> seen;
  // A wrong type under either list fails the step.
  std::string selectedText = prefs.getString("selectedMenstruationPrayers").value_or("");
  if (!selectedText.empty()) {
    int64_t parsed = 0;
    // Pieces that are not habit keys are dropped. The logged number counts repeats: two equal keys
    // and one other give 3 parsed but 2 selected.
    for (const auto& piece : splitAt(selectedText, '|')) {
      if (piece.empty()) continue;
      auto entry = parseTrackerHabitKey(piece);
      if (!entry) continue;
      ++parsed;
      if (seen.insert(*entry).second) selected.push_back(*entry);
    }
    logMigration("Added " + std::to_string(parsed) + " manually selected prayers");
  }
  std::string deselectedText = prefs.getString("deselectedMenstruationPrayers").value_or("");
  if (!deselectedText.empty()) {
    std::set<TrackerSlot> deselected;
    for (const auto& piece : splitAt(deselectedText, '|')) {
      if (piece.empty()) continue;
      if (auto entry = parseTrackerHabitKey(piece)) deselected.insert(*entry);
    }
    size_t before = selected.size();
    // Runs after the whole selection has been read, so a slot present in both lists ends up not
    // excused.
    std::erase_if(selected, [&](const TrackerSlot& e) { return deselected.count(e) > 0; });
    logMigration("Removed " + std::to_string(before - selected.size()) + " deselected prayers");
  }
  int64_t count = 0;
  for (const auto& e : selected) {
    std::exception_ptr failure;
    try {
      auto writing = db.upsertPrayerHabit(e.dayKey, e.prayerIndex, kStatusExcused, toInt(PrayerSource::ui));
      co_await writing;
      // Takes the day key apart again: 20240311 / 10000 is 2024, 311 / 100 is 3 and 20240311 % 100
      // is 11.
      std::string key = habitKey(e.dayKey / 10000, (e.dayKey % 10000) / 100, e.dayKey % 100,
                                 toKeyString(prayerNameFromInt(e.prayerIndex)));
      // Puts the same status under the habit key, because validation works out its expected habit
      // and excused counts from those keys. Without it, a selected prayer that had no key would
      // show up as a mismatch. The database transaction does not cover this write, so it remains
      // if the step fails later.
      auto backfill = requireWritten(prefs.setInt(key, kStatusExcused), key);
      co_await backfill;
      ++count;
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      rethrowIfBusy(failure);
      logMigration("Failed to migrate excused prayer: " + std::to_string(e.dayKey) + "/" +
          std::to_string(e.prayerIndex) + " - " + describeError(failure));
      core::Json context = core::Json::object();
      context["day_key"] = e.dayKey;
      context["prayer_index"] = e.prayerIndex;
      context["domain"] = "menstruation";
      report(failure, "migrate_excused_prayer", std::move(context));
    }
  }
  logMigration("Migrated " + std::to_string(count) +
      " excused prayers for menstruation (including LocalStore backfill)");
  co_return count;
}

runtime::Future<int64_t> MigrateTrackerDataToSqlite::migrateTrackerStats(Prefs& prefs,
                                                                         TrackerDatabaseAccess& db) {
  int64_t count = 0;
  // Captures by reference, and its key parameters are references too, so each call has to be
  // awaited at once while the locals and temporaries are still alive.
  auto migrateBool = [&](const std::string& key, const std::string& statKey) -> runtime::Future<void> {
    std::exception_ptr failure;
    try {
      bool value = platform::strictValue<bool>(prefs, key).value_or(false);
      auto writing = db.setTrackerStatBool(statKey, value);
      co_await writing;
      ++count;
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      // Other failures are logged but not sent through report(), which differs from the steps
      // above.
      rethrowIfBusy(failure);
      logMigration("Skipped tracker-stat key \"" + key + "\": " + describeError(failure));
    }
  };
  // Badge and modal flags keep their preference key as the stat key. Of the three single values
  // below, two are stored under a different name.
  std::vector<std::string> badges, modals;
  for (const auto& k : prefs.getKeys()) {
    if (isBadgeKey(k)) badges.push_back(k);
    if (k.starts_with("badge_modal_shown_")) modals.push_back(k);
  }
  for (const auto& k : badges) co_await migrateBool(k, k);
  for (const auto& k : modals) co_await migrateBool(k, k);
  // The presence test matters: without it an absent preference would still produce a row with 0,
  // and validation expects rows only for keys that exist.
  if (prefs.containsKey("feedbackPrayerDayStreak")) {
    std::exception_ptr failure;
    try {
      auto writing = db.setTrackerStatInt("feedback_prayer_day_streak",
                                          platform::strictValue<int64_t>(prefs, "feedbackPrayerDayStreak").value_or(0));
      co_await writing;
      ++count;
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      rethrowIfBusy(failure);
      logMigration("Skipped tracker-stat key \"feedbackPrayerDayStreak\": " + describeError(failure));
    }
  }
  if (prefs.containsKey("feedbackModalShown"))
    co_await migrateBool("feedbackModalShown", "feedback_modal_shown");
  if (prefs.containsKey("isMenstruating")) co_await migrateBool("isMenstruating", "isMenstruating");
  co_return count;
}

// Compares what the preferences should have produced with the rows in the tables, for the given
// domains. False covers both a mismatch and an error during the check. The list is taken by value,
// so the coroutine keeps its own copy across suspensions.
runtime::Future<bool> MigrateTrackerDataToSqlite::validateMigration(Prefs& prefs, TrackerDatabaseAccess& db,
                                                                    std::vector<std::string> domains) {
  logMigration("Starting migration validation for domains: " + listText(domains) + "...");
  try {
    auto wants = [&](const char* d) { return std::find(domains.begin(), domains.end(), d) != domains.end(); };
    CountMap expected, actual;
    std::vector<std::string> lines;
    // Both counts are recorded even when they agree, so a report shows the full picture; a text
    // line is added only for a difference.
    auto check = [&](const char* domain, const char* what, int64_t e, int64_t a) {
      expected.emplace_back(domain, e);
      actual.emplace_back(domain, a);
      if (e != a)
        lines.push_back(std::string(what) + " mismatch: expected " + std::to_string(e) + ", got " +
                        std::to_string(a));
    };
    if (wants("prayer_habits")) {
      int64_t e = 0;
      for (const auto& k : keysWithPrefix(prefs, "habit,")) e += parseTrackerHabitKey(k) ? 1 : 0;
      auto counting = db.getPrayerHabitsCount();
      check("prayer_habits", "Prayer habits", e, co_await counting);
    }
    if (wants("missed_fasts")) {
      // Expects one row per missed day, so two entries for the same date count once. Day keys
      // below 1 and entries that do not decode are not expected in the table.
      std::set<int64_t> days;
      for (const auto& entry : listOrEmpty(prefs, "missed_fasting_days")) {
        try {
          int64_t key = DayKeyHelper::fromDate(FastingDay::fromMap(core::Json::parse(entry)).date);
          if (key >= 1) days.insert(key);
        } catch (...) {
        }
      }
      auto rows = db.getAllMissedFasts();
      check("missed_fasts", "Missed fasts", int64_t(days.size()), int64_t((co_await rows).size()));
    }
    if (wants("shawwal_fasts")) {
      std::set<std::tuple<int64_t, int64_t, int64_t>> dates;
      collectSunnahDates(listOrEmpty(prefs, "shawwal_fasting_days"), dates);
      auto rows = db.getSunnahFastsByKind(kShawwalKind);
      check("shawwal_fasts", "Shawwal fasts", int64_t(dates.size()), int64_t((co_await rows).size()));
    }
    if (wants("white_days_fasts")) {
      // One set serves all the white days keys, so a date listed under two of them is expected
      // only once.
      std::set<std::tuple<int64_t, int64_t, int64_t>> dates;
      for (const auto& key : whiteDaysKeys(prefs)) {
        std::vector<std::string> entries;
        try {
          entries = listOrEmpty(prefs, key);
        } catch (...) {
          continue;
        }
        collectSunnahDates(entries, dates);
      }
      auto rows = db.getSunnahFastsByKind(kWhiteDaysKind);
      check("white_days_fasts", "White days fasts", int64_t(dates.size()), int64_t((co_await rows).size()));
    }
    if (wants("excused_prayers")) {
      // Counts every habit key with the excused status, including those that did not come from the
      // selection lists, because the table query by status does not tell them apart either.
      int64_t e = 0;
      for (const auto& k : keysWithPrefix(prefs, "habit,")) {
        if (parseTrackerHabitKey(k) && prefs.getInt(k).value_or(0) == kStatusExcused) ++e;
      }
      auto counting = db.getPrayerHabitsCountByStatus(kStatusExcused);
      check("excused_prayers", "Excused prayers", e, co_await counting);
    }
    if (wants("tracker_stats")) {
      // Expects one row per preference that is present and compares that with the whole stats
      // table, so a row from any other source would also show as a mismatch.
      int64_t e = 0;
      for (const auto& k : prefs.getKeys()) {
        if (isBadgeKey(k)) ++e;
        if (k.starts_with("badge_modal_shown_")) ++e;
      }
      for (const char* k : {"feedbackPrayerDayStreak", "feedbackModalShown", "isMenstruating"}) {
        if (prefs.containsKey(k)) ++e;
      }
      auto rows = db.getAllTrackerStats();
      check("tracker_stats", "Tracker stats", e, int64_t((co_await rows).size()));
    }
    if (!lines.empty()) {
      std::string message;
      for (size_t i = 0; i < lines.size(); ++i) message += (i ? "\n" : "") + lines[i];
      logMigration("Migration validation mismatch (non-fatal):\n" + message);
      core::Json context = core::Json::object();
      context["expected_counts"] = countsJson(expected);
      context["actual_counts"] = countsJson(actual);
      context["errors"] = lines;
      // The exception is created only to carry the message and both count maps into the report; it
      // is not thrown to the caller.
      report(std::make_exception_ptr(MigrationValidationException(message, expected, actual)),
             "validate_migration", std::move(context));
      co_return false;
    }
    logMigration("Migration validation passed successfully");
    logMigration("Validated counts: " + countMapText(actual));
    co_return true;
  } catch (...) {
    // A busy database ends up here as well and is not rethrown. The step's transaction is already
    // over by now, so up() logs the false result and goes on to store the checkpoint.
    auto error = std::current_exception();
    logMigration("Unexpected error during validation (non-fatal): " + describeError(error));
    report(error, "validate_migration_unexpected", core::Json::object());
  }
  co_return false;
}

}  // namespace tessarin
