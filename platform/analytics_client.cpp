/*
 * Stands in for an analytics service by writing each call to the vendor log and sending nothing.
 * Each method records first and then returns an already completed future, so a call that ends in
 * an error still leaves its entry. No state is kept between calls: a failed setup does not stop
 * later ones from being recorded and completing normally.
 */
#include "platform/analytics_client.h"

#include "core/json.h"
#include "platform/vendor_log.h"

namespace platform {

namespace {

const char* nameOf(PersonProfiles p) {
  switch (p) {
    case PersonProfiles::always: return "always";
    case PersonProfiles::identifiedOnly: return "identifiedOnly";
    case PersonProfiles::never: return "never";
  }
  // Reached only by a value outside the enumeration, such as one made by a cast; the switch covers
  // each named case.
  return "identifiedOnly";
}

// Lets the log show whether a setting was given without revealing its value, which matters for the
// API key.
const char* setOrUnset(const std::string& s) { return s.empty() ? "unset" : "set"; }

}  // namespace

void LoggingAnalyticsClient::record(const std::string& call, core::Json args) {
  VendorCallLog::append("analytics", call, std::move(args));
}

runtime::Future<void> LoggingAnalyticsClient::setup(AnalyticsClientConfig c) {
  // Recorded before the check below, so an unconfigured start is visible too, with "unset" for the
  // missing part.
  record("setup", {{"apiKey", setOrUnset(c.apiKey)},
                   {"host", setOrUnset(c.host)},
                   {"debug", c.debug},
                   {"captureApplicationLifecycleEvents", c.captureApplicationLifecycleEvents},
                   {"optOut", c.optOut},
                   {"personProfiles", nameOf(c.personProfiles)},
                   {"preloadFeatureFlags", c.preloadFeatureFlags},
                   {"sessionReplay", c.sessionReplay},
                   {"maskAllTexts", c.maskAllTexts},
                   {"maskAllImages", c.maskAllImages},
                   {"throttleDelayMs", c.throttleDelay.inMilliseconds()}});
  // Both parts are needed: a key without a host fails just like neither. The failure travels in
  // the future and is not thrown at the caller.
  if (c.apiKey.empty() || c.host.empty()) {
    return runtime::Future<void>::error(std::make_exception_ptr(NotConfiguredError("product analytics")));
  }
  return runtime::Future<void>::done();
}

runtime::Future<void> LoggingAnalyticsClient::enable() {
  record("enable", core::Json::object());
  return runtime::Future<void>::done();
}

runtime::Future<void> LoggingAnalyticsClient::disable() {
  record("disable", core::Json::object());
  return runtime::Future<void>::done();
}

runtime::Future<void> LoggingAnalyticsClient::close() {
  record("close", core::Json::object());
  return runtime::Future<void>::done();
}

runtime::Future<void> LoggingAnalyticsClient::capture(std::string event, core::Json properties) {
  record("capture", {{"event", std::move(event)}, {"properties", std::move(properties)}});
  return runtime::Future<void>::done();
}

runtime::Future<void> LoggingAnalyticsClient::identify(std::string userId, core::Json userProperties,
                                                       core::Json userPropertiesSetOnce) {
  record("identify", {{"userId", std::move(userId)},
                      {"userProperties", std::move(userProperties)},
                      {"userPropertiesSetOnce", std::move(userPropertiesSetOnce)}});
  return runtime::Future<void>::done();
}

runtime::Future<void> LoggingAnalyticsClient::registerProperty(std::string key, core::Json value) {
  record("register", {{"key", std::move(key)}, {"value", std::move(value)}});
  return runtime::Future<void>::done();
}

runtime::Future<void> LoggingAnalyticsClient::unregister(std::string key) {
  record("unregister", {{"key", std::move(key)}});
  return runtime::Future<void>::done();
}

runtime::Future<void> LoggingAnalyticsClient::flush() {
  record("flush", core::Json::object());
  return runtime::Future<void>::done();
}

// Succeeds with null whatever the key, so callers must handle a flag without a value. This differs
// from reloadFeatureFlags, which reports an error.
runtime::Future<core::Json> LoggingAnalyticsClient::getFeatureFlag(std::string key) {
  record("getFeatureFlag", {{"key", std::move(key)}});
  return runtime::Future<core::Json>::value(core::Json(nullptr));
}

runtime::Future<void> LoggingAnalyticsClient::reloadFeatureFlags() {
  record("reloadFeatureFlags", core::Json::object());
  // There is no flag source to reload from, so the call fails even after a successful setup.
  return runtime::Future<void>::error(std::make_exception_ptr(NotConfiguredError("product analytics flags")));
}

}  // namespace platform
