/*
 * Rebuilds one tracker store from the other when one is damaged. Towards the preference store,
 * restoredEntries maps database rows to entries without touching any store; restore uses it with
 * an open connection and awaited writes, while the installed hook uses it with a direct read of
 * the database file and returns a dictionary. Towards the database, replaceCorruptDatabase sets
 * the damaged file aside and resets the migration sentinels, so that the migrations copy the
 * preferences again. It therefore has to run before the migrations of the same launch, and the
 * hook has to be installed before the preference file is read.
 */
#include "tessarin/migrations/tracker_store_recovery.h"

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/paths.h"
#include "platform/shared_preferences.h"
#include "platform/atomic_file.h"
#include "platform/defaults_file.h"
#include "platform/log.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/migrations/migration_handler.h"
#include "tessarin/models/fasting_day.h"
#include "tessarin/models/prayer_tracking.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/repositories/sqlite_tracker_repository.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

constexpr const char* kCategory = "🗄️ [TRACKER_MIGRATION]";
constexpr int64_t kWhiteRowKind = 1, kShawwalRowKind = 2;

// One text form serves as the key of a prayer status and as an entry in the menstruation lists, so
// the builder for menstruation entries can make both.
std::string habitKey(int64_t dayKey, int64_t prayer) {
  return SharedPrefsTrackerRepository::buildMenstruationEntry(dayKey, prayer);
}

// The preference keys of the stat rows (the copy maps them the other way).
std::optional<std::string> statPreferenceKey(const std::string& key) {
  if (key.starts_with("badge_")) return key;
  if (key == "feedback_prayer_day_streak") return std::string("feedbackPrayerDayStreak");
  if (key == "feedback_modal_shown") return std::string("feedbackModalShown");
  if (key == "isMenstruating") return key;
  return std::nullopt;
}

// The separator goes before each entry but the first, so "a", "b", "c" become "a|b|c", the form
// the stored menstruation texts are read in.
std::string joined(const std::vector<std::string>& entries) {
  std::string out;
  for (const auto& e : entries) out += (out.empty() ? "" : "|") + e;
  return out;
}

}  // namespace

TrackerStoreRecovery::Restored TrackerStoreRecovery::restoredEntries(const TrackerDatabase::Content& db) {
  Restored r;
  auto& out = r.outcome;
  auto& entries = r.entries;

  for (const auto& row : db.prayerHabits) {
    // The five prayers are numbered 0 to 4; a row outside that range is neither restored nor
    // counted.
    if (row.prayer < 0 || row.prayer > 4) continue;
    entries.emplace_back(habitKey(row.dayKey, row.prayer), row.status);
    ++out.statuses;
  }

  std::vector<std::string> missed;
  for (const auto& row : db.missedFasts) missed.push_back(SqliteTrackerRepository::toFastingDay(row).toJson().dump());
  // An empty domain gives no entry at all instead of an empty list, so restore leaves whatever the
  // store already holds under that key. The lists below follow the same rule.
  if (!missed.empty()) entries.emplace_back("missed_fasting_days", missed);
  out.missedFasts = int64_t(missed.size());

  std::vector<std::string> shawwal;
  // White days are kept in one list per Hijri year and month, Shawwal days in a single list. Two
  // white rows in one month and one in the next give two keys, with lists of two and one, and
  // raise the count by three.
  std::map<std::string, std::vector<std::string>> white;
  for (const auto& row : db.sunnahFasts) {
    if (row.kind != kWhiteRowKind && row.kind != kShawwalRowKind) continue;  // the preference store has no other kind
    SunnahFastingDay day{row.id, std::to_string(row.hijriMonth), std::to_string(row.hijriDay), std::to_string(row.hijriYear),
                         row.kind == kShawwalRowKind ? "Shawwal" : "White"};
    if (row.kind == kShawwalRowKind) {
      shawwal.push_back(day.toJson().dump());
    } else {
      white[SharedPrefsTrackerRepository::buildWhiteDaysKey(row.hijriYear, row.hijriMonth)].push_back(day.toJson().dump());
    }
    ++out.sunnahFasts;
  }
  if (!shawwal.empty()) entries.emplace_back("shawwal_fasting_days", shawwal);
  for (auto& [key, list] : white) entries.emplace_back(key, list);

  std::vector<std::string> periods;
  for (const auto& row : db.menstruationPeriods) {
    // A closed period is a pair of entries; an open one stands alone and must come last.
    if (!row.endDayKey || !row.endPrayer) continue;
    periods.push_back(habitKey(row.startDayKey, row.startPrayer));
    periods.push_back(habitKey(*row.endDayKey, *row.endPrayer));
    ++out.menstruationPeriods;
  }
  // The second pass puts the open period at the end. With A open and B to C closed, a single pass
  // could give A|B|C, which reads as a period from A to B with C open; two passes give B|C|A. A
  // row with just one of its two end fields counts as open here.
  for (const auto& row : db.menstruationPeriods) {
    if (row.endDayKey && row.endPrayer) continue;
    periods.push_back(habitKey(row.startDayKey, row.startPrayer));
    ++out.menstruationPeriods;
    break;  // the legacy text holds at most one open period
  }
  if (!periods.empty()) entries.emplace_back("menstruationDates", joined(periods));

  std::vector<std::string> selected, deselected;
  for (const auto& row : db.menstruationOverrides) {
    // 1 marks a prayer as selected and -1 as deselected; a row with another value carries no
    // choice and is left uncounted.
    if (row.excusedOverride != 1 && row.excusedOverride != -1) continue;
    (row.excusedOverride == 1 ? selected : deselected).push_back(habitKey(row.dayKey, row.prayer));
    ++out.menstruationOverrides;
  }
  if (!selected.empty()) entries.emplace_back("selectedMenstruationPrayers", joined(selected));
  if (!deselected.empty()) entries.emplace_back("deselectedMenstruationPrayers", joined(deselected));

  for (const auto& row : db.trackerStats) {
    auto key = statPreferenceKey(row.key);
    if (!key) continue;
    // The boolean wins when a row holds both values, and the entry keeps its type, because a flag
    // such as isMenstruating is read back with getBool. A row with neither value is not counted.
    if (row.boolValue) {
      entries.emplace_back(*key, *row.boolValue);
    } else if (row.intValue) {
      entries.emplace_back(*key, *row.intValue);
    } else {
      continue;
    }
    ++out.stats;
  }
  // Set even when the database had no rows; the counts tell how much was found.
  out.restored = true;
  return r;
}

runtime::Future<TrackerStoreRestoreOutcome> TrackerStoreRecovery::restore(TrackerDatabaseAccess& db,
                                                                       platform::SharedPreferences& prefs) {
  TrackerDatabase::Content content;
  // The six tables are read before the first write, so a failing read leaves the preference store
  // as it was.
  content.prayerHabits = co_await db.getAllPrayerHabits();
  content.missedFasts = co_await db.getAllMissedFasts();
  content.sunnahFasts = co_await db.getAllSunnahFasts();
  content.menstruationPeriods = co_await db.getAllMenstruationPeriods();
  content.menstruationOverrides = co_await db.getAllMenstruationOverrides();
  content.trackerStats = co_await db.getAllTrackerStats();
  auto restored = restoredEntries(content);
  std::vector<runtime::Future<bool>> writes;
  // The writes are all requested before the first result is awaited. Moving the values out is fine
  // because the outcome returned below is held separately from the entries.
  for (auto& [key, value] : restored.entries) writes.push_back(prefs.set(key, std::move(value)));
  bool stored = true;
  // The await stands on the left of && on purpose: with the operands swapped, the first failed
  // write would short-circuit the rest and leave their results unawaited.
  for (auto& w : writes) stored = co_await w && stored;
  if (!stored) throw std::runtime_error("the restored tracker keys could not be written");
  co_return restored.outcome;
}

void TrackerStoreRecovery::installPreferenceRecovery() {
  // The callback captures nothing, so it can be kept and run long after this function has
  // returned. An empty dictionary means there is nothing to give back.
  platform::DefaultsFile::setSetAsideRecovery(
      [](const std::filesystem::path& file, const std::filesystem::path& aside) -> platform::DefaultsValue::Dictionary {
        platform::DefaultsValue::Dictionary values;
        // With an error code, the file checks below answer false on failure instead of throwing,
        // and a path that cannot be compared is treated as some other store.
        std::error_code ec;
        // The app's own store only; its tracker history is what the database copy can give back.
        if (file.filename() != "standard.json" ||
            !std::filesystem::equivalent(file.parent_path(), platform::Paths::preferencesDirectory(), ec)) {
          return values;
        }
        const auto database = platform::Paths::documentsDirectory() / std::string(TrackerDatabase::kFileName);
        if (!std::filesystem::exists(database, ec)) return values;
        auto restored = restoredEntries(TrackerDatabase::readContentNow(database));
        // The result stands in for the file's content, so keys and values are converted to the
        // file's form, which restore leaves to set(). If two rows map to one key, the later one
        // wins.
        for (const auto& [key, value] : restored.entries) {
          values.insert_or_assign(platform::SharedPreferences::fileKey(key), platform::SharedPreferences::fileValue(value));
        }
        const auto& out = restored.outcome;
        platform::log(platform::LogLevel::warning, kCategory,
                      "Preference store was unreadable and set aside (" + aside.filename().string() + "); restored " +
                          std::to_string(out.statuses) + " prayer statuses, " + std::to_string(out.missedFasts) +
                          " missed fasts, " + std::to_string(out.sunnahFasts) + " sunnah fasts, " +
                          std::to_string(out.menstruationPeriods) + " menstruation periods and " +
                          std::to_string(out.stats) + " tracker flags from the tracker database");
        return values;
      });
}

runtime::Future<bool> TrackerStoreRecovery::replaceCorruptDatabase(platform::SharedPreferences& prefs) {
  const auto file = platform::Paths::documentsDirectory() / std::string(TrackerDatabase::kFileName);
  std::error_code ec;
  // Whatever is there, a link to nothing included.
  auto there = [&ec](const std::filesystem::path& p) {
    // Looks at the link itself without following it. A status that cannot be read has a type other
    // than not_found, so such a path counts as present.
    return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found;
  };
  if (!there(file)) co_return false;
  // A handler cannot contain co_await, so the exception is carried out of it and the replacement
  // runs after the try block.
  std::exception_ptr failure;
  try {
    // The first statement opens the file, and the opening checks its pages.
    auto counting = TrackerDatabase::instance()->getPrayerHabitsCount();
    co_await counting;
    co_return false;
  } catch (const TrackerDatabaseCorruptException&) {
    failure = std::current_exception();
  } catch (...) {
    co_return false;  // not damage: the stores' own fallbacks handle it
  }
  try {
    // The connection has to be closed before the rename; an open one could go on using the moved
    // file and its journals.
    auto discarding = TrackerDatabase::discardBrokenInstance();
    co_await discarding;
    // Only this app opens the file, and its connection is closed now.
    auto aside = platform::setAsideUnreadable(file, describeError(failure), "tracker", "database");
    // The journal files belong to the damaged file; a fresh file must not replay them.
    for (const char* suffix : {"-wal", "-shm"}) {
      std::filesystem::path journal = file.string() + suffix;
      // Each journal takes the new name of its database plus the same suffix, so the set-aside
      // files still belong together.
      if (there(journal)) std::filesystem::rename(journal, aside.string() + suffix, ec);
    }
    // Comes after the file has been moved: if setting it aside throws, the sentinels stay and the
    // migrations are not sent to copy into the damaged file. The reset is awaited so that it is
    // done before the caller sees true.
    auto resetting = MigrationHandler::resetTrackerMigrationSentinels(prefs);
    co_await resetting;
    ZandrelLogger::error("The tracker database was damaged (" + describeError(failure) +
                             "); set aside and rebuilt from the preference store by this launch's migrations",
                         kCategory);
    co_return true;
  } catch (...) {
    ZandrelLogger::error("Could not set the damaged tracker database aside: " + describeError(std::current_exception()),
                         kCategory);
  }
  // Reached only when the replacement failed. The caller also gets false for an absent or readable
  // database, so the logged error is what tells these cases apart.
  co_return false;
}

}  // namespace tessarin
