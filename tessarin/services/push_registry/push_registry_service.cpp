/*
 * Collects the device's identifiers, tokens and build facts into a payload, compares it with the
 * last one that succeeded, and posts it through a client chosen by build channel. Registration
 * calls are chained through inFlight_, so a new run starts only after the previous one ends.
 * Preferences hold the last attempt, the last successful payload with its time, and the last
 * reported status signature. Every outcome is saved first and then queued on reportTail_, a second
 * chain that waits for analytics without holding up registration.
 */
#include "tessarin/services/push_registry/push_registry_service.h"

#include <algorithm>

#include "core/json.h"
#include "platform/device.h"
#include "platform/device_time_zone.h"
#include "platform/push_messaging.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_event.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/utils/prefs_store_gate.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

using core::Json;

constexpr const char* kCategory = "[PUSH_REGISTRY]";

// Holds the one instance for both instance() and resetForTesting. It is built on first use, with
// the providers that pending() holds at that moment.
std::unique_ptr<PushRegistryService>& slot() {
  static std::unique_ptr<PushRegistryService> s;
  return s;
}

PushRegistryService::Providers& pending() {
  static PushRegistryService::Providers p;
  return p;
}

// The provider's answer within the wait; none on time-out or error.
runtime::Future<std::optional<std::string>> within(std::function<runtime::Future<std::optional<std::string>>()> provider,
                                                   core::Duration budget) {
  // The provider is called inside the coroutine's try, so an exception thrown by the call itself
  // and one delivered by its future both become none.
  auto guarded = [provider]() -> runtime::Future<std::optional<std::string>> {
    try {
      co_return co_await provider();
    } catch (...) {
      co_return std::nullopt;
    }
  };
  // A time-out also gives none, so callers can't tell a slow provider from one without a value.
  co_return co_await runtime::withTimeout(guarded(), budget, std::optional<std::string>());
}

// Takes the first preferred locale and swaps hyphens for underscores: "zh-Hans-CN" becomes
// "zh_Hans_CN", and an empty list gives "en_US".
std::string platformLocaleName() {
  const auto& locales = platform::Device::info().preferredLocales;
  std::string tag = locales.empty() ? "en-US" : locales.front();
  std::replace(tag.begin(), tag.end(), '-', '_');
  return tag;
}

}  // namespace

// These strings are stored in the last attempt and form part of the report signature. Changing a
// spelling makes an already reported status look new.
std::string_view name(PushRegistryOutcome o) {
  switch (o) {
    case PushRegistryOutcome::success: return "success";
    case PushRegistryOutcome::failed: return "failed";
    case PushRegistryOutcome::forbidden: return "forbidden";
    case PushRegistryOutcome::rateLimited: return "rateLimited";
    case PushRegistryOutcome::skippedDebounced: return "skippedDebounced";
    case PushRegistryOutcome::skippedNoDeviceId: return "skippedNoDeviceId";
    case PushRegistryOutcome::skippedNoRcId: return "skippedNoRcId";
    case PushRegistryOutcome::skippedNoToken: return "skippedNoToken";
  }
  return "failed";
}

// --- records ---

Json PushRegistryPayload::toJson() const {
  // Missing optional values leave their key out instead of writing null. A payload without an APNs
  // token therefore has a different canonical form from one with a token.
  Json j = Json::object();
  j["device_id"] = deviceId;
  j["rc_app_user_id"] = rcAppUserId;
  j["fcm_token"] = fcmToken;
  if (apnsToken) j["apns_token"] = *apnsToken;
  j["channel"] = channel;
  j["app_version"] = appVersion;
  j["locale"] = locale;
  if (tz) j["tz"] = *tz;
  return j;
}

// Sorting makes the text independent of the order in which toJson adds its keys: "apns_token"
// comes before "app_version", and "tz" is last. The stored text is compared character by
// character, so a change in keys or formatting causes one more registration per device.
std::string PushRegistryPayload::canonicalJson() const {
  Json ordered = toJson();
  std::vector<std::string> keys;
  for (const auto& [k, v] : ordered.items()) keys.push_back(k);
  std::sort(keys.begin(), keys.end());
  Json out = Json::object();
  for (const auto& k : keys) out[k] = ordered[k];
  return out.dump();
}

Json PushRegistryAttempt::toJson() const {
  Json j{{"ts", ts}, {"trigger", trigger}, {"outcome", outcome}};
  if (statusCode) j["status_code"] = *statusCode;
  return j;
}

std::string PushRegistryAttempt::toJsonString() const { return toJson().dump(); }

// A damaged record is rejected whole, not repaired. A missing status_code is accepted, since skips
// and transport failures have none, but one that is present must be an integer; null there rejects
// the record.
std::optional<PushRegistryAttempt> PushRegistryAttempt::fromJsonString(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  Json j = Json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  auto integer = [](const Json& v) { return v.is_number_integer(); };
  if (!j.contains("ts") || !integer(j["ts"])) return std::nullopt;
  if (!j.contains("trigger") || !j["trigger"].is_string()) return std::nullopt;
  if (!j.contains("outcome") || !j["outcome"].is_string()) return std::nullopt;
  PushRegistryAttempt a{j["ts"].get<int64_t>(), j["trigger"].get<std::string>(), j["outcome"].get<std::string>(), std::nullopt};
  if (j.contains("status_code")) {
    if (!integer(j["status_code"])) return std::nullopt;
    a.statusCode = j["status_code"].get<int64_t>();
  }
  return a;
}

// --- the client ---

HttpPushRegistryClient::HttpPushRegistryClient(EndpointSettings settings, std::shared_ptr<platform::HttpClient> http)
    : http_(std::move(settings), std::move(http)) {}

runtime::Future<PushRegistryResponse> HttpPushRegistryClient::registerDevice(const PushRegistryPayload& payload,
                                                                             std::optional<std::string> internalSecret) {
  // The internal secret is added to this copy of the body, not to the payload, so it stays out of
  // the canonical JSON that is written to preferences.
  Json body = payload.toJson();
  if (internalSecret) body["internal_secret"] = *internalSecret;
  RegistryAnswer a = co_await http_.send("POST", "/register", std::move(body));
  co_return PushRegistryResponse{a.status, a.body};
}

runtime::Future<std::optional<Json>> HttpPushRegistryClient::getDevice(std::string deviceId) {
  // Encoding keeps the identifier a single path segment even when it contains a slash.
  RegistryAnswer a = co_await http_.send("GET", "/device/" + percentEncoded(deviceId), std::nullopt);
  if (a.status != 200 || !a.body) co_return std::nullopt;
  co_return *a.body;
}

// --- the service ---

PushRegistryService& PushRegistryService::instance() {
  // The constructor receives a copy of the pending providers, so they remain in place for a later
  // instance.
  if (!slot()) slot().reset(new PushRegistryService(pending()));
  return *slot();
}

// Destroys the current instance, which invalidates references obtained from instance(). Runs and
// queued reports keep a raw pointer to it, so none may still be pending. The new providers take
// effect at the next instance() call.
void PushRegistryService::resetForTesting(Providers providers) {
  slot().reset();
  pending() = std::move(providers);
}

// Fills each empty provider with the app's own source, so a test can replace just a few. The
// defaults are called at use time, not here, and so see current values.
PushRegistryService::PushRegistryService(Providers p) : providers_(std::move(p)) {
  if (!providers_.fcmToken) providers_.fcmToken = [] { return platform::Vendors::push().getToken(); };
  if (!providers_.apnsToken) providers_.apnsToken = [] { return platform::Vendors::push().getAPNSToken(); };
  if (!providers_.timeZone) {
    providers_.timeZone = []() -> runtime::Future<std::optional<std::string>> {
      std::string zone = co_await platform::DeviceTimeZone::localTimezone();
      if (zone.empty()) co_return std::nullopt;
      co_return zone;
    };
  }
  if (!providers_.appVersion) providers_.appVersion = [] { return platform::Device::info().appVersion; };
  if (!providers_.appBuild) providers_.appBuild = [] { return platform::Device::info().buildNumber; };
  if (!providers_.locale) providers_.locale = platformLocaleName;
  if (!providers_.buildChannel) providers_.buildChannel = currentBuildChannel;
  if (!providers_.prefs) providers_.prefs = []() -> platform::SharedPreferences& { return platform::SharedPrefs::instance(); };
  if (!providers_.rcAppUserId) {
    // Goes through providers_.prefs, so injected preferences also supply the account identifier.
    // The captured pointer stays valid because the instance lives on the heap and is not moved.
    providers_.rcAppUserId = [this] { return providers_.prefs().getString(kAccountIdKey); };
  }
  if (!providers_.reportGateGaveUp) {
    providers_.reportGateGaveUp = [] {
      // No gate result yet counts as not having given up, so reports go ahead.
      const auto& r = PrefsStoreGate::lastResult();
      return r && r->prefsStoreGaveUp;
    };
  }
  if (!providers_.analyticsReady) providers_.analyticsReady = [] { return AnalyticsService::instance().isInitialized(); };
  if (!providers_.trackConfirmed) {
    // The event name is ignored here; this default sends pushRegistryStatus whatever string it
    // receives.
    providers_.trackConfirmed = [](std::string, Json properties) {
      return AnalyticsService::instance().trackWithMapConfirmed(AnalyticsEvent::pushRegistryStatus, std::move(properties));
    };
  }
  if (!providers_.makeClient) {
    providers_.makeClient = [](PushRegistryEndpoint e) -> std::shared_ptr<PushRegistryClient> {
      return std::make_shared<HttpPushRegistryClient>(endpointSettings(e));
    };
  }
}

// Makes each endpoint's client on first use and keeps it. The default client copies its URL and
// secret at that point, so later changes to the settings don't reach it.
std::shared_ptr<PushRegistryClient> PushRegistryService::clientFor(PushRegistryEndpoint endpoint) {
  auto& c = clients_[endpoint];
  if (!c) c = providers_.makeClient(endpoint);
  return c;
}

runtime::Future<PushRegistryOutcome> PushRegistryService::registerIfNeeded(std::string trigger, bool force,
                                                                           std::optional<std::string> internalSecret) {
  // An internal secret implies force; otherwise the debounce could skip the very call meant to
  // deliver it.
  bool effectiveForce = force || internalSecret.has_value();
  uint64_t id = ++runCounter_;
  // Waits on the newest run, which may itself be waiting: with A running and B queued, C follows
  // B. Results are not shared, so each caller gets the outcome of its own run.
  runtime::Future<PushRegistryOutcome> mine =
      inFlight_ && !inFlight_->isDone() ? runAfter(*inFlight_, std::move(trigger), effectiveForce, std::move(internalSecret))
                                        : run(std::move(trigger), effectiveForce, std::move(internalSecret));
  inFlight_ = mine;
  inFlightRun_ = id;
  mine.onComplete([this, id](const runtime::Future<PushRegistryOutcome>&) {
    // Only the newest run clears the slot. If run 1 finishes while run 2 is queued, inFlightRun_
    // is 2 and the slot must stay, or a third call would start alongside run 2.
    if (inFlightRun_ == id) inFlight_.reset();
  });
  return mine;
}

runtime::Future<PushRegistryOutcome> PushRegistryService::runAfter(runtime::Future<PushRegistryOutcome> previous,
                                                                   std::string trigger, bool force,
                                                                   std::optional<std::string> internalSecret) {
  // The earlier run's failure belongs to its own caller and must not stop this one.
  try {
    co_await previous;
  } catch (...) {
  }
  co_return co_await run(std::move(trigger), force, std::move(internalSecret));
}

runtime::Future<PushRegistryOutcome> PushRegistryService::run(std::string trigger, bool force,
                                                              std::optional<std::string> internalSecret) {
  // A coroutine can't await inside a catch handler, so the exception is carried out of it and the
  // failure is recorded below.
  std::exception_ptr failure;
  try {
    auto& prefs = providers_.prefs();
    // The two identifiers are read from local sources first, so a device lacking either is skipped
    // without waiting for tokens.
    std::optional<std::string> deviceId = prefs.getString("deviceID");
    if (!deviceId || deviceId->empty()) co_return co_await recordSkip(trigger, PushRegistryOutcome::skippedNoDeviceId, {});
    std::optional<std::string> rcId = providers_.rcAppUserId();
    if (!rcId || rcId->empty()) co_return co_await recordSkip(trigger, PushRegistryOutcome::skippedNoRcId, {});
    std::optional<std::string> apns = co_await within(providers_.apnsToken, kProviderWait);
    if (apns && apns->empty()) apns.reset();
    // Filled before the push token is fetched, so a skippedNoToken report also tells whether an
    // APNs token was there.
    Details details{{"has_apns_token", apns.has_value()}};
    std::optional<std::string> fcm = co_await within(providers_.fcmToken, kProviderWait);
    if (!fcm || fcm->empty()) co_return co_await recordSkip(trigger, PushRegistryOutcome::skippedNoToken, details);
    BuildChannel channel = providers_.buildChannel();
    // The time zone is the third provider awaited in turn, so these waits add up to at most about
    // 6 seconds. If it gives none, tz is left out and registration continues.
    PushRegistryPayload payload{*deviceId, *rcId, *fcm, apns, std::string(toString(channel)), providers_.appVersion(),
                                providers_.locale(), co_await within(providers_.timeZone, kProviderWait)};
    std::string canonical = payload.canonicalJson();
    if (!force) {
      std::optional<int64_t> at = prefs.getInt(kLastSuccessAtKey);
      int64_t now = core::DateTime::now().millisecondsSinceEpoch();
      // Skips when the payload is unchanged and its last success is 0 to 86,399,999 ms old; at
      // exactly 86,400,000 it is sent again. A negative age, after the clock was set back, doesn't
      // count as recent, so a stored time in the future can't block registration.
      if (prefs.getString(kLastSuccessPayloadKey) == canonical && at && now - *at >= 0 && now - *at < kDebounceMs) {
        co_await saveAttempt(trigger, PushRegistryOutcome::skippedDebounced, std::nullopt);
        // Reported as success because the server already holds this payload. The signature of a
        // success omits the status code, so this matches the one from the real registration and
        // isn't sent twice.
        queueReport(trigger, PushRegistryOutcome::success, details, std::nullopt);
        co_return PushRegistryOutcome::skippedDebounced;
      }
    }
    PushRegistryResponse response = co_await clientFor(endpointFor(channel))->registerDevice(payload, internalSecret);
    int status = response.statusCode;
    // For example, 204 is success, 429 rateLimited, 403 forbidden, and 302 or 500 failed.
    PushRegistryOutcome outcome = status >= 200 && status < 300 ? PushRegistryOutcome::success
                                  : status == 429               ? PushRegistryOutcome::rateLimited
                                  : status == 403               ? PushRegistryOutcome::forbidden
                                                                : PushRegistryOutcome::failed;
    // Comes before the success keys are written. If saving the attempt throws, the run ends as
    // failed and the payload isn't remembered, so the next call sends it again.
    co_await recordAttempt(trigger, outcome, details, status);
    if (outcome == PushRegistryOutcome::success) {
      // Only a success updates these keys, so a failed attempt is never debounced. The writes are
      // not awaited and don't delay the outcome.
      runtime::unawaited(prefs.setString(kLastSuccessPayloadKey, canonical));
      runtime::unawaited(prefs.setInt(kLastSuccessAtKey, core::DateTime::now().millisecondsSinceEpoch()));
    } else {
      ZandrelLogger::warning("Push registry register (" + trigger + ") returned " + std::to_string(status) + ": " +
                                 (response.body ? response.body->dump() : std::string("null")),
                             kCategory);
    }
    co_return outcome;
  } catch (...) {
    failure = std::current_exception();
  }
  ZandrelLogger::error("Push registry register (" + trigger + ") failed: " + describeError(failure), kCategory);
  try {
    // A second failure while recording this one is dropped, so the caller still receives failed
    // instead of an exception.
    co_await recordAttempt(trigger, PushRegistryOutcome::failed, {{"error_type", transportErrorLabel(failure)}}, std::nullopt);
  } catch (...) {
  }
  co_return PushRegistryOutcome::failed;
}

// The trigger is a reference held across a suspension, here and in the two methods below. The
// caller must keep the string alive by awaiting the result, as run does.
runtime::Future<PushRegistryOutcome> PushRegistryService::recordSkip(const std::string& trigger, PushRegistryOutcome outcome,
                                                                     Details details) {
  co_await recordAttempt(trigger, outcome, std::move(details), std::nullopt);
  co_return outcome;
}

runtime::Future<void> PushRegistryService::recordAttempt(const std::string& trigger, PushRegistryOutcome outcome,
                                                         Details details, std::optional<int64_t> statusCode) {
  // If the save throws, no report is queued for this attempt.
  co_await saveAttempt(trigger, outcome, statusCode);
  queueReport(trigger, outcome, std::move(details), statusCode);
}

runtime::Future<void> PushRegistryService::saveAttempt(const std::string& trigger, PushRegistryOutcome outcome,
                                                       std::optional<int64_t> statusCode) {
  PushRegistryAttempt a{core::DateTime::now().millisecondsSinceEpoch(), trigger, std::string(name(outcome)), statusCode};
  co_await providers_.prefs().setString(kLastAttemptKey, a.toJsonString());
}

std::optional<PushRegistryAttempt> PushRegistryService::lastAttempt() const {
  return PushRegistryAttempt::fromJsonString(providers_.prefs().getString(kLastAttemptKey));
}

// --- status reports ---

std::string PushRegistryService::signature(std::string_view version, std::string_view build, PushRegistryOutcome outcome,
                                           std::optional<int64_t> statusCode, const Details& details) {
  // A 500 answer gives "3.4.1:120:failed:500:has_apns_token=true", and a time-out gives
  // "3.4.1:120:failed:null:error_type=timeout". The trigger is left out, so the same status from
  // another trigger isn't reported again. Details come from an ordered map, which keeps the text
  // stable.
  std::string s = std::string(version) + ":" + std::string(build) + ":" + std::string(name(outcome));
  if (outcome != PushRegistryOutcome::success) s += ":" + (statusCode ? std::to_string(*statusCode) : std::string("null"));
  for (const auto& [k, v] : details) s += ":" + k + "=" + (v.is_string() ? v.get<std::string>() : v.dump());
  return s;
}

void PushRegistryService::queueReport(std::string trigger, PushRegistryOutcome outcome, Details details,
                                      std::optional<int64_t> statusCode) {
  runtime::Future<void> previous = reportTail_;
  // Everything the coroutine needs is passed as a parameter, because parameters are kept in its
  // frame. Captures would live in this local lambda, which is gone once queueReport returns.
  // Arguments are taken by value for the same reason: a report can outlast its run.
  auto chained = [](PushRegistryService* self, runtime::Future<void> prev, std::string trigger, PushRegistryOutcome outcome,
                    Details details, std::optional<int64_t> statusCode) -> runtime::Future<void> {
    try {
      co_await prev;
    } catch (...) {
    }
    co_await self->reportStatus(std::move(trigger), outcome, std::move(details), statusCode);
  };
  reportTail_ = chained(this, previous, std::move(trigger), outcome, std::move(details), statusCode);
}

runtime::Future<void> PushRegistryService::reportStatus(std::string trigger, PushRegistryOutcome outcome, Details details,
                                                        std::optional<int64_t> statusCode) {
  try {
    if (providers_.reportGateGaveUp()) co_return;
    std::string sig = signature(providers_.appVersion(), providers_.appBuild(), outcome, statusCode, details);
    auto& prefs = providers_.prefs();
    // Only the latest signature is kept, so success, failed, success makes three reports, while
    // success twice in a row makes one.
    if (prefs.getString(kLastReportedStatusKey) == sig) co_return;
    Json props{{"outcome", std::string(name(outcome))}, {"trigger", trigger}};
    if (statusCode) props["status_code"] = *statusCode;
    for (const auto& [k, v] : details) props[k] = v;
    // The signature is stored only after confirmation. An unconfirmed report leaves the old one,
    // and the next attempt with this status tries again.
    if (co_await trackConfirmed("push_registry_status", std::move(props))) {
      co_await prefs.setString(kLastReportedStatusKey, sig);
    }
  } catch (...) {
    ZandrelLogger::warning("Push registry status report failed: " + describeError(std::current_exception()), kCategory);
  }
}

runtime::Future<bool> PushRegistryService::trackConfirmed(std::string event, Json properties) {
  // Polls every 250 ms for up to 90 seconds, about 360 checks, then returns false. Later reports
  // in the chain wait meanwhile; registrations don't.
  core::DateTime until = core::DateTime::now() + kReportWaitLimit;
  while (!providers_.analyticsReady()) {
    if (core::DateTime::now() >= until) co_return false;
    co_await runtime::delay(kReportPoll);
  }
  co_return co_await providers_.trackConfirmed(std::move(event), std::move(properties));
}

// Reads the record without joining the run chain or changing stored state. A missing device
// identifier, a status other than 200 and a transport error all give none; only an exception is
// logged.
runtime::Future<std::optional<Json>> PushRegistryService::fetchServerRecord() {
  try {
    std::optional<std::string> deviceId = providers_.prefs().getString("deviceID");
    if (!deviceId || deviceId->empty()) co_return std::nullopt;
    co_return co_await clientFor(endpointFor(providers_.buildChannel()))->getDevice(*deviceId);
  } catch (...) {
    ZandrelLogger::warning("Push registry server record fetch failed: " + describeError(std::current_exception()), kCategory);
    co_return std::nullopt;
  }
}

}  // namespace tessarin
