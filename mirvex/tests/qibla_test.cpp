/*
 * Pins the bearing to Makkah, in degrees clockwise from north, at known places and for unusable
 * coordinates, then sweeps a grid of positions for its range and its independence from whole turns
 * of longitude.
 */
#include "mirvex/src/qibla.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mirvex {
namespace {

TEST(Qibla, Bearings) {
  const Coordinates& k = QiblaUtil::makkah();
  EXPECT_EQ(k.latitude, 21.4225241);
  EXPECT_EQ(k.longitude, 39.8261818);
  // The comparison is linear, not circular: a bearing a hair under 360 would fail here although it
  // also points north.
  EXPECT_NEAR(QiblaUtil::calculateQiblaDirection({-30, k.longitude}), 0, 1e-9);  // due south of Makkah
  EXPECT_NEAR(QiblaUtil::calculateQiblaDirection({60, k.longitude}), 180, 1e-9);
  EXPECT_NEAR(QiblaUtil::calculateQiblaDirection({51.5074, -0.1278}), 118.99, 0.005);
  EXPECT_NEAR(Qibla({51.5074, -0.1278}).direction, 118.99, 0.005);
  EXPECT_EQ(Qibla(42.5).direction, 42.5);
  // West of north (east of Makkah, further north): between 180 and 360.
  double jakarta = QiblaUtil::calculateQiblaDirection({-6.2, 106.8});
  // A signed angle of about -65° must come back wrapped, as about 295.
  EXPECT_GT(jakarta, 270);
  EXPECT_LT(jakarta, 300);
  // A position that is no position has no bearing, not north.
  for (Coordinates nowhere :
       {Coordinates{std::nan(""), 10}, Coordinates{10, std::nan("")}, Coordinates{10, INFINITY}}) {
    EXPECT_TRUE(std::isnan(QiblaUtil::calculateQiblaDirection(nowhere)))
        << nowhere.latitude << " " << nowhere.longitude;
  }
}

TEST(Qibla, RangeAndWrappedLongitudes) {
  for (double lat = -89; lat <= 89; lat += 7.3) {
    for (double lon = -180; lon <= 180; lon += 11.1) {
      double b = QiblaUtil::calculateQiblaDirection({lat, lon});
      // The range is half-open, so due north is 0 and never 360.
      ASSERT_GE(b, 0);
      ASSERT_LT(b, 360);
      // Longitudes here reach past 500° and, below, -900°; the tolerance absorbs the rounding.
      EXPECT_NEAR(QiblaUtil::calculateQiblaDirection({lat, lon + 360}), b, 1e-9);
      EXPECT_NEAR(QiblaUtil::calculateQiblaDirection({lat, lon - 720}), b, 1e-9);
    }
  }
}

}  // namespace
}  // namespace mirvex
