/*
 * Fetches the current weather from an exchangeable source and limits how often that happens. A
 * request passes the feature switch, the debug override, a minimum spacing and, for WeatherKit, a
 * daily quota before the source is asked; one refused by a limit or failing on the way falls back
 * to the last stored record if that is still fresh and near enough. A successful fetch updates the
 * stored call time and counters first and the cached record after. Counters, times, switches and
 * the record live in shared preferences, while the pending location change and the running flags
 * live in memory.
 */
#include "tessarin/services/weather/weather_service.h"

#include <cmath>
#include <cstdio>

#include "core/errors.h"
#include "core/json.h"
#include "platform/channels.h"
#include "platform/connectivity.h"
#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/utils/environment_manager.h"

namespace tessarin {
namespace {

constexpr const char* kServiceTag = "\U0001F324\uFE0F [WeatherService] ";
constexpr const char* kSourceTag = "\U0001F324\uFE0F [WeatherKitDataSource] ";

platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }

std::unique_ptr<WeatherService>& holder() {
  static std::unique_ptr<WeatherService> s = std::make_unique<WeatherService>();
  return s;
}

// Clears a flag on every way out of a scope.
struct FlagGuard {
  // A reference, so the flag must outlive the guard. In a coroutine the guard lives in the frame
  // and keeps the flag set across the awaits.
  bool& flag;
  ~FlagGuard() { flag = false; }
};

bool& availabilityCheckRunning() {
  static bool running = false;
  return running;
}

// More lenient than the readers of stored records: a value of the wrong type gives the fallback
// just as a missing one does, so one odd member does not spoil the whole answer.
double numberOr(const core::Json& a, const char* key, double fallback) {
  auto it = a.find(key);
  return it != a.end() && it->is_number() ? it->get<double>() : fallback;
}

// Absent, empty and unparsable texts all give nullopt, which the callers treat as if the event had
// never happened, so the spacing check lets the call through.
std::optional<core::DateTime> storedTime(const char* key) {
  auto s = prefs().getString(key);
  if (!s || s->empty()) return std::nullopt;
  return core::DateTime::tryParse(*s);
}

std::string localIso(const core::DateTime& t) { return t.toLocal().toIso8601String(); }

}  // namespace

// --- the channel ---

double WeatherKitClient::roundCoordinate(double v) { return std::round(v * 100) / 100; }

// Sends the position rounded to two decimals: 52.3676 becomes 5236.76, rounds to 5237 and goes out
// as 52.37. The caller's own values stay exact.
runtime::Future<core::Json> WeatherKitClient::getCurrentWeather(double latitude, double longitude) {
  core::Json args{{"lat", roundCoordinate(latitude)}, {"lon", roundCoordinate(longitude)}};
  core::Json answer = co_await platform::MethodChannel(kChannel).invokeMethod("getCurrentWeather", std::move(args));
  if (!answer.is_object()) throw core::FormatError("weatherkit: the answer is not a map");
  co_return answer;
}

// --- the native source ---

runtime::Future<bool> WeatherKitDataSource::isAvailable() {
  try {
    if (EnvironmentManager::instance().environment() == Environment::production) co_return true;
    co_return co_await platform::Connectivity::hasConnection();
  } catch (const std::exception&) {
    co_return false;
  }
}

bool WeatherKitDataSource::isAuthError(const std::string& code, const std::string& message) {
  return code == "WEATHER_AUTH_ERROR" || message.find("WeatherDaemon") != std::string::npos ||
         message.find("WDSJWTAuthenticatorServiceListener") != std::string::npos ||
         message.find("error 2") != std::string::npos;
}

std::string WeatherKitDataSource::authFailureMessage(const std::string& message) {
  return "WeatherKit authentication failed. Please ensure WeatherKit is enabled in your Apple Developer account (both "
         "Capabilities and App Services tabs), update your provisioning profiles, and rebuild the app. Error: " +
         message;
}

// Builds a full record even when members of the answer are missing. The one instant now sets
// reading, report and expiry, so these times agree with each other, and the position is the one
// asked for, not one taken from the answer.
WeatherData WeatherKitDataSource::mapAnswer(const core::Json& a, double latitude, double longitude, core::DateTime now) {
  WeatherData d;
  d.name = "Current Weather";
  d.asOf = now;
  auto code = a.find("conditionCode");
  d.conditionCode = WeatherConditionCodes::fromCode(code != a.end() && code->is_string() ? code->get<std::string>() : "clear");
  auto day = a.find("daylight");
  d.daylight = day != a.end() && day->is_boolean() ? day->get<bool>() : true;
  d.cloudCover = numberOr(a, "cloudCover", 0);
  d.humidity = numberOr(a, "humidity", 0);
  d.precipitationIntensity = numberOr(a, "precipitationIntensity", 0);
  d.pressure = numberOr(a, "pressure", 1013.25);
  d.pressureTrend = "steady";
  d.temperature = numberOr(a, "temperature", 0);
  d.temperatureApparent = numberOr(a, "temperatureApparent", 0);
  d.temperatureDewPoint = numberOr(a, "temperatureDewPoint", 0);
  d.uvIndex = int64_t(std::trunc(numberOr(a, "uvIndex", 0)));
  d.visibility = numberOr(a, "visibility", 10000);
  d.windDirection = numberOr(a, "windDirection", 0);
  d.windGust = numberOr(a, "windGust", 0);
  d.windSpeed = numberOr(a, "windSpeed", 0);
  d.metadata = {.attributionURL = platform::Settings::get(WeatherService::kAttributionSetting),
                .expireTime = now + WeatherService::kExpiry,
                .latitude = latitude,
                .longitude = longitude,
                .readTime = now,
                .reportedTime = now,
                .units = "metric",
                .version = 1,
                .sourceType = "native"};
  return d;
}

runtime::Future<WeatherData> WeatherKitDataSource::fetchWeather(double latitude, double longitude) {
  // Tested before the guard exists: a refused second call throws without clearing the flag of the
  // fetch still in progress.
  if (fetching_) throw core::StateError(kConcurrentFetch);
  fetching_ = true;
  FlagGuard clear{fetching_};
  auto& service = WeatherService::instance();
  service.log(std::string(kSourceTag) + "Fetching from Native WeatherKit");
  try {
    core::Json answer = co_await WeatherKitClient::getCurrentWeather(latitude, longitude);
    co_return mapAnswer(answer, latitude, longitude, core::DateTime::now());
  } catch (const platform::PlatformException& e) {
    std::string message = e.message().value_or("");
    if (isAuthError(e.code(), message)) {
      service.log(std::string(kSourceTag) + "WeatherKit authentication failed: " + message, LogLevel::error);
      service.log(std::string(kSourceTag) + "Details: " + (e.details().is_null() ? "null" : e.details().dump()),
                  LogLevel::error);
      // Replaces the platform's exception with one carrying instructions. An exception thrown in a
      // handler is not caught by the handlers beside it, so it leaves directly and is not logged a
      // second time here.
      throw std::runtime_error(authFailureMessage(message));
    }
    service.log(std::string(kSourceTag) + "Platform error: " + e.code() + " - " + message, LogLevel::error);
    throw;
  } catch (const std::exception& e) {
    service.log(std::string(kSourceTag) + "Error fetching weather: " + e.what(), LogLevel::error);
    throw;
  }
}

// --- the mock ---

runtime::Future<WeatherData> MockWeatherDataSource::fetchWeather(double latitude, double longitude) {
  core::DateTime now = core::DateTime::now();
  WeatherCondition c = WeatherService::instance().debugWeatherCondition();
  WeatherData d;
  d.name = "Mock " + std::string(weatherConditionName(c)) + " Weather";
  d.metadata = {.attributionURL = platform::Settings::get(WeatherService::kAttributionSetting),
                .expireTime = now + WeatherService::kExpiry,
                .latitude = latitude,
                .longitude = longitude,
                .readTime = now,
                .reportedTime = now,
                .units = "metric",
                .version = 1,
                .sourceType = "modeled"};
  d.asOf = now;
  d.conditionCode = c;
  d.daylight = true;
  d.humidity = 0.5;
  d.pressure = 1013.25;
  d.temperature = 20;
  d.temperatureApparent = 18;
  d.temperatureDewPoint = 16;
  d.uvIndex = 5;
  d.visibility = 10000;
  co_return d;
}

// --- the service ---

WeatherService& WeatherService::instance() { return *holder(); }

// Destroys the old service, so a reference obtained earlier from instance() must not be used
// afterwards. The running flag lives outside the object and is cleared separately; stored
// preferences are left as they are.
void WeatherService::resetForTesting() {
  holder() = std::make_unique<WeatherService>();
  availabilityCheckRunning() = false;
}

void WeatherService::initializeOverrideState() {
  auto& s = instance();
  auto& p = prefs();
  s.serviceEnabled_ = p.getBool(kServiceEnabledKey).value_or(false);
  s.overrideEnabled_ = p.getBool(kOverrideEnabledKey).value_or(false);
  s.animationsEnabled_ = p.getBool(kAnimationsEnabledKey).value_or(false);
}

// Takes effect in memory at once, while the write goes on unawaited, so a caller cannot tell from
// the return that the value is stored.
void WeatherService::setWeatherServiceEnabled(bool v) {
  serviceEnabled_ = v;
  runtime::unawaited(prefs().setBool(kServiceEnabledKey, v), "weather switch");
}

void WeatherService::setWeatherOverrideEnabled(bool v) {
  overrideEnabled_ = v;
  runtime::unawaited(prefs().setBool(kOverrideEnabledKey, v), "weather override");
}

void WeatherService::setWeatherAnimationsEnabled(bool v) {
  animationsEnabled_ = v;
  runtime::unawaited(prefs().setBool(kAnimationsEnabledKey, v), "weather animations");
}

bool WeatherService::isWeatherFeatureAvailable() const {
  return overrideEnabled_ || FeatureFlagManager::isEnabled(FeatureFlag::weatherThemes);
}

void WeatherService::log(const std::string& line, LogLevel level) const {
  if (logger_) {
    logger_(level, line);
  } else if (level == LogLevel::error) {
    ZandrelLogger::error(line);
  } else {
    ZandrelLogger::debug(line);
  }
}

// Uses the local calendar, so a new quota day starts at local midnight. Zero padding makes month 3
// and day 7 end in "-03-07".
std::string WeatherService::dayKey(const core::DateTime& t) {
  auto f = t.toLocal().fields();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld-%02d-%02d", static_cast<long long>(f.year), f.month, f.day);
  return buf;
}

int64_t WeatherService::totalApiCallCount() const { return prefs().getCount(kTotalCallsKey); }

runtime::Future<void> WeatherService::incrementApiCallCount() {
  int64_t n = totalApiCallCount() + 1;
  co_await prefs().setInt(kTotalCallsKey, n);
  log(std::string(kServiceTag) + "API Call Count Incremented: " + std::to_string(n));
}

int64_t WeatherService::dailyCallCount() const { return prefs().getCount(kDailyCountKey); }

runtime::Future<void> WeatherService::resetDailyCountIfNewDay() {
  std::string today = dayKey(core::DateTime::now());
  if (prefs().getString(kDailyDateKey) == today) co_return;
  // The count is cleared before the date is stored. If the second write does not happen, the old
  // date remains and the next call resets again; the other order could leave yesterday's count
  // standing under today's date.
  co_await prefs().setInt(kDailyCountKey, 0);
  co_await prefs().setString(kDailyDateKey, today);
  log(std::string(kServiceTag) + "Daily call count reset for new day");
}

// Resets first, so a count from an earlier day does not refuse a call. The call that brings the
// count up to kDailyQuota is still allowed and the next is refused.
runtime::Future<bool> WeatherService::hasDailyQuota(bool logRefusal) {
  co_await resetDailyCountIfNewDay();
  int64_t n = dailyCallCount();
  log("DAILY COUNT: " + std::to_string(n));
  if (n < kDailyQuota) co_return true;
  if (logRefusal)
    log(std::string(kServiceTag) + "Daily rate limited: " + std::to_string(n) + "/" + std::to_string(kDailyQuota) +
        " calls used today");
  co_return false;
}

runtime::Future<void> WeatherService::incrementDailyCount() {
  // The day may have changed while the fetch ran: a call finished after midnight finds the count
  // reset to 0 and stores 1.
  co_await resetDailyCountIfNewDay();
  int64_t n = dailyCallCount() + 1;
  co_await prefs().setInt(kDailyCountKey, n);
  log(std::string(kServiceTag) + "Daily call count: " + std::to_string(n) + "/" + std::to_string(kDailyQuota));
}

// The spacing applies to any source, the daily quota to WeatherKit alone. Spacing is tested first,
// so a call refused for coming too soon does not touch the daily count. A gap of exactly kSpacing
// is enough.
runtime::Future<bool> WeatherService::canMakeWeatherCall() {
  if (auto last = storedTime(kLastCallKey)) {
    core::Duration since = core::DateTime::now() - *last;
    if (since < kSpacing) {
      log(std::string(kServiceTag) + "Rate limited: " + std::to_string(since.inMinutes()) + " min since last call, need " +
          std::to_string(kSpacing.inMinutes()) + " min");
      co_return false;
    }
  }
  if (source_ && source_->isWeatherKit()) co_return co_await hasDailyQuota(true);
  co_return true;
}

// Gives the stored record back only if it expires, with grace added, later than now and lies
// within kCacheMatchDegrees of the position on both axes. A record that does not parse counts as
// no cached weather.
std::optional<WeatherData> WeatherService::cachedWeather(double latitude, double longitude, core::Duration grace) const {
  if (!platform::SharedPrefs::isInitialized()) return std::nullopt;
  auto text = prefs().getString(kCachedDataKey);
  // A latitude or longitude of exactly 0 is treated as no position.
  if (!text || latitude == 0 || longitude == 0) return std::nullopt;
  WeatherData d;
  try {
    d = WeatherData::fromJson(core::Json::parse(*text));
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!(d.metadata.expireTime + grace).isAfter(core::DateTime::now())) return std::nullopt;
  if (std::abs(d.metadata.latitude - latitude) > kCacheMatchDegrees ||
      std::abs(d.metadata.longitude - longitude) > kCacheMatchDegrees)
    return std::nullopt;
  return d;
}

std::optional<WeatherCondition> WeatherService::getCachedWeatherCondition(double latitude, double longitude) const {
  auto d = cachedWeather(latitude, longitude, core::Duration::zero());
  return d ? std::optional<WeatherCondition>(d->conditionCode) : std::nullopt;
}

std::optional<WeatherCondition> WeatherService::getRenderableCachedWeatherCondition(double latitude,
                                                                                    double longitude) const {
  // The grace lets a recently expired condition still be drawn, where getCachedWeatherCondition()
  // already gives none.
  auto d = cachedWeather(latitude, longitude, kRenderGrace);
  return d ? std::optional<WeatherCondition>(d->conditionCode) : std::nullopt;
}

runtime::Future<void> WeatherService::cache(const WeatherData& data) {
  // A failed write is logged and swallowed, so getCurrentWeather() can still return the data it
  // fetched.
  try {
    co_await prefs().setString(kCachedDataKey, data.toJson().dump());
  } catch (const std::exception& e) {
    log(std::string(kServiceTag) + "Error caching weather data " + e.what());
  }
}

WeatherData WeatherService::debugWeatherData(double latitude, double longitude) const {
  core::DateTime now = core::DateTime::now();
  WeatherData d;
  d.name = "Debug Location";
  d.metadata = {.attributionURL = platform::Settings::get(kDebugAttributionSetting),
                .expireTime = now + kExpiry,
                .latitude = latitude,
                .longitude = longitude,
                .readTime = now,
                .reportedTime = now,
                .units = "m",
                .version = 1,
                .sourceType = "debug"};
  d.asOf = now;
  d.cloudCover = 0.5;
  d.conditionCode = debugCondition_;
  d.daylight = true;
  d.humidity = 0.5;
  d.pressure = 1013;
  d.temperature = 20;
  d.temperatureApparent = 20;
  d.temperatureDewPoint = 15;
  d.uvIndex = 5;
  d.visibility = 10000;
  d.windSpeed = 10;
  return d;
}

// Marks the next fetch as a priority request. The mark stays until such a request brings an answer
// that is still wanted or meets a spent quota, so a second change in the meantime returns false
// and shares it.
bool WeatherService::forceWeatherRefreshForLocationChange() {
  if (locationChange_) {
    log(std::string(kServiceTag) + "Location change refresh already pending - ignoring duplicate");
    return false;
  }
  locationChange_ = true;
  log(std::string(kServiceTag) + "Location change override set - next call will bypass hourly limit");
  return true;
}

runtime::Future<std::optional<WeatherData>> WeatherService::getCurrentWeather(std::function<bool()> stillWanted,
                                                                              double latitude, double longitude) {
  if (!isWeatherFeatureEnabled()) co_return std::nullopt;
  if (overrideEnabled_) co_return debugWeatherData(latitude, longitude);
  auto fallback = [&] { return cachedWeather(latitude, longitude, core::Duration::zero()); };
  // Copied at the start: a location change that arrives while an ordinary fetch is running is then
  // not cleared by that fetch's success.
  bool priority = locationChange_;
  try {
    if (priority) {
      log(std::string(kServiceTag) + "Location change detected - checking if we can make priority refresh");
      if (source_ && source_->isWeatherKit() && !co_await hasDailyQuota(false)) {
        log(std::string(kServiceTag) + "Location change refresh blocked by daily quota");
        // Priority skips the spacing check but not the quota. With the quota spent the request is
        // dropped, not kept waiting for the next day.
        locationChange_ = false;
        co_return fallback();
      }
    } else if (!co_await canMakeWeatherCall()) {
      co_return fallback();
    }
    if (!source_) {
      log(std::string(kServiceTag) + "Data source not initialized");
      co_return fallback();
    }
    // A local copy, so that the source counted after the awaits is the one that answered, even if
    // source_ changes meanwhile.
    auto source = source_;
    WeatherData data = co_await source->fetchWeather(latitude, longitude);
    // Written after the fetch, so a failed one neither starts the spacing nor uses up quota. The
    // call is counted before stillWanted() is asked, because an unwanted answer has also cost a
    // call.
    co_await prefs().setString(kLastCallKey, localIso(core::DateTime::now()));
    co_await incrementApiCallCount();
    if (source->isWeatherKit()) co_await incrementDailyCount();
    if (!stillWanted || stillWanted()) {
      co_await cache(data);
      if (priority) {
        locationChange_ = false;
        log(std::string(kServiceTag) + "Location change refresh completed successfully");
      }
      co_return data;
    }
    log(std::string(kServiceTag) + "Skipping cache for stale weather response");
    co_return std::nullopt;
  } catch (const std::exception& e) {
    log(std::string(kServiceTag) + "Error fetching weather data: " + e.what());
  }
  co_return fallback();
}

runtime::Future<bool> WeatherService::isAvailable() {
  bool& running = availabilityCheckRunning();
  // A second check started while one is running gets false at once, not the pending result.
  if (running) co_return false;
  running = true;
  FlagGuard clear{running};
  try {
    if (!isWeatherFeatureEnabled()) co_return false;
    if (overrideEnabled_) co_return true;
    auto& p = prefs();
    // Within kSpacing of the last successful check the stored answer is repeated, or true if none
    // is stored. The time is stored on success alone, so after a negative answer the source can be
    // asked again sooner.
    if (auto last = storedTime(kLastAvailabilityCheckKey); last && core::DateTime::now() - *last < kSpacing)
      co_return p.getBool(kLastAvailableKey).value_or(true);
    if (source_ && source_->isWeatherKit() && !co_await hasDailyQuota(false))
      co_return p.getBool(kLastAvailableKey).value_or(true);
    if (!source_) {
      log(std::string(kServiceTag) + "Data source not initialized");
      co_return p.getBool(kLastAvailableKey).value_or(false);
    }
    auto source = source_;
    if (co_await source->isAvailable()) {
      co_await p.setString(kLastAvailabilityCheckKey, localIso(core::DateTime::now()));
      // A successful check counts like a fetch, in the total and, for WeatherKit, in the daily
      // count, so it uses quota as well.
      co_await incrementApiCallCount();
      if (source->isWeatherKit()) co_await incrementDailyCount();
      co_await p.setBool(kLastAvailableKey, true);
      co_return true;
    }
    co_await p.setBool(kLastAvailableKey, false);
    co_return false;
  } catch (const std::exception&) {
    co_return false;
  }
}

}  // namespace tessarin
