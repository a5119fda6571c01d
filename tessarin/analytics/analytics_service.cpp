/*
 * Takes events and user properties from the app and the host channel and passes them to the
 * analytics client when consent and the filter allow it. Until initialize() has set up the client,
 * events wait in pending_ and properties in the held fields; with consent, initialize() then
 * flushes the properties first and the events after them. From then on an event goes through
 * send(), which checks the once-per-session set, asks the filter, adds the time stamp and
 * captures. enable() and disable() change consent at run time, reopen or close the client, and
 * pass the new state to crash reporting and the channel.
 */
#include "tessarin/analytics/analytics_service.h"

#include <algorithm>

#include "core/json.h"
#include "platform/analytics_client.h"
#include "platform/channels.h"
#include "platform/device.h"
#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/crash_reporting_service.h"
#include "tessarin/analytics/session_replay_manager.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/text.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

// Owns the single instance. resetForTesting() destroys it, so references obtained earlier from
// instance() must not be used after that.
std::unique_ptr<AnalyticsService>& slot() {
  static std::unique_ptr<AnalyticsService> instance;
  return instance;
}

const char* boolText(bool v) { return v ? "true" : "false"; }

// The moment of tracking: the device's offset from UTC in whole minutes (truncated) and the
// instant in UTC.
std::shared_ptr<const core::Json> stampNow() {
  auto now = core::DateTime::now();
  // An offset of 5 h 30 min is 19,800,000,000 microseconds and gives 330. Offsets west of UTC come
  // out negative.
  int64_t offsetMinutes = now.timeZoneOffset().inMicroseconds() / 60'000'000;
  return std::make_shared<const core::Json>(core::Json{{"device_utc_offset_minutes", offsetMinutes},
                                                       {"event_occurred_at", now.toUtc().toIso8601String()}});
}

// The platform's locale name ("en_GB"): its last part, upper-cased ("GB"); a name without a
// region gives its language ("EN").
std::string countryCodeOfLocale() {
  const auto& locales = platform::Device::info().preferredLocales;
  std::string name = locales.empty() ? "en_US" : locales.front();
  // Both separators are brought to one form, so "en-GB" and "en_GB" both give "GB". With no
  // preferred locale, the default "en_US" gives "US".
  std::replace(name.begin(), name.end(), '-', '_');
  auto cut = name.rfind('_');
  return asciiUpper(cut == std::string::npos ? name : name.substr(cut + 1));
}

std::string currentEnvironmentName() {
  return std::string(environmentName(EnvironmentManager::instance().environment()));
}

// The host's calls on the analytics channel. A free coroutine of copies: it may outlive the
// handler that started it.
runtime::Future<core::Json> answerHost(platform::MethodCall call, bool consentAtStartup) {
  auto& service = AnalyticsService::instance();
  const auto& args = call.arguments();
  if (call.method() == "getAnalyticsData") {
    auto& prefs = platform::SharedPrefs::instance();
    // The stored choice is read anew on each call and wins; the startup value counts only while
    // nothing is stored.
    bool enabled = prefs.getBool(AnalyticsService::kConsentKey).value_or(consentAtStartup);
    core::Json data{{"environment", currentEnvironmentName()}, {"analyticsEnabled", enabled}};
    // The device id is given out only with consent. A null id means that consent is on but no id
    // is stored, while a missing key means that consent is off.
    if (enabled) {
      auto id = prefs.getString(AnalyticsFilter::kDeviceIdKey);
      data["deviceId"] = id ? core::Json(*id) : core::Json(nullptr);
    }
    co_return data;
  }
  if (call.method() == "trackEvent") {
    auto it = args.is_object() ? args.find("eventName") : args.end();
    std::string name = it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
    // The host can trigger only these two events. Another name, or arguments without a text
    // "eventName", gets the same null answer and tracks nothing.
    if (name == "watch_paired" || name == "watch_downloaded") {
      auto tracking =
          service.track(name == "watch_paired" ? AnalyticsEvent::watchPaired : AnalyticsEvent::watchDownloaded);
      co_await tracking;
    }
    co_return nullptr;
  }
  if (call.method() == "updateIdentify") {
    if (args.is_object()) {
      auto updating = service.updateIdentifyProperties(args);
      co_await updating;
    }
    co_return nullptr;
  }
  throw platform::MissingPluginException(call.method(), AnalyticsService::kChannel);
}

}  // namespace

AnalyticsService& AnalyticsService::instance() {
  if (!slot()) slot() = std::make_unique<AnalyticsService>();
  return *slot();
}

void AnalyticsService::resetForTesting() { slot().reset(); }

// A stored choice wins in either direction. Without one, the answer is true during onboarding and
// false once onboarding is complete.
bool AnalyticsService::consentAtStartup(bool onboardingComplete) {
  return platform::SharedPrefs::instance().getBool(kConsentKey).value_or(!onboardingComplete);
}

void AnalyticsService::setStorefrontReader(StorefrontReader reader) { storefrontReader_ = std::move(reader); }
void AnalyticsService::setIdentitySources(IdentitySources sources) { identitySources_ = std::move(sources); }

// Used by initialize() and again by enable() after the client was closed. It throws when the
// credentials are empty or setup fails, and both callers catch that. clientClosed_ is cleared
// last, so a failed reopening is tried again by the next enable().
runtime::Future<void> AnalyticsService::setUpClient(bool consent) {
  if (apiKey_.empty() || host_.empty()) throw std::runtime_error("PostHog credentials not set; call initialize() first");
  platform::AnalyticsClientConfig c;
  c.apiKey = apiKey_;
  c.host = host_;
  c.debug = false;
  c.captureApplicationLifecycleEvents = false;  // the app sends its own
  // Consent is part of the setup itself, so the client does not start opted in and wait for the
  // later disable() call to correct it.
  c.optOut = !consent;
  c.personProfiles = platform::PersonProfiles::identifiedOnly;
  c.preloadFeatureFlags = false;  // reloaded daily by the flag refresh
  bool replay = SessionReplayManager::instance().shouldEnableSessionReplay();
  sessionReplayActive_ = replay;
  c.sessionReplay = replay;
  if (replay) {
    c.maskAllTexts = false;
    c.maskAllImages = false;
    c.throttleDelay = core::Duration::milliseconds(500);
    // The launch is recorded before setup() is called, so it stays recorded even when setup then
    // fails.
    SessionReplayManager::instance().recordReplayLaunch();
    ZandrelLogger::debug("Session replay enabled for new user first session");
  }
  auto setting = platform::Vendors::analytics().setup(std::move(c));
  co_await setting;
  clientClosed_ = false;
}

// A failure before initialized_ is set is logged and leaves it false: events go on queueing and
// initialize() can be called again. Once it has succeeded, further calls do nothing; later consent
// changes go through enable() and disable().
runtime::Future<void> AnalyticsService::initialize(bool enabled) {
  if (initialized_) {
    ZandrelLogger::debug("Analytics already initialized");
    co_return;
  }
  apiKey_ = platform::Settings::get(platform::VendorSettings::kPosthogApiKey);
  host_ = platform::Settings::get(platform::VendorSettings::kPosthogHost);
  try {
    auto setting = setUpClient(enabled);
    co_await setting;
    enabled_ = enabled;
    auto& client = platform::Vendors::analytics();
    if (enabled) {
      auto enabling = client.enable();
      co_await enabling;
      auto identifying = identifyUser();
      co_await identifying;
    } else {
      auto disabling = client.disable();
      co_await disabling;
    }
    // Has to come before the flushes, because the methods they use hold their data while this is
    // false. Events tracked during the flushes go straight to send(), so they can be captured
    // ahead of queued ones.
    initialized_ = true;
    if (enabled) {
      // Held properties go out before the queued events, so that the super properties are
      // registered by the time those events are captured.
      auto held = flushHeld();
      co_await held;
      auto sending = flushPending();
      co_await sending;
    } else {
      // Without consent, whatever was gathered before this point is thrown away, so a later
      // enable() does not send it.
      heldIdentify_.reset();
      heldStorefront_.reset();
      heldSuper_.reset();
      pending_.clear();
    }
    ZandrelLogger::debug(std::string("Analytics initialized: enabled=") + boolText(enabled));
  } catch (...) {
    sessionReplayActive_ = false;
    ZandrelLogger::error("Failed to initialize analytics: " + describeError(std::current_exception()));
  }
}

// A snapshot of the queue with names and properties; the time stamps are not included and the
// queue stays as it is.
core::Json AnalyticsService::pendingEvents() const {
  core::Json out = core::Json::array();
  for (const auto& p : pending_) {
    out.push_back({{"event", std::string(wireName(p.event))},
                   {"properties", p.properties ? p.properties->toMap() : core::Json::object()}});
  }
  return out;
}

runtime::Future<void> AnalyticsService::track(AnalyticsEvent event) { return trackWithProperties(event, nullptr); }

runtime::Future<void> AnalyticsService::trackWithMap(AnalyticsEvent event, core::Json properties) {
  return trackWithProperties(event, std::make_shared<GenericProperties>(std::move(properties)));
}

runtime::Future<void> AnalyticsService::trackWithProperties(AnalyticsEvent event,
                                                            std::shared_ptr<const AnalyticsProperties> properties) {
  if (!initialized_) {
    // The queue is bounded: when it is full the oldest event is dropped to make room for the new
    // one.
    if (pending_.size() >= kMaxPendingEvents) pending_.pop_front();
    // The stamp is made now, so an event sent after initialization still reports when it happened
    // and not when the queue was flushed.
    pending_.push_back({event, std::move(properties), stampNow()});
    co_return;
  }
  if (!enabled_) co_return;
  auto sending = send(event, std::move(properties), stampNow());
  co_await sending;
}

// Unlike track(), this does not queue: before initialization or without consent it gives false at
// once. After that it gives the result of send(), where false means that an attempt failed.
runtime::Future<bool> AnalyticsService::trackWithMapConfirmed(AnalyticsEvent event, core::Json properties) {
  if (!initialized_ || !enabled_) co_return false;
  auto sending = send(event, std::make_shared<GenericProperties>(std::move(properties)), stampNow());
  co_return co_await sending;
}

runtime::Future<void> AnalyticsService::trackShareTapped(std::string contentType, std::string source,
                                                         std::optional<std::string> entryPoint,
                                                         std::optional<std::string> screen) {
  core::Json map{{"source", source}, {"content_type", contentType}, {"platform", "general"}};
  // The optional fields are added only when given, so a missing screen or entry point leaves no
  // null in the event.
  if (screen) map["screen"] = *screen;
  if (entryPoint) map["entry_point"] = *entryPoint;
  auto tracking = trackWithMap(AnalyticsEvent::shareTapped, std::move(map));
  co_await tracking;
}

runtime::Future<void> AnalyticsService::flushPending() {
  // Copied and emptied first: events tracked meanwhile go straight out.
  auto queued = std::move(pending_);
  // A moved-from container is valid but its contents are unspecified; clear() makes sure that it
  // is empty.
  pending_.clear();
  for (auto& p : queued) {
    // Consent can go off while an earlier event is being sent; the rest of the local queue is then
    // discarded.
    if (!enabled_) break;
    auto sending = send(p.event, std::move(p.properties), std::move(p.stamp));
    co_await sending;
  }
}

// A failure while checking, such as shared preferences that are not ready, lets the event through
// instead of losing it.
runtime::Future<bool> AnalyticsService::passesFilter(std::string name) {
  try {
    auto env = EnvironmentService().getEnvironment();
    std::string environment = co_await env;
    auto filter = filter_;  // this event's filter, whatever configuration arrives meanwhile
    auto asking = filter->shouldTrack(countryCodeOfLocale(), environment, name);
    co_return co_await asking;
  } catch (...) {
    ZandrelLogger::error("Error checking filters, defaulting to track: " + describeError(std::current_exception()));
  }
  co_return true;
}

runtime::Future<bool> AnalyticsService::send(AnalyticsEvent event, std::shared_ptr<const AnalyticsProperties> properties,
                                             std::shared_ptr<const core::Json> stamp) {
  std::string name(wireName(event));
  try {
    bool once = config_.isOncePerSession(name);
    if (once && sentOncePerSession_.count(name)) {
      ZandrelLogger::debug("Session-scoped event already tracked: " + name);
      // An event skipped here or by the filter counts as handled and gives true, so a caller that
      // repeats failed events does not repeat this one.
      co_return true;
    }
    auto filtering = passesFilter(name);
    if (!co_await filtering) {
      ZandrelLogger::debug("Event filtered out: " + name);
      co_return true;
    }
    core::Json map = properties ? properties->toMap() : core::Json::object();
    // A plain map is stored unchecked and may hold an array or a number, to which the stamp's keys
    // could not be added; such a value is replaced by an empty object.
    if (!map.is_object()) map = core::Json::object();
    // The stamp is written last, so it wins over properties of the same name: a caller's own
    // "event_occurred_at" is replaced.
    for (auto it = stamp->begin(); it != stamp->end(); ++it) map[it.key()] = it.value();
    auto capturing = platform::Vendors::analytics().capture(name, std::move(map));
    co_await capturing;
    // After the capture: a failed one leaves the event free to be sent again.
    if (config_.isOncePerSession(name)) sentOncePerSession_.insert(name);
    ZandrelLogger::debug("Event tracked: " + name);
    co_return true;
  } catch (...) {
    ZandrelLogger::error("Failed to track event " + name + ": " + describeError(std::current_exception()));
  }
  co_return false;
}

runtime::Future<void> AnalyticsService::flush() {
  if (!initialized_ || !enabled_) co_return;
  try {
    auto flushing = platform::Vendors::analytics().flush();
    co_await flushing;
    ZandrelLogger::debug("Analytics events flushed");
  } catch (...) {
    ZandrelLogger::error("Failed to flush analytics: " + describeError(std::current_exception()));
  }
}

runtime::Future<void> AnalyticsService::enable() {
  if (!initialized_) {
    ZandrelLogger::error("Analytics not initialized. Call initialize() first.");
    co_return;
  }
  try {
    // After disable() has closed the client it must be set up again before it can be enabled. If
    // closing failed, clientClosed_ is still false and the existing client is used.
    if (clientClosed_) {
      auto setting = setUpClient(true);
      co_await setting;
    }
    auto enabling = platform::Vendors::analytics().enable();
    co_await enabling;
    enabled_ = true;
    auto identifying = identifyUser();
    co_await identifying;
    // Not awaited, so a slow storefront read does not hold up enabling. It has to start after
    // enabled_ is set, because the refresh returns early while consent is off.
    runtime::unawaited(refreshStorefrontCountry(), "storefront refresh");
    ZandrelLogger::debug("Analytics enabled");
  } catch (...) {
    ZandrelLogger::error("Failed to enable analytics: " + describeError(std::current_exception()));
  }
  auto crash = CrashReportingService::enable();
  co_await crash;
  auto syncing = syncState(true);
  co_await syncing;
}

runtime::Future<void> AnalyticsService::disable() {
  if (!initialized_) {
    ZandrelLogger::error("Analytics not initialized. Call initialize() first.");
    co_return;
  }
  // Turned off before the first wait, so events tracked while the client is shutting down are
  // dropped, and coroutines that check again after a wait see the change.
  enabled_ = false;
  pending_.clear();
  // Forgetting what was registered makes the next enable() register the storefront again, and lets
  // super properties through even when their values have not changed.
  lastStorefront_.reset();
  superCache_.reset();
  auto crash = CrashReportingService::disable();
  co_await crash;
  try {
    auto& client = platform::Vendors::analytics();
    auto disabling = client.disable();
    co_await disabling;
    auto closing = client.close();
    co_await closing;
    clientClosed_ = true;
    ZandrelLogger::debug("Analytics disabled");
  } catch (...) {
    ZandrelLogger::error("Failed to disable analytics: " + describeError(std::current_exception()));
  }
  // Sent even when closing the client failed, since this service has already stopped sending by
  // then.
  auto syncing = syncState(false);
  co_await syncing;
}

// The filter is replaced, not changed, so a check already in progress finishes with the filter it
// copied. The set of events already sent this session is kept, so a new configuration does not
// make them go out again.
void AnalyticsService::updateConfig(AnalyticsConfig config) {
  config_ = std::move(config);
  filter_ = std::make_shared<AnalyticsFilter>(config_);
  ZandrelLogger::debug("Analytics config updated: dropped=" + std::to_string(config_.droppedEvents().size()) +
                       ", sampled=" + std::to_string(config_.eventSamplingRates().size()) +
                       ", oncePerSession=" + std::to_string(config_.oncePerSessionEvents().size()));
}

runtime::Future<void> AnalyticsService::sendAnalyticsState() { return syncState(enabled_); }

runtime::Future<void> AnalyticsService::syncState(bool enabled) {
  try {
    auto env = EnvironmentService().getEnvironment();
    std::string environment = co_await env;
    core::Json args{{"environment", environment}, {"analyticsEnabled", enabled}};
    // The same rule as in the host's "getAnalyticsData" answer: the id goes along only with
    // consent, and is null when none is stored.
    if (enabled) {
      auto id = platform::SharedPrefs::instance().getString(AnalyticsFilter::kDeviceIdKey);
      args["deviceId"] = id ? core::Json(*id) : core::Json(nullptr);
    }
    auto invoking = platform::MethodChannel(kChannel).invokeMethod("analyticsInitialized", std::move(args));
    co_await invoking;
  } catch (...) {
    ZandrelLogger::error("Failed to sync analytics state to watch: " + describeError(std::current_exception()));
  }
}

void AnalyticsService::installHostHandler(bool consentAtStartup) {
  // The handler captures only the startup flag, by value, and looks up the service on each call,
  // so it holds no pointer that resetForTesting() could leave dangling.
  platform::MethodChannel(kChannel).setMethodCallHandler(
      [consentAtStartup](const platform::MethodCall& call) { return answerHost(call, consentAtStartup); });
}

}  // namespace tessarin
