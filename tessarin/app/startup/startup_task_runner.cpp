/*
 * Builds startup events, turns them into JSON that may be logged, and sets up the process-wide
 * runner. A run's phases pass through Shared::emit, which adds the elapsed time and calls the
 * sink. The process-wide sink gives the event to the observer, then to the timing tracker unless
 * it is a start, and logs its JSON last. Values are redacted in toJson, so observer and tracker
 * get the event as emitted.
 */
#include "tessarin/app/startup/startup_task_runner.h"

#include <array>
#include <memory>

#include "core/json.h"
#include "tessarin/app/startup/startup_timing_tracker.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

constexpr const char* kRedacted = "[redacted]";

// Metadata keys whose values may be logged; anything else is redacted whole.
constexpr std::array<std::string_view, 7> kLoggableKeys = {"attempt", "elapsed_ms", "retry_count", "source",
                                                           "state",   "status",     "timeout_ms"};

// A text that looks like it carries an address is not logged.
std::string sanitised(const std::string& text) { return text.find("://") != std::string::npos ? kRedacted : text; }

bool loggable(const std::string& key) {
  for (auto k : kLoggableKeys) {
    if (k == key) return true;
  }
  return false;
}

}  // namespace

std::string_view startupTaskPhaseLabel(StartupTaskPhase phase) {
  switch (phase) {
    case StartupTaskPhase::start: return "start";
    case StartupTaskPhase::success: return "success";
    case StartupTaskPhase::timeout: return "timeout";
    case StartupTaskPhase::failure: return "failure";
    case StartupTaskPhase::lateSuccess: return "late_success";
    case StartupTaskPhase::lateFailure: return "late_failure";
  }
  return "unknown";
}

core::Json StartupTaskEvent::toJson() const {
  core::Json out = core::Json::object();
  out["task"] = task;
  out["phase"] = std::string(startupTaskPhaseLabel(phase));
  // Integer division drops the rest: 1,999 microseconds are written as 1.
  out["elapsed_ms"] = elapsed.inMicroseconds() / 1000;
  if (budget) out["budget_ms"] = budget->inMicroseconds() / 1000;
  if (errorType) out["error_type"] = sanitised(*errorType);
  if (metadata && metadata->is_object()) {
    for (const auto& [key, value] : metadata->items()) {
      if (!loggable(key)) {
        out[key] = kRedacted;
      } else if (value.is_string()) {
        out[key] = sanitised(value.get<std::string>());
      } else {
        out[key] = value;
      }
    }
  }
  return out;
}

StartupTaskRunner::StartupTaskRunner(EventSink sink, Clock clock, LateErrorHandler lateErrorHandler) {
  auto shared = std::make_shared<Shared>();
  shared->sink = std::move(sink);
  // runTask and emit call the clock without checking it, and calling an empty std::function
  // throws, so an empty one is replaced here. The same holds for the late-error handler below; the
  // sink may stay empty because emit tests it.
  shared->clock = clock ? std::move(clock) : Clock([] { return core::DateTime::now(); });
  shared->lateErrorHandler = std::move(lateErrorHandler);
  if (!shared->lateErrorHandler) shared->lateErrorHandler = [](std::exception_ptr) {};
  // Each run takes its own reference to this block, so a late completion can still report after
  // the runner is gone.
  shared_ = std::move(shared);
}

void StartupTaskRunner::Shared::emit(const std::string& task, StartupTaskPhase phase, core::DateTime start,
                                     std::optional<core::Duration> budget,
                                     std::optional<std::string> errorType) const {
  StartupTaskEvent event;
  event.task = task;
  event.phase = phase;
  if (phase != StartupTaskPhase::start) {
    event.elapsed = core::Duration::microseconds(clock().microsecondsSinceEpoch() - start.microsecondsSinceEpoch());
  }
  event.budget = budget;
  event.errorType = std::move(errorType);
  if (sink) sink(event);
}

std::string StartupTaskRunner::typeOf(const std::exception_ptr& error) { return describeErrorType(error); }

namespace {
std::function<void(const StartupTaskEvent&)>& eventObserver() {
  // Built on first use, so the setter works whether or not the runner exists yet.
  static std::function<void(const StartupTaskEvent&)> o;
  return o;
}
}  // namespace

void setStartupEventObserver(std::function<void(const StartupTaskEvent&)> observer) {
  eventObserver() = std::move(observer);
}

StartupTaskRunner& startupTaskRunner() {
  static StartupTaskRunner runner(
      [](const StartupTaskEvent& event) {
        // Looked up for each event rather than captured, so a newly set or cleared observer counts
        // from the next event on.
        if (auto& observe = eventObserver()) observe(event);
        // A start has no elapsed time to report and would only use up one of the tracker's 64
        // places.
        if (event.phase != StartupTaskPhase::start) StartupTimingTracker::instance().addEvent(event);
        ZandrelLogger::debug("startup_event " + event.toJson().dump());
      },
      [] { return core::DateTime::now(); },
      [](std::exception_ptr error) {
        ZandrelLogger::error("Late startup task failure: " + describeErrorType(error));
      });
  return runner;
}

}  // namespace tessarin
