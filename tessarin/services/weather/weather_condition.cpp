/*
 * Turns conditions into names and names back into conditions through one table indexed by the
 * enum's value. Exact lookup serves stored names, while the service's codes go through a
 * lower-cased comparison that ends in clear rather than in failure.
 */
#include "tessarin/services/weather/weather_condition.h"

#include <array>
#include <cctype>

namespace tessarin {
namespace {

// The order must follow the enum: a value's number is its index here, so partlyCloudy, 7, is the
// eighth name.
constexpr std::array<std::string_view, kWeatherConditionCount> kNames = {
    "clear",       "cloudy",        "dusty",         "foggy",           "hazy",         "mostlyClear",
    "mostlyCloudy", "partlyCloudy", "scatteredThunderstorms", "smoky",  "breezy",       "windy",
    "drizzle",     "heavyRain",     "isolatedThunderstorms",  "rain",   "sunShowers",   "thunderstorms",
    "tropicalStorm", "blizzard",    "blowingSnow",   "freezingDrizzle", "freezingRain", "frigid",
    "hail",        "hot",           "hurricane",     "sleet",           "snow",         "strongStorms",
    "wintryMix"};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string_view weatherConditionName(WeatherCondition c) { return kNames[size_t(c)]; }

std::optional<WeatherCondition> weatherConditionNamed(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return WeatherCondition(i);
  return std::nullopt;
}

WeatherCondition WeatherConditionCodes::fromCode(std::string_view code) {
  std::string c = lower(code);
  // Tested before the loop, which would otherwise find both in the table.
  if (c == "breezy" || c == "windy") return WeatherCondition::clear;
  for (size_t i = 0; i < kNames.size(); ++i)
    if (lower(kNames[i]) == c) return WeatherCondition(i);
  return WeatherCondition::clear;
}

}  // namespace tessarin
