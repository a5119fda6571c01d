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
constexpr int64_t kWhiteKind = 1, kShawwalKind = 2;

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

std::string joined(const std::vector<std::string>& entries) {
  std::string out;
  for (const auto& e : entries) out += (out.empty() ? "" : "|") + e;
  return out;
}

}  // namespace

runtime::Future<TrackerStoreRestoreOutcome> TrackerStoreRecovery::restore(TrackerDatabaseAccess& db,
                                                                       platform::SharedPreferences& prefs) {
  TrackerStoreRestoreOutcome out;
  std::vector<runtime::Future<bool>> writes;

  for (const auto& r : co_await db.getAllPrayerHabits()) {
    if (r.prayer < 0 || r.prayer > 4) continue;
    writes.push_back(prefs.setInt(habitKey(r.dayKey, r.prayer), r.status));
    ++out.statuses;
  }

  std::vector<std::string> missed;
  for (const auto& r : co_await db.getAllMissedFasts()) missed.push_back(SqliteTrackerRepository::toFastingDay(r).toJson().dump());
  if (!missed.empty()) writes.push_back(prefs.setStringList("missed_fasting_days", missed));
  out.missedFasts = int64_t(missed.size());

  std::vector<std::string> shawwal;
  std::map<std::string, std::vector<std::string>> white;
  for (const auto& r : co_await db.getAllSunnahFasts()) {
    if (r.kind != kWhiteKind && r.kind != kShawwalKind) continue;  // the preference store has no other kind
    SunnahFastingDay day{r.id, std::to_string(r.hijriMonth), std::to_string(r.hijriDay), std::to_string(r.hijriYear),
                         r.kind == kShawwalKind ? "Shawwal" : "White"};
    if (r.kind == kShawwalKind) {
      shawwal.push_back(day.toJson().dump());
    } else {
      white[SharedPrefsTrackerRepository::buildWhiteDaysKey(r.hijriYear, r.hijriMonth)].push_back(day.toJson().dump());
    }
    ++out.sunnahFasts;
  }
  if (!shawwal.empty()) writes.push_back(prefs.setStringList("shawwal_fasting_days", shawwal));
  for (auto& [key, list] : white) writes.push_back(prefs.setStringList(key, list));

  std::vector<std::string> periods;
  for (const auto& r : co_await db.getAllMenstruationPeriods()) {
    // A closed period is a pair of entries; an open one stands alone and must come last.
    if (!r.endDayKey || !r.endPrayer) continue;
    periods.push_back(habitKey(r.startDayKey, r.startPrayer));
    periods.push_back(habitKey(*r.endDayKey, *r.endPrayer));
    ++out.menstruationPeriods;
  }
  for (const auto& r : co_await db.getAllMenstruationPeriods()) {
    if (r.endDayKey && r.endPrayer) continue;
    periods.push_back(habitKey(r.startDayKey, r.startPrayer));
    ++out.menstruationPeriods;
    break;  // the legacy text holds at most one open period
  }
  if (!periods.empty()) writes.push_back(prefs.setString("menstruationDates", joined(periods)));

  std::vector<std::string> selected, deselected;
  for (const auto& r : co_await db.getAllMenstruationOverrides()) {
    if (r.excusedOverride != 1 && r.excusedOverride != -1) continue;
    (r.excusedOverride == 1 ? selected : deselected).push_back(habitKey(r.dayKey, r.prayer));
    ++out.menstruationOverrides;
  }
  if (!selected.empty()) writes.push_back(prefs.setString("selectedMenstruationPrayers", joined(selected)));
  if (!deselected.empty()) writes.push_back(prefs.setString("deselectedMenstruationPrayers", joined(deselected)));

  for (const auto& r : co_await db.getAllTrackerStats()) {
    auto key = statPreferenceKey(r.key);
    if (!key) continue;
    if (r.boolValue) {
      writes.push_back(prefs.setBool(*key, *r.boolValue));
    } else if (r.intValue) {
      writes.push_back(prefs.setInt(*key, *r.intValue));
    } else {
      continue;
    }
    ++out.stats;
  }

  bool stored = true;
  for (auto& w : writes) stored = co_await w && stored;
  if (!stored) throw std::runtime_error("the restored tracker keys could not be written");
  out.restored = true;
  co_return out;
}

runtime::Future<TrackerStoreRestoreOutcome> TrackerStoreRecovery::restorePreferencesAfterSetAside(platform::SharedPreferences& prefs) {
  const auto& aside = prefs.setAsideFile();
  if (!aside) co_return TrackerStoreRestoreOutcome{};
  try {
    std::error_code ec;
    if (!std::filesystem::exists(platform::Paths::documentsDirectory() / std::string(TrackerDatabase::kFileName), ec)) {
      co_return TrackerStoreRestoreOutcome{};
    }
    auto db = TrackerDatabase::instance();
    auto out = co_await restore(*db, prefs);
    ZandrelLogger::warning("Preference store was unreadable and set aside (" + aside->filename().string() +
                               "); restored " + std::to_string(out.statuses) + " prayer statuses, " +
                               std::to_string(out.missedFasts) + " missed fasts, " + std::to_string(out.sunnahFasts) +
                               " sunnah fasts, " + std::to_string(out.menstruationPeriods) +
                               " menstruation periods and " + std::to_string(out.stats) +
                               " tracker flags from the tracker database",
                           kCategory);
    co_return out;
  } catch (...) {
    ZandrelLogger::error("Could not restore the tracker from the tracker database after the preference store was set "
                         "aside: " + describeError(std::current_exception()),
                         kCategory);
  }
  co_return TrackerStoreRestoreOutcome{};
}

runtime::Future<bool> TrackerStoreRecovery::replaceCorruptDatabase(platform::SharedPreferences& prefs) {
  const auto file = platform::Paths::documentsDirectory() / std::string(TrackerDatabase::kFileName);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) co_return false;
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
    auto discarding = TrackerDatabase::discardBrokenInstance();
    co_await discarding;
    // Only this app opens the file, and its connection is closed now.
    auto aside = platform::setAsideUnreadable(file, describeError(failure), "tracker", "database");
    // The journal files belong to the damaged file; a fresh file must not replay them.
    for (const char* suffix : {"-wal", "-shm"}) {
      std::filesystem::path journal = file.string() + suffix;
      if (std::filesystem::exists(journal, ec)) std::filesystem::rename(journal, aside.string() + suffix, ec);
    }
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
  co_return false;
}

}  // namespace tessarin
