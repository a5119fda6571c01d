/*
 * Turns a weather condition into a sky in two steps. The predicates sort the condition into
 * overlapping groups, layers() uses them to list plain layer records from back to front, and
 * buildBackgroundAnimation() maps each record to a positioned widget in the same order. Nothing is
 * stored between calls, and the stacking can be compared as data without building widgets.
 */
#include "tessarin/animations/weather_theme_orchestrator.h"

#include <algorithm>
#include <initializer_list>

#include "tessarin/animations/celestial.h"
#include "tessarin/utils/dimensions.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using C = WeatherCondition;

bool among(C c, std::initializer_list<C> set) { return std::find(set.begin(), set.end(), c) != set.end(); }

}  // namespace

bool WeatherThemeOrchestrator::isStormyWeather() const {
  return among(condition, {C::thunderstorms, C::scatteredThunderstorms, C::isolatedThunderstorms, C::strongStorms, C::tropicalStorm});
}

// Drizzle is in neither this list nor the stormy one, so the callers test it separately.
bool WeatherThemeOrchestrator::isRainyWeather() const {
  return among(condition, {C::heavyRain, C::rain, C::sunShowers, C::freezingDrizzle, C::freezingRain, C::hail, C::sleet, C::wintryMix});
}

bool WeatherThemeOrchestrator::isPartialSunWeather() const { return among(condition, {C::partlyCloudy, C::mostlyCloudy}); }

// Night plays no part here: snow after dark counts as a visual, which removes the stars and hides
// the birds, although layers() adds no snow picture then.
bool WeatherThemeOrchestrator::hasWeatherThemeVisualOf() const {
  return among(condition, {C::mostlyCloudy, C::partlyCloudy, C::cloudy, C::foggy, C::hazy, C::smoky, C::drizzle, C::blowingSnow,
                           C::snow, C::blizzard}) ||
         isRainyWeather() || isStormyWeather();
}

// The partial weathers are left out, as the sun or moon still shows behind their clouds. Snow
// blocks only by day.
bool WeatherThemeOrchestrator::isSunBlockingWeather() const {
  if (among(condition, {C::cloudy, C::foggy, C::hazy, C::smoky, C::drizzle}) || isRainyWeather() || isStormyWeather()) return true;
  return !isNight && among(condition, {C::blowingSnow, C::snow, C::blizzard});
}

std::vector<WeatherThemeOrchestrator::Layer> WeatherThemeOrchestrator::layers(bool animatedClouds) const {
  using K = Layer::Kind;
  // The predicates used below look at the condition alone, so the switched-off feature has to be
  // settled first.
  if (!weatherOn) {
    if (isNight) return {{.kind = K::moon}};
    return {{.kind = K::sun}};
  }
  std::vector<Layer> out;
  bool partial = isPartialSunWeather();
  bool rainy = isRainyWeather(), stormy = isStormyWeather(), drizzle = condition == C::drizzle;
  // The sun or moon goes in first so that clouds come to lie over it. Partly cloudy by day with
  // still clouds gives a partial sun at -5, then the cloud picture at 40.
  if (!isSunBlockingWeather()) {
    if (isNight)
      out.push_back({.kind = K::moon, .partial = partial, .moonStars = !hasWeatherThemeVisual(), .top = partial ? -25.0 : 0.0,
                     .right = partial ? -25.0 : 0.0});
    else
      out.push_back({.kind = K::sun, .partial = partial, .top = partial ? -5.0 : 0.0, .right = partial ? -5.0 : 0.0});
  }
  if (among(condition, {C::cloudy, C::foggy, C::hazy, C::smoky, C::mostlyCloudy, C::partlyCloudy})) {
    double top = partial ? 40 : 50;
    if (animatedClouds)
      out.push_back({.kind = K::cloudBand, .partial = partial, .top = top});
    else
      out.push_back({.kind = K::image, .partial = partial, .clouds = true,
                     .asset = isNight ? "weatherthemes/cloudy_night.png" : "weatherthemes/partial_cloud.png",
                     .height = partial ? 82.0 : 81.0, .top = top, .right = -50});
  }
  // One record serves three branches, each pushing a copy. No condition is both rainy and stormy,
  // so at most one rain picture is added.
  Layer rainLayer{.kind = K::image, .height = 215, .top = -40, .fullWidth = true};
  if (isNight && (rainy || drizzle)) {
    rainLayer.asset = "weatherthemes/rain_night.png";
    out.push_back(rainLayer);
  }
  if (!isNight && (rainy || drizzle || stormy)) {
    rainLayer.asset = "weatherthemes/rain_day.png";
    out.push_back(rainLayer);
  }
  if (isNight && stormy) {
    rainLayer.asset = "weatherthemes/rain_night.png";
    out.push_back(rainLayer);
  }
  // Comes after the rain so that the storm cloud lies in front of it.
  if (stormy)
    out.push_back({.kind = K::image, .asset = isNight ? "weatherthemes/night_storm.png" : "weatherthemes/storm_cloud.png",
                   .height = 120, .top = 50, .right = -40});
  if (!isNight && among(condition, {C::blowingSnow, C::snow, C::blizzard}))
    out.push_back({.kind = K::image, .asset = "weatherthemes/snow_heavy_day.webp", .height = 215, .top = 0, .fullWidth = true});
  // The list is never empty: each condition that blocks the sun has a picture in the branches
  // above. One added to isSunBlockingWeather() without a picture would leave a bare sky.
  return out;
}

ui::WidgetPtr WeatherThemeOrchestrator::buildBackgroundAnimation(bool animatedClouds) const {
  using K = Layer::Kind;
  auto du = [](double v) { return Dimensions::dynamicSizeOf(v); };
  ui::WidgetList children;
  for (const Layer& l : layers(animatedClouds)) {
    switch (l.kind) {
      case K::moon: {
        // A new condition makes a new moon, its breathing started afresh.
        ui::Key identity(std::string(weatherConditionName(condition)) + (weatherOn ? ":on" : ":off"));
        ui::WidgetPtr moon = Moon({.hasWeatherVisual = !l.moonStars, .key = identity});
        if (!l.partial) {
          children.push_back(ui::Positioned::fill(moon));
        } else {
          // The moon is laid out in a 175 box and painted at three quarters of that size; the
          // negative offsets push the box past the corner.
          children.push_back(ui::Positioned({.top = l.top, .right = l.right, .width = 175.0, .height = 175.0,
                                             .child = ui::Transform::scale(0.75, moon)}));
        }
        break;
      }
      case K::sun:
        if (!l.partial)
          children.push_back(ui::Positioned::fill(Sun()));
        else
          children.push_back(ui::Positioned({.top = l.top, .right = l.right, .width = 150.0, .height = 150.0,
                                             .child = ui::Transform::scale(0.6, Sun())}));
        break;
      case K::cloudBand:
        children.push_back(ui::Positioned({.left = -80.0, .top = l.top, .right = -80.0,
                                           .child = CloudAnimation({.isPartial = l.partial, .isNight = isNight})}));
        break;
      case K::image: {
        // Heights are in design units and go through du, while top and right are used as they are.
        // The Positioned below takes the same scaled height, so picture and slot agree.
        ui::WidgetPtr image = ui::Image::asset("assets/" + l.asset, {.height = du(l.height),
                                                                    .fit = l.fullWidth ? ui::BoxFit::cover : ui::BoxFit::contain,
                                                                    .alignment = l.fullWidth ? ui::Alignment::topCenter()
                                                                                             : ui::Alignment::topRight(),
                                                                    .excludeFromSemantics = true});
        if (l.fullWidth)
          children.push_back(ui::Positioned({.left = 0.0, .top = l.top, .right = 0.0, .height = du(l.height), .child = image}));
        else
          children.push_back(ui::Positioned({.top = l.top, .right = l.right, .height = du(l.height), .child = image}));
        break;
      }
    }
  }
  // Clipping is off because partial bodies, clouds and rain have negative offsets and would be cut
  // at the stack's edge.
  return ui::Stack({.children = std::move(children), .fit = ui::StackFit::expand, .clipBehavior = ui::Clip::none});
}

}  // namespace tessarin
