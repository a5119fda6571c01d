// The Makkah globe: the route's distance and bearing, the land outline, the camera's flight and
// framing, the antipode, and the globe painted.

#include <gtest/gtest.h>

#include <cmath>

#include "tessarin/screens/onboarding_v9/components/onboarding_makkah_globe_v9.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "ui/animation/animation.h"
#include "ui/testing/widget_tester.h"

namespace tessarin {
namespace {

using Scene = OnboardingMakkahGlobeV9::Scene;

TEST(MakkahRouteV9Test, DistanceAndBearing) {
  struct Case {
    double lat, lng;
    int km, bearing;
  };
  const Case cases[] = {
      {51.509865, -0.118092, 4790, 119},                 // London
      {onboarding_v9::kMakkahLatV9, onboarding_v9::kMakkahLonV9, 0, 0},  // Makkah itself
  };
  for (const auto& c : cases) {
    const MakkahRouteV9 r(c.lat, c.lng);
    EXPECT_EQ(r.distanceKm(), c.km);
    EXPECT_EQ(r.bearingDegrees(), c.bearing);
  }
  // Always a multiple of 10, half away from zero: 14 km gives 10, 15 km gives 20.
  const double perKm = 180 / (std::numbers::pi * 6371);
  EXPECT_EQ(MakkahRouteV9(onboarding_v9::kMakkahLatV9 + 14 * perKm, onboarding_v9::kMakkahLonV9).distanceKm(), 10);
  EXPECT_EQ(MakkahRouteV9(onboarding_v9::kMakkahLatV9 + 15.001 * perKm, onboarding_v9::kMakkahLonV9).distanceKm(), 20);
  // Just east of due north of Makkah's meridian on the far side: a bearing near 360 reads 0.
  for (double lng = onboarding_v9::kMakkahLonV9 - 0.2; lng < onboarding_v9::kMakkahLonV9 + 0.2; lng += 0.01) {
    const int b = MakkahRouteV9(-10, lng).bearingDegrees();
    EXPECT_GE(b, 0);
    EXPECT_LT(b, 360);
  }
  // In Makkah the route's midpoint is Makkah.
  const MakkahRouteV9 here(onboarding_v9::kMakkahLatV9, onboarding_v9::kMakkahLonV9);
  EXPECT_EQ(here.mid(), here.vec);
}

TEST(MakkahRouteV9Test, TheAntipodeGoesNorthAlongTheUsersMeridian) {
  const MakkahRouteV9 far(-onboarding_v9::kMakkahLatV9, onboarding_v9::kMakkahLonV9 - 180);
  ASSERT_LT(1 + far.vec.dot(onboarding_v9::makkahVecV9()), 1e-9);
  const auto& m = far.mid();
  EXPECT_NEAR(std::sqrt(m.dot(m)), 1, 1e-12);
  EXPECT_NEAR(m.lat(), 90 - onboarding_v9::kMakkahLatV9, 1e-9);  // 90° north of the user
  EXPECT_NEAR(m.lon(), far.lng, 1e-9);
  // The arc ends in Makkah.
  const auto end = far.vec.slerp(onboarding_v9::makkahVecV9(), 1);
  EXPECT_NEAR(end.dot(onboarding_v9::makkahVecV9()), 1, 1e-9);

  Scene scene{.route = far, .swayAtHandoff = 0.0};
  for (double moment : {0.0, 0.3, 0.6, 1.0}) {
    const auto f = scene.frame({393, 400}, 0.2, moment, 0);
    EXPECT_TRUE(std::isfinite(f.viewLat) && std::isfinite(f.viewLon) && std::isfinite(f.radius));
  }
}

TEST(MakkahGlobeV9Test, TheLandOutline) {
  const auto& rings = onboarding_v9::landRings();
  size_t points = 0;
  for (const auto& r : rings) points += r.lon.size();
  EXPECT_EQ(rings.size(), 126u);
  EXPECT_EQ(points, 5114u);
  // The first ring starts at 80.0° S 59.6° W; an unpaired last number is ignored.
  EXPECT_NEAR(rings[0].lon[0], -59.6 * std::numbers::pi / 180, 1e-12);
  EXPECT_NEAR(rings[0].sinLat[0], std::sin(-80 * std::numbers::pi / 180), 1e-12);
  const auto two = onboarding_v9::decodeLandRings("10,20,5,5,7|1,1");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].lon.size(), 2u);
}

TEST(MakkahGlobeV9Test, TheCamera) {
  const ui::Size size{393, 400};
  // No route: Makkah 18° above the centre; reduce motion holds the sway and the ring still.
  const Scene still{.reduceMotion = true};
  const auto f = still.frame(size, 0.25, 0, 0);
  EXPECT_NEAR(f.viewLat, 3.4225, 1e-12);
  EXPECT_NEAR(f.viewLon, onboarding_v9::kMakkahLonV9, 1e-12);
  EXPECT_EQ(f.pulse, 0.0);
  EXPECT_NEAR(Scene{}.frame(size, 0.25, 0, 0).viewLon, onboarding_v9::kMakkahLonV9 - 3, 1e-9);

  // The flight takes the short way round: 340° apart nominally is 20° eastward.
  const MakkahRouteV9 london(51.509865, -0.118092);
  const double target = london.mid().lon();
  const double start = target + 340;
  const Scene flight{.route = london, .spinAtHandoff = (onboarding_v9::kMakkahLonV9 - start) / 360, .swayAtHandoff = 0.0};
  EXPECT_NEAR(flight.frame(size, 0, 0, 0).viewLon, start, 1e-9);
  EXPECT_NEAR(flight.frame(size, 0, 1, 0).viewLon - start, 20, 1e-9);
  const auto done = flight.frame(size, 0.5, 1, 0);
  EXPECT_NEAR(done.viewLat, london.mid().lat() - 28, 1e-9);
  EXPECT_GE(done.radius, 150);
  EXPECT_LE(done.radius, 250);
  EXPECT_EQ(done.line, 1);
  EXPECT_NEAR(done.pop, 1, 1e-12);
  ASSERT_TRUE(done.pulse);
  EXPECT_NEAR(*done.pulse, 21.6 * 0.5 - 3.3, 1e-9);
  EXPECT_FALSE(flight.frame(size, 0.5, 0.5, 0).pulse);  // the arc still grows
  EXPECT_GT(flight.frame(size, 0, 0.45, 0).pop, 1);       // the marker overshoots
}

TEST(MakkahGlobeV9Test, PaintsWithMarkersOnlyOffTheLimb) {
  for (double lat : {51.509865, -onboarding_v9::kMakkahLatV9}) {
    const double lng = lat > 0 ? -0.118092 : onboarding_v9::kMakkahLonV9 - 180;
    ui::WidgetTester t;
    auto idle = std::make_shared<ui::AlwaysStoppedAnimation<double>>(0.3);
    auto moment = std::make_shared<ui::AlwaysStoppedAnimation<double>>(1.0);
    auto spin = std::make_shared<ui::AlwaysStoppedAnimation<double>>(0.0);
    t.pumpWidget(testing::inV9App(ui::SizedBox({.width = 393,
                                                .height = 400,
                                                .child = OnboardingMakkahGlobeV9({.idle = idle,
                                                                                  .moment = moment,
                                                                                  .spin = spin,
                                                                                  .makkahLabel = "Makkah",
                                                                                  .placeLabel = "Here",
                                                                                  .route = MakkahRouteV9(lat, lng)})})));
    const auto picture = t.paint();
    size_t draws = 0;
    for (const auto& d : picture.draws()) {
      ++draws;
      for (const auto& poly : d.path.flatten(2))
        for (auto p : poly) ASSERT_TRUE(std::isfinite(p.dx) && std::isfinite(p.dy));
    }
    EXPECT_GT(draws, 4u);
    // From London both places are in sight; from the antipode Makkah lies beyond the limb and
    // its marker is not drawn.
    const auto texts = picture.texts();
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Makkah") != texts.end(), lat > 0);
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Here") != texts.end(), true);
  }
}

}  // namespace
}  // namespace tessarin
