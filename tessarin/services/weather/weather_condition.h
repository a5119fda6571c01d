#pragma once
// The 31 weather conditions the sky can be drawn with, stored and sent by name
// ("partlyCloudy"), and the parser of the codes the weather service answers with.

#include <optional>
#include <string>
#include <string_view>

namespace tessarin {

enum class WeatherCondition {
  clear, cloudy, dusty, foggy, hazy, mostlyClear, mostlyCloudy, partlyCloudy, scatteredThunderstorms, smoky, breezy,
  windy, drizzle, heavyRain, isolatedThunderstorms, rain, sunShowers, thunderstorms, tropicalStorm, blizzard,
  blowingSnow, freezingDrizzle, freezingRain, frigid, hail, hot, hurricane, sleet, snow, strongStorms, wintryMix
};

inline constexpr int kWeatherConditionCount = 31;

// "clear", "partlyCloudy", …
std::string_view weatherConditionName(WeatherCondition c);
// By exact name; none for anything else.
std::optional<WeatherCondition> weatherConditionNamed(std::string_view name);

struct WeatherConditionCodes {
  // The service's code in any letter case; "breezy", "windy" and anything unknown give clear,
  // so those two reach the app only as the developer's debug condition.
  static WeatherCondition fromCode(std::string_view code);
};

}  // namespace tessarin
