/*
 * Clears the tracker's stored state in steps so that its migration can run again. Both resets
 * start with the database tables and finish by re-arming the migration; only the full one also
 * removes the preference keys picked by the key test and resets the storage flags. The steps are
 * awaited one after another, so a failure stops the rest and leaves the finished steps in effect.
 * Failures inside either reset end up as a log line and a false result, while the key removal on
 * its own logs and rethrows.
 */
#include "tessarin/utils/tracker_migration_reset.h"

#include <stdexcept>

#include "platform/shared_preferences.h"
#include "tessarin/backend/managers/tracker_storage_feature_flag.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/migrations/migration_handler.h"
#include "tessarin/repositories/tracker_sqlite_session_health.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

constexpr const char* kCategory = "🗄️ [TRACKER_MIGRATION]";

// Call this only from inside a catch block: it reads the exception being handled through
// std::current_exception(), and outside a handler that is null and the line would end in "unknown
// error".
void logFailure(const std::string& what) {
  ZandrelLogger::error(what + describeError(std::current_exception()), ZandrelLogger::kErrorCategory,
                       std::string());
}

}  // namespace

bool TrackerMigrationReset::isTrackerKey(const std::string& key) {
  static const char* const exact[] = {"missed_fasting_days",
                                      "missed_fasting_days_counter",
                                      "shawwal_fasting_days",
                                      "menstruationDates",
                                      "selectedMenstruationPrayers",
                                      "deselectedMenstruationPrayers",
                                      "isMenstruating",
                                      "shownMenstruationInfoModalDate",
                                      "feedbackPrayerDayStreak",
                                      "feedbackModalShown",
                                      "migration_time",
                                      "migration_checkpoint"};
  // These families are matched by their fixed part: "habit,7" matches by prefix, while "habits"
  // lacks the comma, misses the exact list too and is kept.
  if (key.starts_with("habit,") || key.ends_with("-white_fasting_days") || key.starts_with("badge_") ||
      key.starts_with("tracker_stats_")) {
    return true;
  }
  for (const char* k : exact) {
    if (key == k) return true;
  }
  return false;
}

runtime::Future<int64_t> TrackerMigrationReset::deleteTrackerSharedPrefs() {
  try {
    auto& prefs = platform::SharedPrefs::instance();
    int64_t count = 0;
    for (const auto& key : prefs.getKeys()) {
      if (!isTrackerKey(key)) continue;
      auto removing = prefs.remove(key);
      // A remove that answers false is turned into an exception, so the count is returned only
      // when every matching key went. Keys removed before the failure stay removed.
      if (!co_await removing) throw std::runtime_error("could not remove " + key);
      ++count;
    }
    ZandrelLogger::info("Deleted " + std::to_string(count) + " tracker SharedPrefs keys", kCategory);
    co_return count;
  } catch (...) {
    logFailure("Failed to delete tracker SharedPrefs: ");
    throw;
  }
}

runtime::Future<bool> TrackerMigrationReset::fullReset() {
  ZandrelLogger::info("Starting full clean slate reset...", kCategory);
  try {
    auto clearing = TrackerDatabase::instance()->clearAllTables();
    // The tables go first: if clearing them throws, no preference key has been touched yet.
    co_await clearing;
    auto deleting = deleteTrackerSharedPrefs();
    // A failure here has already been logged by deleteTrackerSharedPrefs; its rethrow is what
    // keeps the two steps below from running.
    co_await deleting;
    auto resetting = MigrationHandler::resetTrackerMigrationSentinels(platform::SharedPrefs::instance());
    co_await resetting;
    auto defaults = TrackerStorageFeatureFlag(&TrackerSqliteSessionHealth::instance()).resetToDefaults();
    co_await defaults;
    ZandrelLogger::info("Statistics will be reset on next repository initialization", kCategory);
    ZandrelLogger::info(
        "Full clean slate reset completed. All tracker data cleared, tracker migration will re-run.",
        kCategory);
    co_return true;
  } catch (...) {
    logFailure("Failed to perform full reset: ");
  }
  co_return false;
}

runtime::Future<bool> TrackerMigrationReset::rerunMigration() {
  ZandrelLogger::info("Starting migration re-run reset...", kCategory);
  try {
    auto clearing = TrackerDatabase::instance()->clearAllTables();
    co_await clearing;
    auto resetting = MigrationHandler::resetTrackerMigrationSentinels(platform::SharedPrefs::instance());
    co_await resetting;
    ZandrelLogger::info("Statistics will be reset on next repository initialization", kCategory);
    ZandrelLogger::info(
        "Migration re-run reset completed. SQLite tables cleared, tracker migration will re-run.", kCategory);
    co_return true;
  } catch (...) {
    logFailure("Failed to reset migration for re-run: ");
  }
  co_return false;
}

}  // namespace tessarin
