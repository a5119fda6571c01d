/*
 * Builds the two diagnostics sections by reading the tracker repository and reducing what it
 * returns to counts. Both logs share one storage block, taken from the feature flags, the session
 * health and the repository's statistics. The block is built after the reads, so the statistics
 * are those at that moment. The adapters create a service for one report and pass on its result or
 * its failure.
 */
#include "tessarin/services/tracker_diagnostics_service.h"

#include "core/json.h"
#include "platform/intl.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/tracker_storage_feature_flag.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/repositories/tracker_sqlite_session_health.h"
#include "tessarin/utils/day_key_helper.h"

namespace tessarin {

TrackerDiagnosticsService::TrackerDiagnosticsService(DualWriteTrackerRepository* repository)
    : repository_(repository) {}

DualWriteTrackerRepository& TrackerDiagnosticsService::repo() const {
  // The provider is asked at each use and not in the constructor, so a service without its own
  // repository follows a replaced instance.
  return repository_ ? *repository_ : TrackerRepositoryProvider::instance();
}

core::Json TrackerDiagnosticsService::buildStorageContext() const {
  // This is the effective read choice, not the bare switch: the session health has a say, so the
  // flag can be on while the result is false. Source name and boolean below come from this one
  // value and cannot disagree.
  bool sqliteReads = TrackerStorageFeatureFlag(&TrackerSqliteSessionHealth::instance()).useSqliteReads();
  core::Json j = core::Json::object();
  j["primary_read_source"] = sqliteReads ? "sqlite" : "local_store";
  j["dual_writes_enabled"] = FeatureFlagManager::isEnabled(FeatureFlag::trackerDualWrites);
  j["shadow_queries_enabled"] = FeatureFlagManager::isEnabled(FeatureFlag::trackerShadowQueries);
  j["sqlite_reads_enabled"] = sqliteReads;
  j["runtime_statistics"] = repo().getReadStatistics();
  return j;
}

runtime::Future<core::Json> TrackerDiagnosticsService::buildTrackerLog(core::DateTime generatedAt) {
  core::DateTime end = localMidnightOf(generatedAt);
  // Both ends belong to the window, hence the minus one: 30 days ending on 31 March start on 2
  // March. Counting calendar days keeps the start at a midnight when the clocks change in between.
  core::DateTime start = subtractCalendarDays(end, kAggregationWindowDays - 1);
  auto reading = repo().getPrayerStatusesForDateRange(start, end);
  auto statuses = co_await reading;
  // The range read gives every day all five prayers, so only statuses other than 0 say that
  // something was stored.
  int64_t activeDays = 0, recorded = 0;
  for (const auto& [day, prayers] : statuses) {
    bool active = false;
    for (const auto& [prayer, status] : prayers) {
      if (status != 0) {
        ++recorded;
        active = true;
      }
    }
    // A day counts once however many of its prayers have a status.
    if (active) ++activeDays;
  }
  core::Json out = core::Json::object();
  out["generated_at"] = generatedAt.toIso8601String();
  out["aggregation_window_days"] = kAggregationWindowDays;
  // Both entry counts come from the same number, the statuses other than 0.
  out["summary"] = {
      {"active_days", activeDays}, {"stored_entries", recorded}, {"recorded_entries", recorded}};
  out["storage"] = buildStorageContext();
  out["privacy"] = {{"individual_dates_included", false},
                    {"prayer_names_included", false},
                    {"menstruation_data_included", false}};
  co_return out;
}

runtime::Future<core::Json> TrackerDiagnosticsService::buildFastingLog(core::DateTime generatedAt) {
  auto missedReading = repo().getMissedFastingDays();
  auto missed = co_await missedReading;
  auto shawwalReading = repo().getShawwalFastingDays();
  auto shawwal = co_await shawwalReading;
  // The conversion uses the calendar date of the report and ignores its time of day: 16 March 2025
  // gives month 9 of 1446, and white days are then read for that month and year alone.
  auto hijri = platform::UmmAlQura::fromGregorian(generatedAt.year(), generatedAt.month(), generatedAt.day());
  auto whiteReading = repo().getWhiteFastingDays(hijri.month, hijri.year);
  auto white = co_await whiteReading;
  int64_t outstanding = 0, madeUp = 0;
  // Each record adds to exactly one of the two counters, so together they equal the number of
  // missed fast records.
  for (const auto& f : missed) (f.isMadeUp ? madeUp : outstanding)++;
  core::Json out = core::Json::object();
  out["generated_at"] = generatedAt.toIso8601String();
  out["summary"] = {{"missed_fast_records", int64_t(missed.size())},
                    {"outstanding_missed_fasts", outstanding},
                    {"made_up_fast_records", madeUp},
                    {"shawwal_fast_records", int64_t(shawwal.size())},
                    {"current_hijri_month_white_day_records", int64_t(white.size())}};
  out["storage"] = buildStorageContext();
  out["privacy"] = {
      {"individual_dates_included", false}, {"reasons_included", false}, {"record_ids_included", false}};
  co_return out;
}

runtime::Future<core::Json> TrackerDiagnosticsAdapter::collect(const SupportDiagnosticsContext& context) {
  // The service lives in this coroutine's frame, so it outlasts the build, which uses it again
  // after its suspensions.
  TrackerDiagnosticsService service;
  auto building = service.buildTrackerLog(context.generatedAt);
  co_return co_await building;
}

runtime::Future<core::Json> FastingDiagnosticsAdapter::collect(const SupportDiagnosticsContext& context) {
  TrackerDiagnosticsService service;
  auto building = service.buildFastingLog(context.generatedAt);
  co_return co_await building;
}

}  // namespace tessarin
