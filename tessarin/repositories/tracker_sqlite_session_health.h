#pragma once
// Whether the SQL tracker store may be used in this process. It starts unchecked, becomes
// healthy through one readiness check (TrackerDatabase::checkReadiness, bounded by 750 ms in
// all, opening and upgrading included), and becomes unhealthy for the rest of the process at the
// first SQL failure any tracker component reports. That first failure also discards the broken
// database connection (the file stays) and, unless the reporter says not to, sends one crash
// report. SQL reads need `healthy`; the preference store stays authoritative otherwise.
//
// One process-wide instance; loop-bound. The state, the check in flight and the failure task
// live in an object that resetForTesting() replaces, so work still running for an earlier test
// writes only to the state it started with.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/duration.h"
#include "core/json_fwd.h"
#include "runtime/future.h"
#include "tessarin/database/tracker_database.h"

namespace tessarin {

enum class TrackerSqliteSessionHealthState { unchecked, checking, healthy, unhealthy };
std::string toString(TrackerSqliteSessionHealthState state);  // "TrackerSqliteSessionHealthState.healthy"

// The failure that made the SQL store unhealthy for the process.
struct TrackerSqliteHealthFailure {
  std::string operation;
  std::exception_ptr error;
  std::string stackTrace;
  int64_t expectedSchemaVersion = TrackerSchema::kSchemaVersion;
  std::optional<int64_t> userVersion;

  // {"operation", "error_class", "expected_schema_version", "user_version" (-1 when unknown),
  //  "fallback_state", "database_deleted", "retry_policy", "release_source"}
  core::Json context() const;
};

struct MarkUnhealthyOptions {
  bool reportFailure = true;
  std::optional<int64_t> userVersion{};
};

class TrackerSqliteSessionHealth {
 public:
  using FailureReporter = std::function<runtime::Future<void>(TrackerSqliteHealthFailure)>;
  using DatabaseDiscarder = std::function<runtime::Future<void>()>;
  using ReadinessCheck = std::function<runtime::Future<TrackerDatabaseReadiness>()>;
  static constexpr core::Duration kCheckBudget = core::Duration::milliseconds(750);

  static TrackerSqliteSessionHealth& instance();
  // Tests: the instance back to unchecked, with the default reporter and discarder.
  static void resetForTesting();

  // The reporter defaults to reportFailureToSentry, the discarder to
  // TrackerDatabase::discardBrokenInstance.
  explicit TrackerSqliteSessionHealth(FailureReporter reporter = nullptr, DatabaseDiscarder discarder = nullptr);

  TrackerSqliteSessionHealthState state() const;
  std::optional<TrackerDatabaseReadiness> lastReadiness() const;
  std::optional<TrackerSqliteHealthFailure> failure() const;
  // The discard and report started by the first failure (ends when both have), if any.
  std::optional<runtime::Future<void>> failureTask() const;

  // True when the SQL store may be used. Healthy and unhealthy answer at once; a check in flight
  // is shared; otherwise the check runs (state checking) within kCheckBudget. Never fails.
  runtime::Future<bool> ensureReady(ReadinessCheck check);
  // ensureReady with the process-wide database's checkReadiness.
  runtime::Future<bool> ensureReady();
  // Records the first failure of the process and makes the state unhealthy; later calls do
  // nothing. Returns at once: the discard and the report run in the background.
  void markUnhealthy(std::exception_ptr error, std::string operation, std::string stackTrace = {},
                     MarkUnhealthyOptions options = {});

  // One exception report: tags "tracker_migration", "tracker_sqlite_health", "operation",
  // "fallback_state", "sqlite_error_class"; the context "tracker_sqlite_health".
  static runtime::Future<void> reportFailureToSentry(TrackerSqliteHealthFailure failure);

  struct State;

 private:
  static runtime::Future<bool> runCheck(std::shared_ptr<State> state, ReadinessCheck check);
  static void mark(const std::shared_ptr<State>& state, std::exception_ptr error, std::string operation,
                   std::string stackTrace, MarkUnhealthyOptions options);
  std::shared_ptr<State> state_;
};

}  // namespace tessarin
