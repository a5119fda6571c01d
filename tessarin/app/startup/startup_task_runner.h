#pragma once
// The start-up's named tasks with time budgets. A task over its budget is reported as timed out
// and the start-up goes on while the task keeps running; with a late-result action its value is
// still applied when it arrives. Every phase of every run becomes a StartupTaskEvent, which the
// process-wide runner logs as "startup_event <json>" and hands to the timing tracker.
//
// No task error escapes a run: it becomes an outcome and an event. Loop-bound.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "core/duration.h"
#include "core/json_fwd.h"
#include "runtime/future.h"
#include "runtime/future_utils.h"

namespace tessarin {

enum class StartupTaskOutcome { success, timeout, failure };

// The outcome and, for a success only, the task's value.
template <class T>
class StartupTaskResult {
 public:
  static StartupTaskResult success(T value) { return StartupTaskResult(StartupTaskOutcome::success, std::move(value)); }
  static StartupTaskResult timeout() { return StartupTaskResult(StartupTaskOutcome::timeout, std::nullopt); }
  static StartupTaskResult failure() { return StartupTaskResult(StartupTaskOutcome::failure, std::nullopt); }
  StartupTaskOutcome outcome() const { return outcome_; }
  bool isSuccess() const { return outcome_ == StartupTaskOutcome::success; }
  const std::optional<T>& value() const { return value_; }

 private:
  StartupTaskResult(StartupTaskOutcome o, std::optional<T> v) : outcome_(o), value_(std::move(v)) {}
  StartupTaskOutcome outcome_;
  std::optional<T> value_;
};

template <>
class StartupTaskResult<void> {
 public:
  static StartupTaskResult success() { return StartupTaskResult(StartupTaskOutcome::success); }
  static StartupTaskResult timeout() { return StartupTaskResult(StartupTaskOutcome::timeout); }
  static StartupTaskResult failure() { return StartupTaskResult(StartupTaskOutcome::failure); }
  StartupTaskOutcome outcome() const { return outcome_; }
  bool isSuccess() const { return outcome_ == StartupTaskOutcome::success; }

 private:
  explicit StartupTaskResult(StartupTaskOutcome o) : outcome_(o) {}
  StartupTaskOutcome outcome_;
};

namespace detail {
template <class T>
struct LateActionOf {
  using type = std::function<runtime::Future<void>(T)>;
};
template <>
struct LateActionOf<void> {
  using type = std::function<runtime::Future<void>()>;
};
// A task's result as a value, so waiting on it under a budget never reports a late failure:
// whether one is reported is the run's decision.
template <class T>
struct Settled {
  std::optional<runtime::detail::Stored<T>> value;
  std::exception_ptr error;
};
template <class T>
runtime::Future<Settled<T>> settle(runtime::Future<T> work) {
  Settled<T> out;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await work;
      out.value.emplace();
    } else {
      out.value.emplace(co_await work);
    }
  } catch (...) {
    out.error = std::current_exception();
  }
  co_return out;
}

}  // namespace detail

enum class StartupTaskPhase { start, success, timeout, failure, lateSuccess, lateFailure };

// "start", "success", "timeout", "failure", "late_success", "late_failure".
std::string_view startupTaskPhaseLabel(StartupTaskPhase phase);

struct StartupTaskEvent {
  std::string task;
  StartupTaskPhase phase = StartupTaskPhase::start;
  core::Duration elapsed;                   // since the task's start; zero for start
  std::optional<core::Duration> budget;     // absent for a task without budget
  std::optional<std::string> errorType;     // failure phases only
  std::shared_ptr<const core::Json> metadata;  // a JSON object, or null for none

  // {"task", "phase", "elapsed_ms", "budget_ms"?, "error_type"?, metadata...}: times in whole
  // milliseconds; an error type or a text value of a known metadata key holding "://" becomes
  // "[redacted]", and every value of any other metadata key is "[redacted]".
  core::Json toJson() const;
};

class StartupTaskRunner {
 public:
  using EventSink = std::function<void(const StartupTaskEvent&)>;
  using Clock = std::function<core::DateTime()>;
  using LateErrorHandler = std::function<void(std::exception_ptr)>;
  template <class T>
  using LateAction = typename detail::LateActionOf<T>::type;

  StartupTaskRunner(EventSink sink, Clock clock, LateErrorHandler lateErrorHandler);

  // Runs `task` under `budget` (none: no limit). `onLateResult` applies a value that arrives
  // after the budget ran out; it is only used with a budget.
  template <class T>
  runtime::Future<StartupTaskResult<T>> run(std::function<runtime::Future<T>()> task, std::string name,
                                            std::optional<core::Duration> budget,
                                            LateAction<T> onLateResult = nullptr);
  // The same run without a late-result action.
  template <class T>
  runtime::Future<StartupTaskResult<T>> runGuarded(std::function<runtime::Future<T>()> task, std::string name,
                                                   std::optional<core::Duration> timeout = std::nullopt) {
    return run<T>(std::move(task), std::move(name), timeout, nullptr);
  }

 private:
  struct Shared {
    EventSink sink;
    Clock clock;
    LateErrorHandler lateErrorHandler;
    void emit(const std::string& task, StartupTaskPhase phase, core::DateTime start,
              std::optional<core::Duration> budget, std::optional<std::string> errorType = std::nullopt) const;
  };
  template <class T>
  static runtime::Future<StartupTaskResult<T>> runTask(std::shared_ptr<const Shared> shared,
                                                       std::function<runtime::Future<T>()> task, std::string name,
                                                       std::optional<core::Duration> budget,
                                                       LateAction<T> onLateResult);
  static std::string typeOf(const std::exception_ptr& error);
  std::shared_ptr<const Shared> shared_;
};

// The process-wide runner: logs each event at debug level as "startup_event <json>", keeps the
// non-start events for the timing tracker (at most 64), and logs late failures as errors.
StartupTaskRunner& startupTaskRunner();
// Also hands every event of the process-wide runner to `observer` (the host's listing); none to
// stop.
void setStartupEventObserver(std::function<void(const StartupTaskEvent&)> observer);

// ---------------------------------------------------------------------------------------------

template <class T>
runtime::Future<StartupTaskResult<T>> StartupTaskRunner::run(std::function<runtime::Future<T>()> task,
                                                             std::string name,
                                                             std::optional<core::Duration> budget,
                                                             LateAction<T> onLateResult) {
  return runTask<T>(shared_, std::move(task), std::move(name), budget, std::move(onLateResult));
}

template <class T>
runtime::Future<StartupTaskResult<T>> StartupTaskRunner::runTask(std::shared_ptr<const Shared> shared,
                                                                 std::function<runtime::Future<T>()> task,
                                                                 std::string name,
                                                                 std::optional<core::Duration> budget,
                                                                 LateAction<T> onLateResult) {
  const core::DateTime start = shared->clock();
  auto timedOut = std::make_shared<bool>(false);
  shared->emit(name, StartupTaskPhase::start, start, budget);

  runtime::Future<T> work;
  try {
    work = task();
  } catch (...) {
    shared->emit(name, StartupTaskPhase::failure, start, budget, typeOf(std::current_exception()));
    co_return StartupTaskResult<T>::failure();
  }

  if (budget && onLateResult) {
    // Attached before the wait, so a late value is seen however it arrives. Until the budget
    // has run out these do nothing: the wait below reports the outcome.
    work.onComplete([shared, name, start, budget, timedOut, onLateResult](const runtime::Future<T>& done) {
      if (!*timedOut) return;
      if (auto error = done.errorOrNull()) {
        shared->emit(name, StartupTaskPhase::lateFailure, start, budget, typeOf(error));
        shared->lateErrorHandler(error);
        return;
      }
      shared->emit(name, StartupTaskPhase::lateSuccess, start, budget);
      runtime::Future<void> applying;
      try {
        if constexpr (std::is_void_v<T>) {
          applying = onLateResult();
        } else {
          applying = onLateResult(done.get());
        }
      } catch (...) {
        applying = runtime::Future<void>::error(std::current_exception());
      }
      applying.onComplete([shared, name, start, budget](const runtime::Future<void>& applied) {
        if (auto error = applied.errorOrNull()) {
          shared->emit(name, StartupTaskPhase::lateFailure, start, budget, typeOf(error));
          shared->lateErrorHandler(error);
        }
      });
    });
  } else {
    work.onComplete([](const runtime::Future<T>&) {});  // a late error goes nowhere
  }

  try {
    auto settled = detail::settle(work);
    detail::Settled<T> result;
    if (budget) {
      auto waiting = runtime::withTimeout(settled, *budget);
      result = co_await waiting;
    } else {
      result = co_await settled;
    }
    if (result.error) std::rethrow_exception(result.error);
    shared->emit(name, StartupTaskPhase::success, start, budget);
    if constexpr (std::is_void_v<T>) {
      co_return StartupTaskResult<T>::success();
    } else {
      co_return StartupTaskResult<T>::success(std::move(*result.value));
    }
  } catch (const runtime::TimeoutError&) {
    *timedOut = true;
    shared->emit(name, StartupTaskPhase::timeout, start, budget);
    co_return StartupTaskResult<T>::timeout();
  } catch (...) {
    shared->emit(name, StartupTaskPhase::failure, start, budget, typeOf(std::current_exception()));
    co_return StartupTaskResult<T>::failure();
  }
}

}  // namespace tessarin
