#pragma once
// AnalyticsService: the app's one door to product analytics. Callers name an AnalyticsEvent and
// pass a map or a properties record; tracking never fails its caller.
//
// - Before initialize() events wait in a queue of at most 64 (the newest kept), each with the
//   stamp of its tracking; initialize() sends them with consent on and drops them with it off.
// - With consent off nothing is sent. enable() and disable() change consent after start-up, set
//   the client up again or close it, switch crash reporting with it and tell the host over
//   "com.zandrel.zandrel/analytics" ("analyticsInitialized").
// - Every event carries "device_utc_offset_minutes" and "event_occurred_at" (replacing
//   same-named properties); the filter may drop or sample it; events of the once-per-session
//   list are sent at most once per process.
// - The user is the device id "deviceID", with person properties sent only when they changed
//   (a cache per device id and app build in "analytics_identify_properties_cache_v1"); super
//   properties and the App Store storefront country are registered with the client.
//
// The client is platform::Vendors::analytics(); its key and host are the settings
// ZANDREL_POSTHOG_API_KEY and ZANDREL_POSTHOG_HOST, read by initialize() (empty by default:
// set-up then fails and the service keeps queuing for the rest of the process).
//
// One instance per process (instance()); loop-bound, no locks. Operations interleave at their
// waits: an event tracked while initialize() waits is queued and sent by it.

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/json_fwd.h"
#include "runtime/future.h"
#include "tessarin/analytics/analytics_config.h"
#include "tessarin/analytics/analytics_event.h"
#include "tessarin/analytics/analytics_filter.h"
#include "tessarin/analytics/analytics_properties.h"
#include "tessarin/analytics/identity_sources.h"

namespace tessarin {

class AnalyticsService {
 public:
  static constexpr const char* kChannel = "com.zandrel.zandrel/analytics";
  static constexpr const char* kConsentKey = "isAnalyticsEnabled";
  static constexpr const char* kIdentifyCacheKey = "analytics_identify_properties_cache_v1";
  static constexpr size_t kMaxPendingEvents = 64;
  static constexpr core::Duration kStorefrontBudget = core::Duration::seconds(5);

  static AnalyticsService& instance();
  // A fresh instance: uninitialised, built-in configuration, default readers (tests, between
  // cases; pending work of the old one is dropped with its loop).
  static void resetForTesting();

  // The start-up's consent: "isAnalyticsEnabled" when stored, else on until onboarding is
  // complete. Fails with "SharedPrefs not initialized" before the store is ready.
  static bool consentAtStartup(bool onboardingComplete);

  // Once per process, with the consent. A failure is logged; the service then stays
  // uninitialised (queuing) for the rest of the process.
  runtime::Future<void> initialize(bool enabled);

  runtime::Future<void> track(AnalyticsEvent event);
  runtime::Future<void> trackWithMap(AnalyticsEvent event, core::Json properties);
  runtime::Future<void> trackWithProperties(AnalyticsEvent event, std::shared_ptr<const AnalyticsProperties> properties);
  // Sends only when initialised and enabled: true when the event was handled (sent, filtered
  // out or a repeat of a once-per-session event), false otherwise or when sending failed.
  runtime::Future<bool> trackWithMapConfirmed(AnalyticsEvent event, core::Json properties);
  // "share_tapped" with "source", "content_type", "platform" "general", then "screen" and
  // "entry_point" when given.
  runtime::Future<void> trackShareTapped(std::string contentType, std::string source,
                                         std::optional<std::string> entryPoint = std::nullopt,
                                         std::optional<std::string> screen = std::nullopt);
  runtime::Future<void> flush();
  runtime::Future<void> enable();
  runtime::Future<void> disable();
  void updateConfig(AnalyticsConfig config);

  bool isInitialized() const { return initialized_; }
  bool isEnabled() const { return enabled_; }
  bool sessionReplayActive() const { return sessionReplayActive_; }
  const AnalyticsConfig& config() const { return config_; }
  size_t pendingEventCount() const { return pending_.size(); }
  // The queued events, oldest first: [{"event": wire name, "properties": the map}] (the host's
  // report of a decision made before analytics starts).
  core::Json pendingEvents() const;

  // Person properties: merged, sent when changed (held until initialize()). Null values are
  // left out.
  runtime::Future<void> updateIdentifyProperties(core::Json properties);
  // Super properties for every later event; also merged into the person properties.
  runtime::Future<void> registerSuperProperties(core::Json properties);
  // The super property "onboarding_engine" ("v4", "v8", "v9").
  runtime::Future<void> registerSuperProperty(std::string onboardingEngine);
  // Reads the storefront again (at most 5 s) and registers it when it changed. Refreshes run
  // one after the other; the returned future is this one's.
  runtime::Future<void> refreshStorefrontCountry();

  // "analyticsInitialized" to the host with the environment, the consent in force and, with
  // consent on, the device id. The start-up sends it right after initialize(). Never fails.
  runtime::Future<void> sendAnalyticsState();
  // The app's answers to the host on the analytics channel ("getAnalyticsData", "trackEvent",
  // "updateIdentify"); the start-up installs them with the consent it started with.
  void installHostHandler(bool consentAtStartup);

  // The storefront's alpha-3 code, or none; platform::AppStore by default.
  using StorefrontReader = std::function<runtime::Future<std::optional<std::string>>()>;
  void setStorefrontReader(StorefrontReader reader);
  void setIdentitySources(IdentitySources sources);

 private:
  struct Pending {
    AnalyticsEvent event;
    std::shared_ptr<const AnalyticsProperties> properties;
    std::shared_ptr<const core::Json> stamp;
  };

  runtime::Future<void> setUpClient(bool consent);
  runtime::Future<void> flushPending();
  runtime::Future<bool> send(AnalyticsEvent event, std::shared_ptr<const AnalyticsProperties> properties,
                             std::shared_ptr<const core::Json> stamp);
  runtime::Future<bool> passesFilter(std::string name);
  runtime::Future<void> syncState(bool enabled);

  // Identity (analytics_identity.cpp).
  runtime::Future<void> identifyUser();
  runtime::Future<core::Json> buildPersonProperties(std::string environment);
  runtime::Future<core::Json> changedProperties(const std::string& deviceId, const core::Json& properties);
  runtime::Future<void> writeIdentifyCache(const std::string& deviceId, const core::Json& sent);
  // Identifies with what changed of `properties` and caches it: the number sent (0: nothing).
  runtime::Future<size_t> identifyChanged(std::string deviceId, core::Json properties);
  runtime::Future<void> flushHeld();
  runtime::Future<void> refreshStorefrontAfter(std::optional<runtime::Future<void>> previous);
  runtime::Future<void> refreshStorefrontOnce();
  runtime::Future<void> applyStorefront(std::string alpha3);

  bool initialized_ = false;
  bool enabled_ = false;
  bool sessionReplayActive_ = false;
  bool clientClosed_ = false;
  std::string apiKey_;  // a setting; never logged
  std::string host_;    // a setting; never logged
  AnalyticsConfig config_ = AnalyticsConfig::builtIn();
  std::shared_ptr<const AnalyticsFilter> filter_ = std::make_shared<AnalyticsFilter>(config_);
  std::deque<Pending> pending_;
  std::set<std::string> sentOncePerSession_;

  std::shared_ptr<core::Json> heldIdentify_;  // object
  std::shared_ptr<core::Json> heldSuper_;     // object
  std::optional<std::string> heldStorefront_;
  std::shared_ptr<core::Json> superCache_;  // object: what was last registered per key
  std::optional<std::string> lastStorefront_;
  std::optional<runtime::Future<void>> storefrontChain_;
  StorefrontReader storefrontReader_;
  IdentitySources identitySources_ = IdentitySources::defaults();
};

}  // namespace tessarin
