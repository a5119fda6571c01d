/*
 * Turns crash-reporting calls into entries of the vendor call log, and builds the events that
 * those calls carry. The two capture helpers fill in a CrashEvent and hand it to the virtual
 * captureEvent, so an implementation supplies only that one. In the logging reporter each call
 * passes through record, and enabled_ is the state they share: start sets it according to the DSN,
 * close clears it. It decides the event id and the "taken" flag, not whether a call is written.
 */
#include "platform/crash_reporter.h"

#include "core/json.h"
#include "platform/crypto.h"
#include "platform/vendor_log.h"

namespace platform {

namespace {

// The UUID's 36 characters less its 4 hyphens leave 32, the same length as kEmptyEventId.
std::string newEventId() {
  auto id = uuidV4();
  std::erase(id, '-');
  return id;
}

core::Json scopeJson(const CrashScope& s) {
  core::Json contexts = core::Json::object();
  // A context held as a null pointer is written as JSON null, so its name still shows in the log.
  for (const auto& [name, value] : s.contexts) contexts[name] = value ? *value : core::Json(nullptr);
  return {{"tags", s.tags}, {"fingerprint", s.fingerprint}, {"contexts", std::move(contexts)}};
}

}  // namespace

std::string_view toString(CrashLevel level) {
  switch (level) {
    case CrashLevel::debug: return "debug";
    case CrashLevel::info: return "info";
    case CrashLevel::warning: return "warning";
    case CrashLevel::error: return "error";
    case CrashLevel::fatal: return "fatal";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "error";
}

void CrashScope::setContext(const std::string& name, core::Json value) {
  // Puts a new pointer in place and leaves the old value alone, so a copy of the scope made
  // earlier keeps what it had.
  contexts[name] = std::make_shared<const core::Json>(std::move(value));
}

runtime::Future<std::string> CrashReporter::captureMessage(std::string message, CrashLevel level, CrashScope scope) {
  CrashEvent e;
  e.message = std::move(message);
  e.level = level;
  return captureEvent(std::move(e), std::move(scope));
}

runtime::Future<std::string> CrashReporter::captureException(std::string type, std::string message, std::string stackTrace,
                                                             CrashScope scope) {
  CrashEvent e;
  // Set even when the type is an empty string; its presence is what makes captureEvent write the
  // stack trace.
  e.exceptionType = std::move(type);
  e.message = std::move(message);
  e.stackTrace = std::move(stackTrace);
  e.level = CrashLevel::error;
  return captureEvent(std::move(e), std::move(scope));
}

void LoggingCrashReporter::record(const std::string& call, core::Json args) {
  VendorCallLog::append("crash_reports", call, std::move(args));
}

runtime::Future<void> LoggingCrashReporter::start(CrashReporterOptions o) {
  core::Json args = {{"dsn", o.dsn.empty() ? "unset" : "set"},
                     {"environment", o.environment},
                     {"tracesSampleRate", o.tracesSampleRate},
                     {"profilesSampleRate", o.profilesSampleRate},
                     {"debug", o.debug}};
  // The optional rates are written only when given, so an explicit 0 can be told from an absent
  // one.
  if (o.sampleRate) args["sampleRate"] = *o.sampleRate;
  if (o.diagnosticLevel) args["diagnosticLevel"] = toString(*o.diagnosticLevel);
  if (o.replaySessionSampleRate) args["replaySessionSampleRate"] = *o.replaySessionSampleRate;
  if (o.replayOnErrorSampleRate) args["replayOnErrorSampleRate"] = *o.replayOnErrorSampleRate;
  // Recorded before the DSN is checked, so a start that fails is in the log too.
  record("start", std::move(args));
  if (o.dsn.empty()) {
    // A second start without a DSN also turns off a reporter that was running.
    enabled_ = false;
    return runtime::Future<void>::error(std::make_exception_ptr(NotConfiguredError("crash reporting")));
  }
  enabled_ = true;
  return runtime::Future<void>::done();
}

runtime::Future<void> LoggingCrashReporter::close() {
  record("close", core::Json::object());
  enabled_ = false;
  return runtime::Future<void>::done();
}

void LoggingCrashReporter::setUser(std::optional<std::string> userId) {
  // No user is written as null, distinct from an empty id.
  record("setUser", {{"id", userId ? core::Json(*userId) : core::Json(nullptr)}});
}

void LoggingCrashReporter::setTag(const std::string& key, const std::string& value) {
  record("setTag", {{"key", key}, {"value", value}});
}

void LoggingCrashReporter::setContext(const std::string& name, core::Json value) {
  record("setContext", {{"name", name}, {"value", std::move(value)}});
}

void LoggingCrashReporter::addBreadcrumb(Breadcrumb b) {
  record("addBreadcrumb", {{"message", b.message}, {"category", b.category}, {"level", toString(b.level)}, {"data", b.data}});
}

runtime::Future<void> LoggingCrashReporter::captureFeedback(UserFeedback f) {
  // The text is the user's own: the call log keeps only its sizes.
  record("captureFeedback", {{"taken", enabled_},
                             {"hasName", !f.name.empty()},
                             {"hasEmail", !f.email.empty()},
                             {"messageLength", f.message.size()}});
  return runtime::Future<void>::done();
}

runtime::Future<std::string> LoggingCrashReporter::captureEvent(CrashEvent e, CrashScope scope) {
  // The event's own id counts only while the reporter is on; when off, the answer is kEmptyEventId
  // even if the event brought one.
  std::string id = enabled_ ? (e.eventId ? *e.eventId : newEventId()) : std::string(kEmptyEventId);
  core::Json args = {{"eventId", id},
                     {"taken", enabled_},
                     {"message", e.message},
                     {"level", toString(e.level)},
                     {"scope", scopeJson(scope)}};
  // Converted to UTC so that logged times compare whatever zone the event's time was in.
  if (e.timestamp) args["timestamp"] = e.timestamp->toUtc().toIso8601String();
  if (e.exceptionType) {
    args["exceptionType"] = *e.exceptionType;
    args["stackTrace"] = e.stackTrace;
  }
  record("captureEvent", std::move(args));
  return runtime::Future<std::string>::value(id);
}

}  // namespace platform
