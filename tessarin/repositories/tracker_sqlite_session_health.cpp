/*
 * Settles whether the SQL store may be used, from one time-limited readiness check or from a
 * failure reported by other code. ensureReady() answers from a settled state, joins the check in
 * flight or starts runCheck(), which ends in healthy or in mark(). markUnhealthy() reaches the
 * same mark(), which records the failure and then starts the discard and the report in the
 * background. The members work on a State held by shared_ptr, which a running check keeps alive.
 * No lock guards it, so calls belong on one loop.
 */
#include "tessarin/repositories/tracker_sqlite_session_health.h"

#include "core/json.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

// Held by shared_ptr so that a check can finish on the State it began with, even after
// resetForTesting() has given the instance a new one.
struct TrackerSqliteSessionHealth::State {
  FailureReporter reporter;
  DatabaseDiscarder discarder;
  TrackerSqliteSessionHealthState state = TrackerSqliteSessionHealthState::unchecked;
  // Set while an unfinished check runs, so that later callers can wait for the same one.
  std::optional<runtime::Future<bool>> inFlight;
  uint64_t checkSeq = 0;
  std::optional<TrackerDatabaseReadiness> lastReadiness;
  std::optional<TrackerSqliteHealthFailure> failure;
  // Filled by the first failure and kept afterwards, so the finished work can still be awaited.
  std::optional<runtime::Future<void>> failureTask;
};

namespace {

// A null error means the check passed and readiness is filled; otherwise readiness is empty.
struct CheckOutcome {
  std::optional<TrackerDatabaseReadiness> readiness;
  std::exception_ptr error;
};

// The check's outcome as a value, so a check that overruns its budget and fails later reaches
// nobody's error handler.
runtime::Future<CheckOutcome> outcomeOf(TrackerSqliteSessionHealth::ReadinessCheck check) {
  // The check is called inside the try, so one that throws before it returns a future is turned
  // into an outcome too.
  try {
    auto running = check();
    co_return CheckOutcome{co_await running, nullptr};
  } catch (...) {
    co_return CheckOutcome{std::nullopt, std::current_exception()};
  }
}

// Takes the callable by value: the coroutine keeps it, with whatever it captured, until the future
// it started has ended.
runtime::Future<void> swallowing(std::function<runtime::Future<void>()> start) {
  try {
    auto running = start();
    co_await running;
  } catch (...) {
    // Each part of the failure handling swallows its own failure.
  }
}

// Starts the discard and the report side by side and waits for both. Each is wrapped on its own,
// so a failing discard does not stop the report. The parameters are copies because this work
// outlives the mark() call that began it.
runtime::Future<void> handleFailure(TrackerSqliteHealthFailure failure, bool reportFailure,
                                    TrackerSqliteSessionHealth::FailureReporter reporter,
                                    TrackerSqliteSessionHealth::DatabaseDiscarder discarder) {
  std::vector<runtime::Future<void>> both;
  both.push_back(swallowing(discarder));
  if (reportFailure) both.push_back(swallowing([reporter, failure] { return reporter(failure); }));
  auto all = runtime::waitAll(std::move(both));
  co_await all;
}

std::unique_ptr<TrackerSqliteSessionHealth>& instanceSlot() {
  static std::unique_ptr<TrackerSqliteSessionHealth> slot;
  return slot;
}

}  // namespace

std::string toString(TrackerSqliteSessionHealthState state) {
  switch (state) {
    case TrackerSqliteSessionHealthState::unchecked: return "TrackerSqliteSessionHealthState.unchecked";
    case TrackerSqliteSessionHealthState::checking: return "TrackerSqliteSessionHealthState.checking";
    case TrackerSqliteSessionHealthState::healthy: return "TrackerSqliteSessionHealthState.healthy";
    case TrackerSqliteSessionHealthState::unhealthy: return "TrackerSqliteSessionHealthState.unhealthy";
  }
  // Reached just for a value outside the enum. Leaving out a default case lets the compiler warn
  // when a new state is not handled above.
  return "TrackerSqliteSessionHealthState.unchecked";
}

core::Json TrackerSqliteHealthFailure::context() const {
  core::Json j = core::Json::object();
  j["operation"] = operation;
  j["error_class"] = describeErrorType(error);
  j["expected_schema_version"] = expectedSchemaVersion;
  j["user_version"] = userVersion.value_or(-1);
  // Also sent as the fallback_state tag by reportFailureToSentry(); the two texts change together.
  j["fallback_state"] = "local_store_session_sticky";
  j["database_deleted"] = false;
  j["retry_policy"] = "next_session_once";
  j["release_source"] = "sentry_sdk";
  return j;
}

TrackerSqliteSessionHealth& TrackerSqliteSessionHealth::instance() {
  auto& slot = instanceSlot();
  if (!slot) slot = std::make_unique<TrackerSqliteSessionHealth>();
  return *slot;
}

void TrackerSqliteSessionHealth::resetForTesting() {
  // The object stays (callers may hold a reference); its state is made anew.
  instance().state_ = TrackerSqliteSessionHealth().state_;
}

TrackerSqliteSessionHealth::TrackerSqliteSessionHealth(FailureReporter reporter, DatabaseDiscarder discarder)
    : state_(std::make_shared<State>()) {
  // An empty function is replaced here, so the failure handling can call both without testing
  // them.
  state_->reporter = reporter ? std::move(reporter) : FailureReporter(reportFailureToSentry);
  state_->discarder = discarder ? std::move(discarder) : DatabaseDiscarder(TrackerDatabase::discardBrokenInstance);
}

TrackerSqliteSessionHealthState TrackerSqliteSessionHealth::state() const { return state_->state; }

std::optional<TrackerDatabaseReadiness> TrackerSqliteSessionHealth::lastReadiness() const {
  return state_->lastReadiness;
}

std::optional<TrackerSqliteHealthFailure> TrackerSqliteSessionHealth::failure() const { return state_->failure; }

std::optional<runtime::Future<void>> TrackerSqliteSessionHealth::failureTask() const { return state_->failureTask; }

runtime::Future<bool> TrackerSqliteSessionHealth::ensureReady() {
  return ensureReady([] { return TrackerDatabase::instance()->checkReadiness(); });
}

// A caller that arrives during a check gets the running future, and its own check is not called.
// Once the state is settled, the answer comes without a check.
runtime::Future<bool> TrackerSqliteSessionHealth::ensureReady(ReadinessCheck check) {
  auto& s = *state_;
  if (s.state == TrackerSqliteSessionHealthState::healthy) return runtime::Future<bool>::value(true);
  if (s.state == TrackerSqliteSessionHealthState::unhealthy) return runtime::Future<bool>::value(false);
  if (s.inFlight) return *s.inFlight;
  // Set before runCheck(), which may finish within the call; setting it afterwards would overwrite
  // healthy or unhealthy with checking.
  s.state = TrackerSqliteSessionHealthState::checking;
  auto task = runCheck(state_, std::move(check));
  // A check that is already done has cleared inFlight itself, so storing its task now would leave
  // a finished future behind.
  if (!task.isDone()) s.inFlight = task;
  return task;
}

runtime::Future<bool> TrackerSqliteSessionHealth::runCheck(std::shared_ptr<State> state, ReadinessCheck check) {
  uint64_t seq = ++state->checkSeq;
  CheckOutcome outcome;
  try {
    // The limit ends the wait, not the check: a late result lands in the outcome value and is
    // dropped.
    auto bounded = runtime::withTimeout(outcomeOf(std::move(check)), kCheckBudget);
    outcome = co_await bounded;
  } catch (...) {
    outcome.error = std::current_exception();  // the budget ran out
  }
  // The number keeps an older check from clearing the future of a newer one.
  if (state->checkSeq == seq) state->inFlight.reset();
  if (!outcome.error) {
    state->lastReadiness = outcome.readiness;
    // A failure marked while the check was waiting wins: a good result does not lift unhealthy.
    if (state->state == TrackerSqliteSessionHealthState::unhealthy) co_return false;
    state->state = TrackerSqliteSessionHealthState::healthy;
    co_return true;
  }
  std::optional<int64_t> userVersion;
  try {
    // Rethrowing is the way to reach the type inside an exception_ptr. A timeout or another error
    // leaves the version empty.
    std::rethrow_exception(outcome.error);
  } catch (const TrackerDatabaseReadinessException& e) {
    userVersion = e.userVersion();
  } catch (...) {
  }
  mark(state, outcome.error, "startup_readiness", {}, {.reportFailure = true, .userVersion = userVersion});
  co_return false;
}

void TrackerSqliteSessionHealth::markUnhealthy(std::exception_ptr error, std::string operation, std::string stackTrace,
                                               MarkUnhealthyOptions options) {
  mark(state_, std::move(error), std::move(operation), std::move(stackTrace), options);
}

void TrackerSqliteSessionHealth::mark(const std::shared_ptr<State>& state, std::exception_ptr error,
                                      std::string operation, std::string stackTrace, MarkUnhealthyOptions options) {
  // The first failure stays on record; later ones start no second discard or report.
  if (state->state == TrackerSqliteSessionHealthState::unhealthy) return;
  std::optional<int64_t> userVersion = options.userVersion;
  // With no version from the caller, the one seen by the last successful check is used. If there
  // was none either, context() reports -1.
  if (!userVersion && state->lastReadiness) userVersion = state->lastReadiness->userVersion;
  TrackerSqliteHealthFailure failure{std::move(operation), std::move(error), std::move(stackTrace),
                                     TrackerSchema::kSchemaVersion, userVersion};
  state->failure = failure;
  // Set before the discard starts, so a failure reported from within it returns at the top of
  // mark().
  state->state = TrackerSqliteSessionHealthState::unhealthy;
  ZandrelLogger::warning("SQL tracker store unhealthy for this session after " + failure.operation + ": " +
                             describeError(failure.error),
                         "🗄️ [TRACKER_MIGRATION]");
  if (!state->failureTask) {
    state->failureTask = handleFailure(std::move(failure), options.reportFailure, state->reporter, state->discarder);
  }
}

runtime::Future<void> TrackerSqliteSessionHealth::reportFailureToSentry(TrackerSqliteHealthFailure failure) {
  platform::CrashScope scope;
  std::string errorClass = describeErrorType(failure.error);
  scope.tags["tracker_migration"] = "true";
  scope.tags["tracker_sqlite_health"] = "unhealthy";
  scope.tags["operation"] = failure.operation;
  scope.tags["fallback_state"] = "local_store_session_sticky";
  scope.tags["sqlite_error_class"] = errorClass;
  scope.setContext("tracker_sqlite_health", failure.context());
  auto sending = platform::Vendors::crashReporter().captureException(errorClass, describeError(failure.error),
                                                                    failure.stackTrace, std::move(scope));
  co_await sending;
}

}  // namespace tessarin
