#pragma once
// WeatherService: the process-wide gatekeeper of the weather the prayers screen dresses its sky
// in. It keeps the user's and the developer's weather switches, fetches the current conditions
// for the user's coordinates from a data source (the native weather service behind the host's
// "weatherkit" channel, or a mock), spaces the calls an hour apart, stays within 25 calls a day
// to the native service, and keeps the last result in the preference store so that a fresh
// start, or a refused or failed fetch, still has a condition to draw.
//
// Every line it logs goes through its debug logger (the app logger by default) with the
// "🌤️ [WeatherService] " or "🌤️ [WeatherKitDataSource] " prefix. Loop-bound.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "runtime/future.h"
#include "tessarin/services/weather/weather_condition.h"
#include "tessarin/services/weather/weather_data.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

class WeatherDataSource {
 public:
  virtual ~WeatherDataSource() = default;
  virtual runtime::Future<bool> isAvailable() = 0;
  virtual runtime::Future<WeatherData> fetchWeather(double latitude, double longitude) = 0;
  // The native service, the one the daily quota applies to.
  virtual bool isWeatherKit() const { return false; }
};

// One call on the channel "weatherkit": method "getCurrentWeather" with {"lat", "lon"} rounded to
// two decimals; the host's answer map as it came (an answer that is not a map fails).
struct WeatherKitClient {
  static constexpr const char* kChannel = "weatherkit";
  static double roundCoordinate(double v);  // round(v × 100) / 100, halves away from zero
  static runtime::Future<core::Json> getCurrentWeather(double latitude, double longitude);
};

class WeatherKitDataSource : public WeatherDataSource {
 public:
  static constexpr const char* kConcurrentFetch = "Concurrent weather fetch currently in progress";
  // Production: true at once; any other environment: the device reports a connection.
  runtime::Future<bool> isAvailable() override;
  // One fetch at a time (a second fails at once). An authentication refusal fails with the text
  // of authFailureMessage; other failures pass on, each logged at error level.
  runtime::Future<WeatherData> fetchWeather(double latitude, double longitude) override;
  bool isWeatherKit() const override { return true; }

  // The host's answer as a reading for the requested coordinates at `now`.
  static WeatherData mapAnswer(const core::Json& answer, double latitude, double longitude, core::DateTime now);
  // Code "WEATHER_AUTH_ERROR", or a message naming the weather daemon, its authenticator or "error 2".
  static bool isAuthError(const std::string& code, const std::string& message);
  static std::string authFailureMessage(const std::string& message);

 private:
  bool fetching_ = false;
};

class MockWeatherDataSource : public WeatherDataSource {
 public:
  runtime::Future<bool> isAvailable() override { co_return true; }
  runtime::Future<WeatherData> fetchWeather(double latitude, double longitude) override;
};

class WeatherService {
 public:
  // Preference keys.
  static constexpr const char* kServiceEnabledKey = "weatherServiceEnabled";
  static constexpr const char* kOverrideEnabledKey = "weatherOverrideEnabled";
  static constexpr const char* kAnimationsEnabledKey = "weatherAnimationsEnabled";
  static constexpr const char* kCachedDataKey = "cached_weather_data";
  static constexpr const char* kLastCallKey = "last_weather_api_call";
  static constexpr const char* kDailyCountKey = "weather_daily_call_count";
  static constexpr const char* kDailyDateKey = "weather_daily_call_date";
  static constexpr const char* kTotalCallsKey = "weather_total_api_calls";
  static constexpr const char* kLastAvailabilityCheckKey = "last_weather_availability_check";
  static constexpr const char* kLastAvailableKey = "last_weather_available";
  // Settings (addresses are configuration, not code).
  static constexpr const char* kAttributionSetting = "ZANDREL_WEATHER_ATTRIBUTION_URL";
  static constexpr const char* kDebugAttributionSetting = "ZANDREL_WEATHER_DEBUG_ATTRIBUTION_URL";

  static constexpr int64_t kDailyQuota = 25;
  static constexpr core::Duration kSpacing = core::Duration::minutes(60);
  static constexpr core::Duration kExpiry = core::Duration::hours(1);
  static constexpr core::Duration kRenderGrace = core::Duration::hours(3);
  static constexpr double kCacheMatchDegrees = 0.5;

  using Logger = std::function<void(LogLevel level, const std::string& line)>;

  static WeatherService& instance();

  // The three switches from the preference store (absent: off). Once at start-up.
  static void initializeOverrideState();
  bool weatherServiceEnabled() const { return serviceEnabled_; }
  bool weatherOverrideEnabled() const { return overrideEnabled_; }
  bool weatherAnimationsEnabled() const { return animationsEnabled_; }
  // Each stores its key (not awaited) and takes effect at once.
  void setWeatherServiceEnabled(bool v);
  void setWeatherOverrideEnabled(bool v);
  void setWeatherAnimationsEnabled(bool v);
  WeatherCondition debugWeatherCondition() const { return debugCondition_; }
  void setDebugWeatherCondition(WeatherCondition c) { debugCondition_ = c; }

  // The override, or the remote flag weatherThemes.
  bool isWeatherFeatureAvailable() const;
  bool isWeatherFeatureEnabled() const { return serviceEnabled_ && isWeatherFeatureAvailable(); }

  void setDataSource(std::shared_ptr<WeatherDataSource> source) { source_ = std::move(source); }
  const std::shared_ptr<WeatherDataSource>& dataSource() const { return source_; }

  // The current reading for the coordinates, or none: spaced, rationed, cached; a failure falls
  // back to the cache (no grace). `stillWanted` is asked once the answer is there.
  runtime::Future<std::optional<WeatherData>> getCurrentWeather(std::function<bool()> stillWanted, double latitude,
                                                                double longitude);
  // Whether weather can be had now; false at once while another check runs.
  runtime::Future<bool> isAvailable();
  // Lets the next fetch skip the hourly spacing once; false when that was already asked.
  bool forceWeatherRefreshForLocationChange();
  bool locationChangePending() const { return locationChange_; }

  std::optional<WeatherCondition> getCachedWeatherCondition(double latitude, double longitude) const;
  // The same with three hours of grace after the reading's expiry, for drawing.
  std::optional<WeatherCondition> getRenderableCachedWeatherCondition(double latitude, double longitude) const;
  std::optional<WeatherData> cachedWeather(double latitude, double longitude, core::Duration grace) const;

  int64_t totalApiCallCount() const;
  runtime::Future<void> incrementApiCallCount();
  int64_t dailyCallCount() const;

  // The debug record of the override (not counted, not cached).
  WeatherData debugWeatherData(double latitude, double longitude) const;
  // "2026-03-01": the local day the daily count belongs to.
  static std::string dayKey(const core::DateTime& t);

  void setLogger(Logger logger) { logger_ = std::move(logger); }
  void log(const std::string& line, LogLevel level = LogLevel::debug) const;

  // A fresh instance (switches off, no source, no flags).
  static void resetForTesting();

 private:
  runtime::Future<bool> canMakeWeatherCall();
  // Resets the count on a new day, logs "DAILY COUNT"; true below the quota.
  runtime::Future<bool> hasDailyQuota(bool logRefusal);
  runtime::Future<void> resetDailyCountIfNewDay();
  runtime::Future<void> incrementDailyCount();
  runtime::Future<void> cache(const WeatherData& data);

  bool serviceEnabled_ = false, overrideEnabled_ = false, animationsEnabled_ = false;
  WeatherCondition debugCondition_ = WeatherCondition::cloudy;
  std::shared_ptr<WeatherDataSource> source_;
  bool locationChange_ = false;
  Logger logger_;
};

}  // namespace tessarin
