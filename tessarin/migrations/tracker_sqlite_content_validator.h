#pragma once
// TrackerSqliteContentValidator: shows that the SQL copy holds the preference store's tracker
// content, domain by domain ("prayer_habits", "missed_fasts", "sunnah_fasts",
// "menstruation_periods", "menstruation_overrides", "tracker_stats"), each side a multiset of
// compact JSON record texts in one layout. All domains share an overall budget; each SQL read
// has its own limit; after a time-out the remaining domains are not read.
//
// TrackerSqliteValidationAttempt::validateAndPersist makes one attempt and records it in the
// validation state (TrackerSqliteMigrationState), with its telemetry event queued.
//
// TrackerSqliteValidationService::runPending runs a due attempt after the first frame over a
// short-lived second connection; concurrent calls share one run. Loop-bound.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/duration.h"
#include "core/json_fwd.h"
#include "runtime/future.h"

namespace platform {
class SharedPreferences;
}

namespace tessarin {

class TrackerDatabase;
class TrackerDatabaseAccess;

class TrackerSqliteSnapshotFormatException : public std::runtime_error {
 public:
  TrackerSqliteSnapshotFormatException(std::string domain, int64_t invalidCount);
  const std::string& domain() const { return domain_; }
  int64_t invalidCount() const { return invalidCount_; }

 private:
  std::string domain_;
  int64_t invalidCount_;
};

// "Tracker SQLite content validation timed out" (overall) or "... query timed out" (one read).
class TrackerSqliteValidationTimeout : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TrackerSqliteContentValidationResult {
  using Counts = std::vector<std::pair<std::string, int64_t>>;
  Counts expectedCounts, actualCounts, deltaCounts;
  std::vector<std::string> mismatchedDomains;
  std::vector<std::pair<std::string, std::string>> errorSources;  // key -> error type name

  bool isValid() const { return mismatchedDomains.empty() && errorSources.empty(); }
  // "expected_counts", "actual_counts", "delta_counts" (JSON texts), "mismatched_domains",
  // "mismatched_domain_count", "error_sources", "error_count".
  core::Json toTelemetryProperties() const;

  static TrackerSqliteContentValidationResult incompleteCheckpoint();
  static TrackerSqliteContentValidationResult timedOut();
  static TrackerSqliteContentValidationResult unexpected(std::string errorType);
};

class TrackerSqliteContentValidator {
 public:
  static const std::vector<std::string>& domains();

  virtual ~TrackerSqliteContentValidator() = default;
  virtual runtime::Future<TrackerSqliteContentValidationResult> validate(
      TrackerDatabaseAccess& database, core::Duration queryTimeout, core::Duration validationTimeout,
      platform::SharedPreferences& prefs) const;

  // The sorted snapshots of one domain (tests); a record that cannot be normalised fails with
  // TrackerSqliteSnapshotFormatException.
  static std::vector<std::string> localSnapshot(const std::string& domain,
                                                const platform::SharedPreferences& prefs);
  static runtime::Future<std::vector<std::string>> sqliteSnapshot(std::string domain,
                                                                  TrackerDatabaseAccess& database);
  // The size of the symmetric multiset difference.
  static int64_t multisetDelta(const std::vector<std::string>& expected,
                               const std::vector<std::string>& actual);
};

class TrackerSqliteValidationAttempt {
 public:
  // One attempt: state "validating" and the attempt counted, the validation (when the copy's
  // checkpoint says it finished) bounded by `validationTimeout`, then "validated" or "failed"
  // with its event queued. True when validated. A state write that fails fails the attempt.
  static runtime::Future<bool> validateAndPersist(TrackerDatabaseAccess& database,
                                                  core::Duration queryTimeout,
                                                  core::Duration validationTimeout,
                                                  platform::SharedPreferences& prefs,
                                                  const TrackerSqliteContentValidator& validator);
};

class TrackerSqliteValidationService {
 public:
  struct Options {
    bool closeDatabase = true;
    std::function<std::shared_ptr<TrackerDatabase>()> databaseFactory;  // the validation connection
    platform::SharedPreferences* preferences = nullptr;                 // SharedPrefs' store
    core::Duration queryTimeout = core::Duration::milliseconds(250);
    core::Duration validationTimeout = core::Duration::milliseconds(1500);
    std::shared_ptr<const TrackerSqliteContentValidator> validator;
  };
  static constexpr core::Duration kPostFrameDelay = core::Duration::seconds(2);
  static constexpr core::Duration kPostFrameBudget = core::Duration::milliseconds(2250);
  static constexpr core::Duration kCloseBound = core::Duration::milliseconds(500);

  // True when the content is validated; false when no attempt was due or it failed.
  static runtime::Future<bool> runPending();
  static runtime::Future<bool> runPending(Options options);
  static void resetForTesting();
};

}  // namespace tessarin
