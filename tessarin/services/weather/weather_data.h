#pragma once
// The current weather as the service keeps it: the measurements of one reading and where and
// when it was taken. Only the condition is drawn; the rest is carried and stored. The JSON form
// is the cache's ("cached_weather_data"): keys in a fixed order, times in local time without an
// offset; a missing key reads as its default, a missing or empty time as now.

#include <cstdint>
#include <string>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "tessarin/services/weather/weather_condition.h"

namespace tessarin {

struct WeatherMetadata {
  std::string attributionURL;
  core::DateTime expireTime;
  double latitude = 0, longitude = 0;
  core::DateTime readTime, reportedTime;
  std::string units;
  int64_t version = 1;
  std::string sourceType;

  core::Json toJson() const;
  // Throws core::FormatError for a member of the wrong type ("version" must be an integer).
  static WeatherMetadata fromJson(const core::Json& j);
};

struct WeatherData {
  std::string name;
  WeatherMetadata metadata;
  core::DateTime asOf;
  double cloudCover = 0, cloudCoverLowAltPct = 0, cloudCoverMidAltPct = 0, cloudCoverHighAltPct = 0;
  WeatherCondition conditionCode = WeatherCondition::clear;
  bool daylight = false;
  double humidity = 0, precipitationIntensity = 0, pressure = 0;
  std::string pressureTrend = "steady";
  double temperature = 0, temperatureApparent = 0, temperatureDewPoint = 0;
  int64_t uvIndex = 0;
  double visibility = 0, windDirection = 0, windGust = 0, windSpeed = 0;

  core::Json toJson() const;
  // Throws core::FormatError for a member of the wrong type, an unknown condition or a time that
  // does not parse ("uvIndex" must be an integer).
  static WeatherData fromJson(const core::Json& j);
};

}  // namespace tessarin
