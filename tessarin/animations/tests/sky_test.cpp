/*
 * Exercises the sky from its decisions down to its painting. Layer stacks, breathing radii and
 * star placement are checked as plain values, without a widget tree; the widget tests then pump a
 * view and read back draw commands, positions, build counts or scheduled frames. The
 * reduced-motion test ties the two halves together, since it compares painted discs with the list
 * starsFor returns for the same area and inset. The cloud test replaces shared services, so its
 * set-up and clean-up must stay paired.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/shared_preferences.h"
#include "tessarin/animations/celestial.h"
#include "tessarin/animations/theme_background.h"
#include "tessarin/animations/weather_theme_orchestrator.h"
#include "tessarin/services/weather/weather_service.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using C = WeatherCondition;
using Layer = WeatherThemeOrchestrator::Layer;
using K = Layer::Kind;

// A compact picture of the stacked sky: "moon", "moon*" (with stars), "sun", "~sun" (partial),
// "band", or the image's asset.
std::string describe(const std::vector<Layer>& layers) {
  std::string out;
  for (const auto& l : layers) {
    if (!out.empty()) out += " | ";
    // Only the moon, sun and band show their partial flag. A still cloud picture reads the same
    // either way, so its top and height are checked in the placement test.
    switch (l.kind) {
      case K::moon: out += std::string(l.partial ? "~" : "") + (l.moonStars ? "moon*" : "moon"); break;
      case K::sun: out += std::string(l.partial ? "~" : "") + "sun"; break;
      case K::cloudBand: out += l.partial ? "~band" : "band"; break;
      // Keeps what follows the first slash; without a slash, npos + 1 wraps to 0 and the whole
      // name stays.
      case K::image: out += l.asset.substr(l.asset.find('/') + 1); break;
    }
  }
  return out;
}

TEST(WeatherThemeOrchestrator, StacksTheLayersOfEachWeather) {
  // The rows cover the less obvious choices: with weather off the condition is ignored, snow
  // replaces the sun by day but leaves a starless moon at night, and conditions in no picture
  // group, such as hurricane or windy, fall back to the plain sun or the starry moon.
  struct Case {
    C condition;
    bool night, weatherOn, animatedClouds;
    const char* sky;
  } cases[] = {
      {C::rain, true, false, false, "moon*"},
      {C::rain, false, false, false, "sun"},
      {C::rain, true, true, false, "rain_night.png"},
      {C::drizzle, false, true, false, "rain_day.png"},
      {C::snow, false, true, false, "snow_heavy_day.webp"},
      {C::snow, true, true, false, "moon"},
      {C::mostlyCloudy, true, true, false, "~moon | cloudy_night.png"},
      {C::partlyCloudy, false, true, false, "~sun | partial_cloud.png"},
      {C::partlyCloudy, false, true, true, "~sun | ~band"},
      {C::cloudy, false, true, true, "band"},
      {C::thunderstorms, false, true, false, "rain_day.png | storm_cloud.png"},
      {C::strongStorms, true, true, false, "rain_night.png | night_storm.png"},
      {C::hurricane, true, true, false, "moon*"},
      {C::dusty, false, true, false, "sun"},
      {C::hot, false, true, false, "sun"},
      {C::frigid, true, true, false, "moon*"},
      {C::breezy, true, true, false, "moon*"},
      {C::windy, false, true, false, "sun"},
      {C::clear, true, true, false, "moon*"},
  };
  for (const auto& c : cases) {
    WeatherThemeOrchestrator o{c.condition, c.night, c.weatherOn};
    EXPECT_EQ(describe(o.layers(c.animatedClouds)), c.sky)
        << weatherConditionName(c.condition) << (c.night ? " night" : " day") << (c.weatherOn ? "" : " weather off");
  }
}

TEST(WeatherThemeOrchestrator, PlacesThePartialBodiesAndImages) {
  // Indexes follow the stacking order: with still clouds, entry 0 is the moon and entry 1 the
  // cloud picture in front of it.
  auto moon = WeatherThemeOrchestrator{C::mostlyCloudy, true, true}.layers(false);
  EXPECT_EQ(moon[0].top, -25);
  EXPECT_EQ(moon[0].right, -25);
  EXPECT_EQ(moon[1].top, 40);
  EXPECT_EQ(moon[1].height, 82);
  auto sun = WeatherThemeOrchestrator{C::partlyCloudy, false, true}.layers(false);
  EXPECT_EQ(sun[0].top, -5);
  // Fog covers the sun and is not a partial weather, so the cloud picture stands alone, at top 50
  // and height 81 instead of the partial 40 and 82.
  auto fog = WeatherThemeOrchestrator{C::foggy, false, true}.layers(false);
  ASSERT_EQ(fog.size(), 1u);
  EXPECT_EQ(fog[0].top, 50);
  EXPECT_EQ(fog[0].height, 81);
  EXPECT_EQ(fog[0].right, -50);
  auto rain = WeatherThemeOrchestrator{C::rain, false, true}.layers(false);
  EXPECT_TRUE(rain[0].fullWidth);
  EXPECT_EQ(rain[0].top, -40);
  EXPECT_EQ(rain[0].height, 215);
}

// Trees follow isSunBlockingWeather and birds follow hasWeatherThemeVisual, so the two can differ:
// snow at night and partly cloudy by day hide the birds but keep the trees. Rain with the feature
// off hides neither.
TEST(WeatherThemeOrchestrator, HidesTreesAndBirds) {
  struct Case {
    C condition;
    bool night, weatherOn, trees, birds;
  } cases[] = {
      {C::snow, false, true, true, true},  {C::snow, true, true, false, true},
      {C::rain, false, false, false, false}, {C::partlyCloudy, false, true, false, true},
      {C::hazy, false, true, true, true},  {C::windy, false, true, false, false},
      {C::clear, false, true, false, false},
  };
  for (const auto& c : cases) {
    WeatherThemeOrchestrator o{c.condition, c.night, c.weatherOn};
    EXPECT_EQ(o.shouldHideTreesForWeather(), c.trees) << weatherConditionName(c.condition);
    EXPECT_EQ(o.isBirdHidingWeather(), c.birds) << weatherConditionName(c.condition);
  }
}

// Each radius holds still outside its own interval: at 0.9 the sun's r2 has already reached 120,
// and at 0.1 its r3 has not left 140. The moon's values are midpoints: 0.4 is halfway through [0,
// 0.8], giving 60 + 5, and 0.6 is halfway through [0.2, 1], giving 90 + 5.
TEST(CelestialRadii, BreatheOverTheirPartOfTheCycle) {
  EXPECT_EQ(CelestialRadii::sun(0), (CelestialRadii{80, 90, 140}));
  EXPECT_EQ(CelestialRadii::sun(1), (CelestialRadii{80, 120, 170}));
  EXPECT_EQ(CelestialRadii::sun(0.9).r2, 120);
  EXPECT_EQ(CelestialRadii::sun(0.1).r3, 140);
  EXPECT_NEAR(CelestialRadii::moon(0.4).r2, 65, 1e-9);
  EXPECT_NEAR(CelestialRadii::moon(0.6).r3, 95, 1e-9);
}

// A draw advances the state first and then divides it. From 200: 200 × 9301 + 49297 = 1909497,
// which leaves 43257 modulo 233280. A change to this sequence would move the stars.
TEST(MoonStarfield, TheGeneratorsFirstStates) {
  MoonStarfield::Random r;
  std::vector<int64_t> states;
  for (int i = 0; i < 3; ++i) {
    double u = r.next();
    EXPECT_EQ(u, double(r.state) / 233280.0);
    states.push_back(r.state);
  }
  EXPECT_EQ(states, (std::vector<int64_t>{43257, 207934, 152231}));
}

TEST(MoonStarfield, PlacesTheSameStarsForTheSameSky) {
  ui::Size area(393, 362);
  double inset = 59;
  auto stars = MoonStarfield::starsFor(area, inset, false);
  EXPECT_EQ(stars, MoonStarfield::starsFor(area, inset, false));
  EXPECT_EQ(stars.size(), 50u);
  double floor = MoonStarfield::skyFloorAt(area, inset);
  // The sky's share is 393 × 14 / 39, about 141.1, so the floor lies near 200.1 and the lowest
  // star must end by about 186.1.
  EXPECT_NEAR(floor, 59 + 393.0 * 14 / 39, 1e-9);
  ui::Offset moon = Moon::centerFor(area.width, false);
  for (const auto& s : stars) {
    EXPECT_GE(s.radius, 0.25);
    EXPECT_LE(s.radius, 1.55);
    EXPECT_GE(s.position.dx, s.radius);
    EXPECT_LE(s.position.dx, area.width - s.radius);
    EXPECT_LE(s.position.dy + s.radius, floor - 14);
    // 104 is the moon's widest radius, 100, with 4 to spare, so a star stays clear of the disc at
    // every point of its breathing.
    EXPECT_GT(std::hypot(s.position.dx - moon.dx, s.position.dy - moon.dy), s.radius + 104);
    EXPECT_GE(s.peakOpacity, 0.2);
    EXPECT_LE(s.peakOpacity, 0.9);
    EXPECT_GE(s.period, 2.4);
    EXPECT_LE(s.period, 5.9);
    EXPECT_LE(s.phase, 5);
  }
  // The moon moves to the left right to left, and the stars make room for it.
  auto rtl = MoonStarfield::starsFor(area, inset, true);
  EXPECT_NE(rtl, stars);
  for (const auto& s : rtl) EXPECT_GT(std::hypot(s.position.dx - 50, s.position.dy - 70), s.radius + 104);
}

// In the last case the floor is 16, leaving a strip 2 high. Its farthest corner, (0, 0), is about
// 86 from the moon's centre at (50, 70), well inside the 104 kept clear.
TEST(MoonStarfield, FloorsAndOddAreas) {
  // A sky share taller than the area below the inset: the floor is the area's bottom.
  EXPECT_EQ(MoonStarfield::skyFloorAt({393, 100}, 20), 100);
  // No width, or an inset deeper than the area, gives a floor of 0 and not a negative one.
  EXPECT_EQ(MoonStarfield::skyFloorAt({0, 100}, 20), 0);
  EXPECT_EQ(MoonStarfield::skyFloorAt({393, 10}, 20), 0);
  // The floor is 10 here, less than the 14 kept clear above it, so there is no room for a star.
  EXPECT_TRUE(MoonStarfield::starsFor({393, 10}, 0, false).empty());
  EXPECT_TRUE(MoonStarfield::starsFor({0, 400}, 0, false).empty());
  // Very wide and short: one row of cells under a floor of 12.
  auto strip = MoonStarfield::starsFor({3000, 26}, 0, false);
  EXPECT_FALSE(strip.empty());
  EXPECT_LE(strip.size(), 50u);
  for (const auto& s : strip) EXPECT_LE(s.position.dy + s.radius, 12);
  // Small and short: every cell lies behind the moon.
  EXPECT_TRUE(MoonStarfield::starsFor({100, 16}, 0, false).empty());
}

// With a period of 5.5 seconds, equal to the animation's cycle, v = 0.5 is 2.75 seconds in: half a
// twinkle, hence the peak. A phase of 2.75 reaches the same point at v = 0.
TEST(MoonStarfield, TwinklesBetweenAFaintGlowAndThePeak) {
  MoonStar star{.position = {10, 10}, .radius = 1, .phase = 0, .peakOpacity = 0.8, .period = 5.5};
  EXPECT_NEAR(MoonStarfield::twinkleOpacity(star, 0), 0.1, 1e-9);
  EXPECT_NEAR(MoonStarfield::twinkleOpacity(star, 0.5), 0.8, 1e-9);
  star.phase = 2.75;
  EXPECT_NEAR(MoonStarfield::twinkleOpacity(star, 0), 0.8, 1e-9);
}

// Supplies the media data and reading direction the sky widgets look up, and pins the child to the
// top left so that expected coordinates can be given from x = 0.
ui::WidgetPtr inView(ui::WidgetPtr child, bool rtl = false) {
  return ui::MediaQuery::fromView(ui::Directionality(
      {.textDirection = rtl ? ui::TextDirection::rtl : ui::TextDirection::ltr,
       .child = ui::Align({.alignment = ui::Alignment::topLeft(), .child = std::move(child)})}));
}

// Picks out the stars by size alone: their radius is at most 1.55, while the moon's smallest disc
// is 40.
std::vector<ui::DrawCommand> whiteDiscs(ui::WidgetTester& t) {
  std::vector<ui::DrawCommand> out;
  for (const auto& c : t.paint().draws(ui::DrawOp::circle))
    if (c.radius < 2) out.push_back(c);
  return out;
}

TEST(MoonStarfield, StandsStillWithReducedMotion) {
  ui::WidgetTester t;
  // Set before the first pump, so the star field is created with motion already reduced.
  t.updateView([](ui::ViewConfiguration& v) { v.disableAnimations = true; });
  t.pumpWidget(inView(ui::SizedBox({.width = 393, .height = 362, .child = Moon({})})));
  t.pump(core::Duration::milliseconds(1200));
  auto still = whiteDiscs(t);
  ASSERT_FALSE(still.empty());
  // The inset must be the view's own top padding, or this list would differ from the painted one.
  // Discs are matched to stars by index, so paint order has to follow the order of starsFor.
  // Without motion each star shows its peak opacity.
  auto stars = MoonStarfield::starsFor({393, 362}, t.view().padding.top, false);
  ASSERT_EQ(still.size(), stars.size());
  for (size_t i = 0; i < stars.size(); ++i)
    EXPECT_EQ(still[i].paint.color.alpha(), int(std::lround(stars[i].peakOpacity * 255)));

  // Motion allowed again: the twinkle resumes.
  t.updateView([](ui::ViewConfiguration& v) { v.disableAnimations = false; });
  // The first pump lets the tree take up the changed setting; the second moves time on.
  t.pump();
  t.pump(core::Duration::milliseconds(1200));
  auto moving = whiteDiscs(t);
  ASSERT_EQ(moving.size(), stars.size());
  int changed = 0;
  // One changed star is enough, since a star may happen to be back at its peak in this frame.
  for (size_t i = 0; i < stars.size(); ++i) changed += moving[i].paint.color != still[i].paint.color;
  EXPECT_GT(changed, 0);
}

TEST(Sun, SitsOnTheCornerAtTheEndOfTheReadingDirection) {
  for (bool rtl : {false, true}) {
    ui::WidgetTester t;
    t.pumpWidget(inView(ui::SizedBox({.width = 300, .height = 200, .child = Sun()}), rtl));
    auto discs = t.paint().draws(ui::DrawOp::circle);
    ASSERT_EQ(discs.size(), 3u);
    // The recorded point is in the painter's own coordinates; the matrix turns it into view
    // coordinates, where the corner is 300 or, right to left, 0.
    ui::Offset centre = discs[0].matrix.apply(discs[0].p1);
    EXPECT_EQ(centre.dx, rtl ? 0 : 300) << rtl;
    EXPECT_EQ(discs[0].radius, 80);
    EXPECT_EQ(discs[1].paint.color, ui::Color(0xFFF0A852).withOpacity(0.5626));
  }
}

TEST(ThemeBackgroundWidget, BuildsItsContentOncePerLook) {
  ui::WidgetTester t;
  int builds = 0;
  auto offset = std::make_shared<runtime::ValueNotifier<double>>(0.0);
  // Every call makes a new builder closure, so the count also shows that a new builder alone does
  // not cause a rebuild.
  auto sky = [&](bool night, std::optional<C> condition) {
    return inView(ThemeBackgroundWidget({.isNight = night,
                                         .weatherCondition = condition,
                                         .weatherOn = true,
                                         .scrollOffset = offset,
                                         .builder = [&builds] {
                                           ++builds;
                                           return ui::WidgetPtr(ui::SizedBox::expand(ui::Text("sky")));
                                         }}));
  };
  t.pumpWidget(sky(true, C::clear));
  t.pumpWidget(sky(true, C::clear));
  EXPECT_EQ(builds, 1);
  // Scrolling goes through the notifier, not a new widget: the text moves up by 40 while the build
  // count stays at 1.
  offset->setValue(40);
  t.pump();
  EXPECT_EQ(builds, 1);
  EXPECT_NEAR(t.getTopLeft(ui::find::text("sky")).dy, -40, 1e-9);
  t.pumpWidget(sky(true, C::rain));
  EXPECT_EQ(builds, 2);
  t.pumpWidget(sky(false, C::rain));
  EXPECT_EQ(builds, 3);
  // The sky's box: 4/11 of the safe height plus the top inset.
  EXPECT_NEAR(ThemeBackgroundWidget::skyHeight({393, 852}, 59, 34), (852 - 93) * 4.0 / 11 + 59, 1e-9);
}

TEST(CloudAnimation, DriftsOnlyWhenAnimatedCloudsWereOnAtCreation) {
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  WeatherService::resetForTesting();
  EXPECT_EQ(CloudAnimation::driftOffset(400, 0), 200);
  EXPECT_EQ(CloudAnimation::driftOffset(400, 1), -200);
  for (bool on : {false, true}) {
    // The switch is set before the widget is pumped because it is read at creation, and each round
    // has a fresh tester so no earlier state survives. A scheduled frame stands for a running
    // drift.
    WeatherService::instance().setWeatherAnimationsEnabled(on);
    ui::WidgetTester t;
    t.pumpWidget(inView(CloudAnimation({.isPartial = false, .isNight = false})));
    EXPECT_EQ(t.hasScheduledFrame(), on);
  }
  // The checks above do not return early on failure, so this clean-up is still reached and later
  // tests do not inherit the switch or the in-memory store.
  WeatherService::resetForTesting();
  platform::SharedPrefs::reset();
}

}  // namespace
}  // namespace tessarin
