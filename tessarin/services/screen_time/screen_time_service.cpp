/*
 * Sends Screen Time operations to the host over one method channel and turns the answers into
 * futures. Yes-or-no questions go through askBool, which keeps the value and the error flag
 * together until valueOf drops the flag; calls that only need to be taken go through tell, which
 * ignores what the reply contains. The app picker, the count, the tracker sync and the two
 * diagnostic reads handle their own replies. The service object itself holds just the picker's
 * request counter and the presentation registrar.
 */
#include "tessarin/services/screen_time/screen_time_service.h"

#include <memory>

#include "core/errors.h"
#include "core/json.h"
#include "platform/channels.h"
#include "runtime/future_utils.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

// Owns the process-wide service. The pointer stays null until instance() or resetForTesting()
// fills it, so callers go through instance() and don't dereference this directly.
std::unique_ptr<ScreenTimeService>& holder() {
  static std::unique_ptr<ScreenTimeService> service;
  return service;
}

platform::MethodChannel channel() { return platform::MethodChannel(ScreenTimeService::kChannel); }

// `action` completes the sentence "Failed to ...", so it is worded as a verb phrase. An error
// without a message logs an empty text after the colon.
void logFailure(const char* action, const platform::PlatformException& e) {
  ZandrelLogger::error(std::string(ScreenTimeService::kLogPrefix) + "Failed to " + action + ": " +
                       e.message().value_or(""));
}

// A reply of another type than the method promises reaches the caller.
[[noreturn]] void wrongReply(const std::string& method, const core::Json& reply) {
  throw core::FormatError("Unexpected reply to " + method + " on " + ScreenTimeService::kChannel + ": " +
                          reply.dump());
}

bool boolReply(const std::string& method, const core::Json& reply) {
  if (!reply.is_boolean()) wrongReply(method, reply);
  return reply.get<bool>();
}

int64_t intReply(const std::string& method, const core::Json& reply) {
  if (!reply.is_number_integer()) wrongReply(method, reply);
  return reply.get<int64_t>();
}

// Without `args` the one-parameter invokeMethod is used, so "no arguments" is not sent as an
// explicit null. This is a plain function and not a coroutine; the askBool or tell frame that
// awaits the result keeps `method` alive meanwhile.
runtime::Future<core::Json> invoke(const std::string& method, std::optional<core::Json> args) {
  if (args) return channel().invokeMethod(method, std::move(*args));
  return channel().invokeMethod(method);
}

// The host's boolean, or `fallback` (logged) on its error reply.
runtime::Future<ScreenTimeOutcome<bool>> askBool(std::string method, const char* action,
                                                 std::optional<core::Json> args = std::nullopt) {
  // Only PlatformException is caught here: the FormatError thrown by boolReply passes through to
  // the awaiting caller. `action` is a bare pointer used after the suspension, so pass a string
  // literal or other text that outlives the call.
  try {
    auto reply = co_await invoke(method, std::move(args));
    co_return ScreenTimeOutcome<bool>{boolReply(method, reply), false};
  } catch (const platform::PlatformException& e) {
    logFailure(action, e);
  }
  co_return ScreenTimeOutcome<bool>{false, true};
}

// A call whose reply is ignored: true when the host took it.
runtime::Future<bool> tell(std::string method, const char* action, std::optional<core::Json> args = std::nullopt) {
  try {
    // The reply is dropped unread, so even a null or a false from the host counts as taken; only
    // its error reply gives false.
    co_await invoke(method, std::move(args));
    co_return true;
  } catch (const platform::PlatformException& e) {
    logFailure(action, e);
  }
  co_return false;
}

runtime::Future<void> tellVoid(std::string method, const char* action, std::optional<core::Json> args = std::nullopt) {
  co_await tell(std::move(method), action, std::move(args));
}

// Takes the future by value, so the coroutine frame owns it while it waits. The error flag is lost
// here: a false from the host and a false after its error look the same to the caller.
runtime::Future<bool> valueOf(runtime::Future<ScreenTimeOutcome<bool>> outcome) {
  co_return (co_await outcome).value;
}

}  // namespace

ScreenTimeService& ScreenTimeService::instance() {
  auto& s = holder();
  if (!s) s = std::make_unique<ScreenTimeService>();
  return *s;
}

// Destroys the previous service, so a reference obtained from an earlier instance() call must not
// be used afterwards.
void ScreenTimeService::resetForTesting() { holder() = std::make_unique<ScreenTimeService>(); }

// Takes effect from the next selectAppsToBlock call; a picker already up keeps the end function it
// was given when it started.
void ScreenTimeService::setPresentationRegistrar(NativePresentationRegistrar registrar) {
  registrar_ = std::move(registrar);
}

runtime::Future<bool> ScreenTimeService::isAuthorized() { return valueOf(askBool("isAuthorized", "check authorization")); }
runtime::Future<bool> ScreenTimeService::requestAuthorization() {
  return valueOf(askBool("requestAuthorization", "request authorization"));
}
runtime::Future<bool> ScreenTimeService::revokeAuthorization() {
  return valueOf(askBool("revokeAuthorization", "revoke authorization"));
}
runtime::Future<bool> ScreenTimeService::isFeatureEnabled() { return valueOf(isFeatureEnabledOutcome()); }
runtime::Future<ScreenTimeOutcome<bool>> ScreenTimeService::isFeatureEnabledOutcome() {
  return askBool("isFeatureEnabled", "check feature enabled");
}
runtime::Future<bool> ScreenTimeService::setFeatureEnabled(bool enabled) {
  return tell("setFeatureEnabled", "set feature enabled", core::Json{{"enabled", enabled}});
}

runtime::Future<bool> ScreenTimeService::selectAppsToBlock(std::optional<runtime::Future<void>> cancelSignal) {
  const int64_t id = ++requestCounter_;
  // Shared with the cancel callback because the signal can complete long after this coroutine's
  // frame is gone. Once it turns false, a late signal does nothing.
  auto pending = std::make_shared<bool>(true);
  if (cancelSignal) {
    cancelSignal->onComplete([pending, id](const runtime::Future<void>&) {
      if (!*pending) return;
      // Goes through instance() and captures no `this`, so the callback depends only on the flag
      // and the id. The callback can't await, hence the detached call.
      runtime::unawaited(instance().cancelAppSelection(id), "withdrawing the app picker");
    });
  }
  std::function<void()> endPresentation;
  if (registrar_) endPresentation = registrar_({{"screen", "orvessa"}, {"view", "app_selection"}});
  // Whatever the outcome, the request is over and the picker's presentation ends.
  struct Finish {
    std::shared_ptr<bool> pending;
    std::function<void()> end;
    // Runs on every way out of the coroutine, including a FormatError from boolReply or a missing
    // host handler, neither of which the catch below handles. `finish` must therefore stay
    // declared before the try block.
    ~Finish() {
      *pending = false;
      // `end` is empty when no registrar is set or when the registrar returned no function.
      if (end) end();
    }
  } finish{pending, std::move(endPresentation)};
  try {
    auto reply = co_await channel().invokeMethod("selectAppsToBlock", core::Json{{"requestId", id}});
    co_return boolReply("selectAppsToBlock", reply);
  } catch (const platform::PlatformException& e) {
    logFailure("select apps", e);
  }
  co_return false;
}

runtime::Future<void> ScreenTimeService::cancelAppSelection(int64_t requestId) {
  return tellVoid("cancelAppSelection", "cancel app selection", core::Json{{"requestId", requestId}});
}

runtime::Future<bool> ScreenTimeService::hasSelectedApps() {
  return valueOf(askBool("hasSelectedApps", "check selected apps"));
}

// After a host error the answer is 0, the same as for an empty selection, so 0 alone doesn't prove
// that nothing is selected.
runtime::Future<int64_t> ScreenTimeService::getSelectedAppsCount() {
  try {
    auto reply = co_await channel().invokeMethod("getSelectedAppsCount");
    co_return intReply("getSelectedAppsCount", reply);
  } catch (const platform::PlatformException& e) {
    logFailure("get selected apps count", e);
  }
  co_return 0;
}

runtime::Future<void> ScreenTimeService::clearSelectedApps() { co_await clearSelectedAppsOutcome(); }
runtime::Future<bool> ScreenTimeService::clearSelectedAppsOutcome() { return tell("clearSelectedApps", "clear selected apps"); }

runtime::Future<void> ScreenTimeService::startBlocking(std::optional<std::string> prayerName) {
  co_await startBlockingOutcome(std::move(prayerName));
}
// Only an absent name leaves `args` empty. An empty string is still sent, as {"prayerName": ""}.
runtime::Future<bool> ScreenTimeService::startBlockingOutcome(std::optional<std::string> prayerName) {
  std::optional<core::Json> args;
  if (prayerName) args = core::Json{{"prayerName", *prayerName}};
  return tell("startBlocking", "start blocking", std::move(args));
}
runtime::Future<void> ScreenTimeService::stopBlocking() { co_await stopBlockingOutcome(); }
runtime::Future<bool> ScreenTimeService::stopBlockingOutcome() { return tell("stopBlocking", "stop blocking"); }
runtime::Future<bool> ScreenTimeService::isBlocking() { return valueOf(askBool("isBlocking", "check blocking state")); }
runtime::Future<bool> ScreenTimeService::isBypassActive() {
  return valueOf(askBool("isBypassActive", "check bypass active"));
}
runtime::Future<void> ScreenTimeService::clearBypass() { co_await clearBypassOutcome(); }
runtime::Future<bool> ScreenTimeService::clearBypassOutcome() { return tell("clearBypass", "clear bypass"); }
runtime::Future<bool> ScreenTimeService::schedulePrayerActivities() {
  return tell("schedulePrayerActivities", "schedule prayer activities");
}
runtime::Future<void> ScreenTimeService::stopAllSchedules() { return tellVoid("stopAllSchedules", "stop all schedules"); }
runtime::Future<void> ScreenTimeService::setCurrentPrayer(std::string prayerName) {
  return tellVoid("setCurrentPrayer", "set current prayer", core::Json{{"prayerName", std::move(prayerName)}});
}

// Drops the time of day and keeps the calendar date: 3 March 2025 00:30 and 23:59 both give 3
// March 2025 00:00 local time.
core::DateTime ScreenTimeService::localMidnight(const core::DateTime& date) {
  auto f = date.fields();
  return core::DateTime::local(f.year, f.month, f.day);
}

runtime::Future<void> ScreenTimeService::syncPrayerCompletion(std::string prayerName, int64_t status,
                                                              core::DateTime prayerDate) {
  // Normalising to midnight gives two syncs for the same day the same number, whatever the hour in
  // `prayerDate`.
  core::Json args{{"prayerName", std::move(prayerName)},
                  {"status", status},
                  {"prayerDateEpochMs", localMidnight(prayerDate).millisecondsSinceEpoch()}};
  try {
    co_await channel().invokeMethod("syncPrayerCompletion", std::move(args));
  } catch (const platform::PlatformException& e) {
    logFailure("sync prayer completion", e);
  } catch (const platform::MissingPluginException& e) {
    ZandrelLogger::error(std::string(kLogPrefix) +
                         "Screen Time channel unavailable in this isolate; native path handles the sync: " +
                         e.message());
  }
}

runtime::Future<std::optional<std::string>> ScreenTimeService::getShieldActionDebug() {
  try {
    auto reply = co_await channel().invokeMethod("getShieldActionDebug");
    // Null is a regular answer here, meaning no text, and must be tested before the string check
    // or it would end in wrongReply.
    if (reply.is_null()) co_return std::nullopt;
    if (!reply.is_string()) wrongReply("getShieldActionDebug", reply);
    co_return reply.get<std::string>();
  } catch (const platform::PlatformException& e) {
    logFailure("get shield action debug", e);
  }
  co_return std::nullopt;
}

// Rebuilds maps and lists recursively, one call level per nesting level; texts, numbers, booleans
// and null end the recursion.
core::Json ScreenTimeService::jsonSafe(const core::Json& value) {
  if (value.is_object()) {
    core::Json out = core::Json::object();
    for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = jsonSafe(it.value());
    return out;
  }
  if (value.is_array()) {
    core::Json out = core::Json::array();
    for (const auto& v : value) out.push_back(jsonSafe(v));
    return out;
  }
  return value;
}

runtime::Future<std::optional<core::Json>> ScreenTimeService::getOrvessaDiagnostics() {
  try {
    // The timeout surfaces as an exception at this co_await and lands in the catch-all below, like
    // a host error or a missing handler, so a support report can't hang on the host.
    auto reply = co_await runtime::withTimeout(channel().invokeMethod("getOrvessaDiagnostics"), kDiagnosticsBudget);
    // A reply that isn't a map gives none without a log entry; only exceptions are logged.
    if (!reply.is_object()) co_return std::nullopt;
    co_return jsonSafe(reply);
  } catch (...) {
    ZandrelLogger::error(std::string(kLogPrefix) + "Failed to get Orvessa diagnostics: " +
                         describeError(std::current_exception()));
  }
  co_return std::nullopt;
}

}  // namespace tessarin
