// The analytics service's description of the user: identity and person properties (sent only
// when changed), super properties and the App Store storefront.

#include "core/json.h"
#include "platform/analytics_client.h"
#include "platform/app_store.h"
#include "platform/device.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/analytics/storefront_country.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/text.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

// Values reach the client as callers passed them; only the cache compares them, and JSON
// values are their own normal form. Maps are equal whatever their key order.
bool sameValue(const core::Json& a, const core::Json& b) {
  // With equal sizes, finding each key of one object in the other is enough; no second pass the
  // other way is needed.
  if (a.is_object() && b.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      auto other = b.find(it.key());
      if (other == b.end() || !sameValue(it.value(), *other)) return false;
    }
    return true;
  }
  // Arrays, unlike objects, are compared in order: [1, 2] and [2, 1] count as different and would
  // be sent again.
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (!sameValue(a[i], b[i])) return false;
    }
    return true;
  }
  return a == b;
}

// The source wins on shared keys and the target's other keys stay: {"a":1,"b":2} merged with
// {"b":3} gives {"a":1,"b":3}. A nested object is replaced whole, not merged.
void mergeInto(core::Json& target, const core::Json& source) {
  for (auto it = source.begin(); it != source.end(); ++it) target[it.key()] = it.value();
}

// The app build the cache belongs to: "<version>+<build>".
std::string cacheScope() {
  const auto& info = platform::Device::info();
  if (info.appVersion.empty()) return "unknown";
  // Version 2.3 with build 45 gives "2.3+45". A new build therefore makes the old cache unusable,
  // and the properties are sent in full once more.
  return info.appVersion + "+" + info.buildNumber;
}

// A value stored under the key with another type reads as absent, so callers need to handle only
// text or nothing.
std::optional<std::string> storedText(const platform::SharedPreferences& prefs, const char* key) {
  auto v = prefs.get(key);
  if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
  return std::nullopt;
}

// The cached properties when the cache belongs to this device id and build.
std::optional<core::Json> usableCache(const std::string& deviceId) {
  auto text = storedText(platform::SharedPrefs::instance(), AnalyticsService::kIdentifyCacheKey);
  if (!text) return std::nullopt;
  // Parsing runs with exceptions off: damaged text comes back as a discarded value and counts as
  // no cache.
  core::Json cache = core::Json::parse(*text, nullptr, false);
  if (cache.is_discarded() || !cache.is_object()) return std::nullopt;
  auto user = cache.find("user_id");
  auto scope = cache.find("cache_scope");
  auto props = cache.find("properties");
  if (user == cache.end() || scope == cache.end() || props == cache.end()) return std::nullopt;
  // One mismatch rejects the whole cache, so properties sent for another device id are not taken
  // as already known for this one.
  if (*user != deviceId || *scope != cacheScope() || !props->is_object()) return std::nullopt;
  return *props;
}

}  // namespace

// Picks the keys that the cache lacks or holds with another value. With {"a":1,"b":2} cached,
// {"a":1,"b":3} gives {"b":3}. Keys found only in the cache are not reported. Without a usable
// cache each property counts as changed.
runtime::Future<core::Json> AnalyticsService::changedProperties(const std::string& deviceId,
                                                                const core::Json& properties) {
  core::Json changed = core::Json::object();
  if (properties.empty()) co_return changed;
  auto cached = usableCache(deviceId);
  for (auto it = properties.begin(); it != properties.end(); ++it) {
    if (cached) {
      auto was = cached->find(it.key());
      if (was != cached->end() && sameValue(*was, it.value())) continue;
    }
    changed[it.key()] = it.value();
  }
  co_return changed;
}

runtime::Future<void> AnalyticsService::writeIdentifyCache(const std::string& deviceId, const core::Json& sent) {
  // Starting from the usable cache keeps properties sent by earlier calls that are not part of
  // this one. When the cache belongs to another device id or build, the new one starts empty and
  // overwrites it.
  core::Json props = usableCache(deviceId).value_or(core::Json::object());
  mergeInto(props, sent);
  core::Json cache{{"user_id", deviceId}, {"cache_scope", cacheScope()}, {"properties", std::move(props)}};
  auto writing = platform::SharedPrefs::instance().setString(kIdentifyCacheKey, cache.dump());
  co_await writing;
}

// Both arguments are taken by value because the helpers receive references to them, and this
// coroutine's frame keeps them alive across the waits. The result is the number of properties
// sent; 0 means the client was not called.
runtime::Future<size_t> AnalyticsService::identifyChanged(std::string deviceId, core::Json properties) {
  auto comparing = changedProperties(deviceId, properties);
  core::Json changed = co_await comparing;
  if (changed.empty()) co_return 0;
  auto identifying = platform::Vendors::analytics().identify(deviceId, changed, nullptr);
  co_await identifying;
  // The cache is written only after identify() has succeeded. If that call throws, the old cache
  // stays and the next attempt finds the same properties changed.
  auto caching = writeIdentifyCache(deviceId, changed);
  co_await caching;
  co_return changed.size();
}

runtime::Future<core::Json> AnalyticsService::buildPersonProperties(std::string environment) {
  auto sources = identitySources_;  // a copy: the readers may be replaced while we wait
  auto& prefs = platform::SharedPrefs::instance();
  core::Json p = core::Json::object();
  p["environment"] = environment;

  // A reader that throws counts as not paired, so has_apple_watch is present in the result either
  // way.
  bool paired = false;
  try {
    auto asking = sources.isWatchPaired();
    paired = co_await asking;
  } catch (...) {
    paired = false;
  }
  p["has_apple_watch"] = paired;
  try {
    auto asking = sources.isWatchAppInstalled();
    // Here an empty answer or a failure leaves the key out, so an unknown state is not reported as
    // false.
    if (auto installed = co_await asking) p["is_watch_app_installed"] = *installed;
  } catch (...) {
  }
  for (const char* key : {"watch_paired_timestamp", "watch_app_downloaded_timestamp", "watch_app_setup_complete_timestamp"}) {
    if (auto v = storedText(prefs, key)) p[key] = *v;
  }
  // The three reads share one try, and each value is stored as soon as it arrives. If the second
  // read throws, orvessa_enabled stays in the result and the other two keys are left out.
  try {
    auto enabled = sources.orvessaEnabled();
    p["orvessa_enabled"] = co_await enabled;
    auto authorized = sources.orvessaAuthorized();
    p["orvessa_authorized"] = co_await authorized;
    auto count = sources.orvessaAppCount();
    p["orvessa_app_count"] = co_await count;
  } catch (...) {
    ZandrelLogger::error("Failed to get Orvessa properties for identify: " + describeError(std::current_exception()));
  }
  if (auto v = storedText(prefs, "countryName")) p["country"] = *v;
  if (auto v = storedText(prefs, "countryCode")) p["country_code"] = asciiUpper(*v);
  co_return p;
}

// Does not look at initialized_ or enabled_, because initialize() calls it before initialized_ is
// set; callers decide whether consent allows it. Failures are logged and swallowed, so they do not
// stop initialize() or enable().
runtime::Future<void> AnalyticsService::identifyUser() {
  try {
    std::string environment(environmentName(EnvironmentManager::instance().environment()));
    auto deviceId = storedText(platform::SharedPrefs::instance(), AnalyticsFilter::kDeviceIdKey);
    if (!deviceId) {
      ZandrelLogger::error("Cannot identify user: deviceID not found");
      co_return;
    }
    auto building = buildPersonProperties(environment);
    core::Json props = co_await building;
    auto sending = identifyChanged(*deviceId, std::move(props));
    size_t sent = co_await sending;
    if (sent == 0) {
      ZandrelLogger::debug("User identify properties unchanged; skipping");
    } else {
      ZandrelLogger::debug("User identified with " + std::to_string(sent) + " properties");
    }
  } catch (...) {
    ZandrelLogger::error("Failed to identify user: " + describeError(std::current_exception()));
  }
}

runtime::Future<void> AnalyticsService::updateIdentifyProperties(core::Json properties) {
  try {
    core::Json copy = core::Json::object();
    if (properties.is_object()) {
      for (auto it = properties.begin(); it != properties.end(); ++it) {
        // Null values are left out, so passing null for a key does not clear or change that
        // property.
        if (!it->is_null()) copy[it.key()] = it.value();
      }
    }
    if (!initialized_) {
      if (copy.empty()) co_return;
      // Before initialization the calls fold into one object in which a later value replaces an
      // earlier one; flushHeld() sends the result as a single update.
      if (!heldIdentify_) heldIdentify_ = std::make_shared<core::Json>(core::Json::object());
      mergeInto(*heldIdentify_, copy);
      co_return;
    }
    if (!enabled_) co_return;
    auto deviceId = storedText(platform::SharedPrefs::instance(), AnalyticsFilter::kDeviceIdKey);
    if (!deviceId) {
      ZandrelLogger::error("Cannot update identify: deviceID not found");
      co_return;
    }
    auto sending = identifyChanged(*deviceId, std::move(copy));
    size_t sent = co_await sending;
    if (sent == 0) {
      ZandrelLogger::debug("Identify properties unchanged; skipping update");
    } else {
      ZandrelLogger::debug("Identify properties updated: " + std::to_string(sent) + " keys");
    }
  } catch (...) {
    ZandrelLogger::error("Failed to update identify properties: " + describeError(std::current_exception()));
  }
}

runtime::Future<void> AnalyticsService::registerSuperProperties(core::Json properties) {
  if (!properties.is_object()) co_return;
  if (!initialized_) {
    if (properties.empty()) co_return;
    if (!heldSuper_) heldSuper_ = std::make_shared<core::Json>(core::Json::object());
    mergeInto(*heldSuper_, properties);
    co_return;
  }
  if (!enabled_) co_return;
  for (auto it = properties.begin(); it != properties.end(); ++it) {
    // superCache_ lives in memory and holds the values the client has accepted since it was last
    // cleared, so an unchanged value is not registered twice.
    if (superCache_) {
      auto was = superCache_->find(it.key());
      if (was != superCache_->end() && sameValue(*was, it.value())) continue;
    }
    // The try sits inside the loop so that one failing property does not stop the rest. The failed
    // one stays out of superCache_ and is tried again on the next call that carries it.
    try {
      auto registering = platform::Vendors::analytics().registerProperty(it.key(), it.value());
      co_await registering;
      // disable() may have run during the wait and cleared superCache_. Storing the value now
      // would make a later call, after consent returns, skip a registration it needs.
      if (enabled_) {
        if (!superCache_) superCache_ = std::make_shared<core::Json>(core::Json::object());
        (*superCache_)[it.key()] = it.value();
      }
    } catch (...) {
      ZandrelLogger::error("Failed to register super property " + it.key() + ": " +
                           describeError(std::current_exception()));
    }
  }
  // The full set goes on to the person properties, including values skipped above; the identify
  // cache makes its own comparison there.
  if (enabled_) {
    auto updating = updateIdentifyProperties(std::move(properties));
    co_await updating;
  }
}

runtime::Future<void> AnalyticsService::registerSuperProperty(std::string onboardingEngine) {
  return registerSuperProperties(core::Json{{"onboarding_engine", std::move(onboardingEngine)}});
}

// Must run after initialized_ is set, since the methods called here would otherwise put the values
// straight back on hold.
runtime::Future<void> AnalyticsService::flushHeld() {
  if (heldIdentify_) {
    // The value is moved out and the member reset before the wait, so no held data stays behind to
    // be sent a second time.
    auto held = std::move(*heldIdentify_);
    heldIdentify_.reset();
    auto updating = updateIdentifyProperties(std::move(held));
    co_await updating;
  }
  if (heldStorefront_) {
    // A copy is enough here, because applyStorefront() clears heldStorefront_ itself.
    auto code = *heldStorefront_;
    auto applying = applyStorefront(std::move(code));
    co_await applying;
  }
  if (heldSuper_) {
    auto held = std::move(*heldSuper_);
    heldSuper_.reset();
    auto registering = registerSuperProperties(std::move(held));
    co_await registering;
  }
}

// Refreshes run one after another: each new one waits for the future stored by the call before it,
// then takes its place as the end of the chain. With calls A, B and C, C waits for B, which waits
// for A, so an older reading cannot overwrite a newer one.
runtime::Future<void> AnalyticsService::refreshStorefrontCountry() {
  auto previous = std::move(storefrontChain_);
  storefrontChain_.reset();
  auto next = refreshStorefrontAfter(std::move(previous));
  storefrontChain_ = next;
  return next;
}

runtime::Future<void> AnalyticsService::refreshStorefrontAfter(std::optional<runtime::Future<void>> previous) {
  if (previous) {
    // Whether the earlier refresh succeeded does not matter here; the wait is only for order.
    try {
      co_await *previous;
    } catch (...) {
    }
  }
  try {
    auto refreshing = refreshStorefrontOnce();
    co_await refreshing;
  } catch (...) {
    ZandrelLogger::error("Storefront refresh failed: " + describeError(std::current_exception()));
  }
}

runtime::Future<void> AnalyticsService::refreshStorefrontOnce() {
  // Before initialize() the code is held for it; with consent off there is nothing to do.
  if (initialized_ && !enabled_) co_return;
  auto reader = storefrontReader_ ? storefrontReader_ : StorefrontReader(&platform::AppStore::storefrontCountryCode);
  std::optional<std::string> code;
  try {
    auto reading = runtime::withTimeout(reader(), kStorefrontBudget);
    code = co_await reading;
  } catch (...) {
    ZandrelLogger::error("Failed to read App Store storefront: " + describeError(std::current_exception()));
    // A failed read changes nothing: the last registered storefront stays as it is until a later
    // refresh.
    co_return;
  }
  // The code is normalized before it is compared or registered, so " gbr " and "GBR" count as the
  // same storefront.
  std::string cleaned = code ? asciiUpper(trimmedView(*code)) : std::string();
  if (cleaned.empty()) {
    ZandrelLogger::debug("App Store storefront unavailable; not registering");
    co_return;
  }
  auto applying = applyStorefront(std::move(cleaned));
  co_await applying;
}

runtime::Future<void> AnalyticsService::applyStorefront(std::string alpha3) {
  if (!initialized_) {
    // Only the latest code is kept; a second refresh before initialization replaces the first.
    heldStorefront_ = alpha3;
    co_return;
  }
  heldStorefront_.reset();
  // lastStorefront_ is set only after the client calls below succeed, so a repeated code costs
  // nothing while a failed one is tried again.
  if (!enabled_ || lastStorefront_ == alpha3) co_return;
  auto alpha2 = storefrontAlpha2(alpha3);
  try {
    auto& client = platform::Vendors::analytics();
    auto registering = client.registerProperty("storefront_country_alpha3", alpha3);
    co_await registering;
    if (alpha2) {
      auto second = client.registerProperty("storefront_country", *alpha2);
      co_await second;
    } else {
      // Without a two-letter form, the one registered for an earlier storefront has to go, or
      // events would carry it beside the new three-letter code.
      auto dropping = client.unregister("storefront_country");
      co_await dropping;
    }
    // disable() clears lastStorefront_; setting it again here would make the refresh started by
    // enable() skip the registration.
    if (!enabled_) co_return;  // consent went off meanwhile
    lastStorefront_ = alpha3;
    ZandrelLogger::debug("Storefront registered: " + alpha3 + " -> " + alpha2.value_or("none"));
  } catch (...) {
    ZandrelLogger::error("Failed to register storefront: " + describeError(std::current_exception()));
    co_return;
  }
  core::Json props{{"storefront_country_alpha3", alpha3}};
  if (alpha2) props["storefront_country"] = *alpha2;
  auto updating = updateIdentifyProperties(std::move(props));
  co_await updating;
}

}  // namespace tessarin
