#pragma once
// Which weather the sky shows and how: the sun or moon unless the weather covers it, clouds,
// rain, storm clouds or snow, stacked bottom to top; and which weathers hide the trees and the
// birds. With the weather feature off the sky is only the sun by day, the moon and stars by night.

#include <string>
#include <vector>

#include "tessarin/services/weather/weather_condition.h"
#include "ui/widgets/framework.h"

namespace tessarin {

struct WeatherThemeOrchestrator {
  WeatherCondition condition = WeatherCondition::clear;
  bool isNight = false;
  bool weatherOn = false;

  bool isStormyWeather() const;
  bool isRainyWeather() const;
  bool isPartialSunWeather() const;
  bool hasWeatherThemeVisualOf() const;  // the condition alone, the feature aside
  bool hasWeatherThemeVisual() const { return weatherOn && hasWeatherThemeVisualOf(); }
  bool isSunBlockingWeather() const;
  bool shouldHideTreesForWeather() const { return weatherOn && isSunBlockingWeather(); }
  bool isBirdHidingWeather() const { return hasWeatherThemeVisual(); }

  // One layer of the stacked sky, bottom first; what the views are built from.
  struct Layer {
    enum class Kind { moon, sun, cloudBand, image } kind = Kind::image;
    bool partial = false;          // the smaller sun or moon pushed into the corner; a partial cloud band
    bool moonStars = true;         // the moon's star field
    bool clouds = false;           // the image is the still cloud band
    std::string asset{};           // under "assets/"
    double height = 0;             // design units (0: fills)
    double top = 0, right = 0;     // logical pixels
    bool fullWidth = false;        // cover fit, the area's width
    bool operator==(const Layer&) const = default;
  };
  // `animatedClouds`: the developer switch for drifting clouds.
  std::vector<Layer> layers(bool animatedClouds) const;
  ui::WidgetPtr buildBackgroundAnimation(bool animatedClouds) const;
};

}  // namespace tessarin
