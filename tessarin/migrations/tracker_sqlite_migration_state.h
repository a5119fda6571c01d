#pragma once
// TrackerSqliteMigrationState: whether the SQL copy of the tracker data has been shown to hold
// the preference store's content, kept in the preference store. SQL reads are eligible exactly
// while isValidated holds. A partial dual write marks the state failed; only reset() leads out
// of a failed state (or of one stuck validating after two attempts).
//
// Keys (a value of another type than the one read counts as absent):
//   "tracker_sqlite_validation_state_v1"              "pending" | "validating" | "validated" | "failed"
//   "tracker_sqlite_validation_version_v1"            1
//   "tracker_sqlite_validation_schema_version_v1"     6
//   "tracker_sqlite_validation_attempt_count_v1"      attempts since the last reset
//   "tracker_sqlite_validation_last_attempt_at_ms_v1" start of the last attempt (epoch ms)
//   "tracker_sqlite_validation_failure_domains_v1"    list of texts
//   "tracker_sqlite_validation_error_sources_v1"      list of texts
//   "tracker_sqlite_validation_pending_events_v1"     the telemetry queue (only removed here)
//
// Every operation awaits its writes in turn; a write the store does not take fails the
// operation with the keys written so far left in place. Static; loop-bound.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/future.h"

namespace platform {
class SharedPreferences;
}

namespace tessarin {

enum class TrackerSqliteValidationState { unknown, pending, validating, validated, failed };
std::string_view name(TrackerSqliteValidationState state);      // "validated"
std::string toString(TrackerSqliteValidationState state);       // "TrackerSqliteValidationState.validated"

class TrackerSqliteMigrationState {
 public:
  static constexpr const char* kStateKey = "tracker_sqlite_validation_state_v1";
  static constexpr const char* kVersionKey = "tracker_sqlite_validation_version_v1";
  static constexpr const char* kSchemaVersionKey = "tracker_sqlite_validation_schema_version_v1";
  static constexpr const char* kAttemptCountKey = "tracker_sqlite_validation_attempt_count_v1";
  static constexpr const char* kLastAttemptAtMsKey = "tracker_sqlite_validation_last_attempt_at_ms_v1";
  static constexpr const char* kFailureDomainsKey = "tracker_sqlite_validation_failure_domains_v1";
  static constexpr const char* kErrorSourcesKey = "tracker_sqlite_validation_error_sources_v1";
  static constexpr const char* kPendingEventsKey = "tracker_sqlite_validation_pending_events_v1";
  static constexpr const char* kCheckpointKey = "migration_checkpoint";
  static constexpr const char* kCheckpointCompleted = "completed";
  static constexpr const char* kCheckpointStatsDone = "tracker_stats_done";
  static constexpr int64_t kValidationVersion = 1;
  static constexpr int64_t kSchemaVersion = 6;
  static constexpr int64_t kMaxAutomaticAttempts = 2;
  static constexpr const char* kPostValidationDualWrite = "post_validation_dual_write";

  static TrackerSqliteValidationState state(const platform::SharedPreferences& prefs);
  static bool isValidated(const platform::SharedPreferences& prefs);
  static bool shouldRunAutomaticValidation(const platform::SharedPreferences& prefs);
  static int64_t attemptCount(const platform::SharedPreferences& prefs);

  // Unknown and not validated: "pending", version 1, schema 6. Any other state stays.
  static runtime::Future<void> markPendingForPostFrameValidation(platform::SharedPreferences& prefs);
  // After a dual write that reached one store only: "failed", a "completed" checkpoint back to
  // "tracker_stats_done", versions, the domain "post_validation_dual_write" and the failing
  // sides ("<operation>.local_store", "<operation>.sqlite"). Nothing when neither side failed.
  static runtime::Future<void> invalidateAfterPartialWrite(std::string operation, platform::SharedPreferences& prefs,
                                                           bool localStoreFailed, bool sqliteFailed);
  // Removes the eight keys, in the order above; the checkpoint stays.
  static runtime::Future<void> reset(platform::SharedPreferences& prefs);

  // The eight keys in order.
  static const std::vector<std::string>& keys();
};

// Fails with "Failed to write <key>" when the store did not take a write.
runtime::Future<void> requirePreferenceWrite(runtime::Future<bool> write, std::string key);

}  // namespace tessarin
