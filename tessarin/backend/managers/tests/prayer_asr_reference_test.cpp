// The Asr of the app's days against a Sun computed apart from the library: every day of 2027 at
// six places from 64° to 70° north, the Moonsighting Committee's method and Umm al-Qura's, both
// madhabs, each day as the manager's road gives it. The two madhabs' lists share every time but
// Asr; each Asr shows after Dhuhr's minute and before Maghrib's, the one-shadow Asr no later than
// the two-shadow one. Where the Sun (Meeus's low-precision formulas, below) sinks through a
// shadow's altitude in the afternoon a minute or more before Maghrib, that shadow's Asr lies
// within two minutes of the moment it does, and the minute's rounding (of the first minute after
// Dhuhr's where it sinks before that). The reference reads only the lists' times: a day taken
// from 65° (the manager's polar fallback) is recognised by its sunrise and Maghrib and checked
// at 65°. The days without such a descent are counted and printed.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/civil.h"
#include "platform/time_zone_lookup.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/tests/prayer_manager_test_support.h"

namespace tessarin {
namespace {

using core::DateTime;
using testing::ManagerTest;

constexpr double kPi = 3.14159265358979323846;
double sinD(double x) { return std::sin(x * kPi / 180); }
double cosD(double x) { return std::cos(x * kPi / 180); }
double deg(double radians) { return radians * 180 / kPi; }

// Julian days throughout.
double julian(const DateTime& t) { return double(t.millisecondsSinceEpoch()) / 86'400'000.0 + 2440587.5; }
constexpr double kSecond = 1.0 / 86400;

// The Sun's apparent declination, right ascension and the mean sidereal time at Greenwich, in
// degrees (Astronomical Algorithms, chapters 25 and 12).
struct Sun {
  double declination, rightAscension, sidereal;
  explicit Sun(double jd) {
    const double T = (jd - 2451545.0) / 36525;
    const double L0 = 280.46646 + T * (36000.76983 + T * 0.0003032);
    const double M = 357.52911 + T * (35999.05029 - T * 0.0001537);
    const double C = (1.914602 - T * (0.004817 + T * 0.000014)) * sinD(M) + (0.019993 - T * 0.000101) * sinD(2 * M) +
                     0.000289 * sinD(3 * M);
    const double omega = 125.04 - 1934.136 * T;
    const double lambda = L0 + C - 0.00569 - 0.00478 * sinD(omega);
    const double epsilon0 = 23 + (26 + (21.448 - T * (46.815 + T * (0.00059 - T * 0.001813))) / 60) / 60;
    const double epsilon = epsilon0 + 0.00256 * cosD(omega);
    declination = deg(std::asin(sinD(epsilon) * sinD(lambda)));
    rightAscension = deg(std::atan2(cosD(epsilon) * sinD(lambda), cosD(lambda)));
    sidereal = 280.46061837 + 360.98564736629 * (jd - 2451545.0) + T * T * (0.000387933 - T / 38710000);
  }
  double hourAngle(double longitude) const { return std::remainder(sidereal + longitude - rightAscension, 360.0); }
};

// The Sun's geometric altitude (no refraction: the shadow's altitude is the Sun's centre's).
double altitude(double jd, double latitude, double longitude) {
  const Sun s(jd);
  return deg(std::asin(sinD(latitude) * sinD(s.declination) +
                       cosD(latitude) * cosD(s.declination) * cosD(s.hourAngle(longitude))));
}

// The upper transit nearest `jd`.
double transitNear(double jd, double longitude) {
  for (int i = 0; i < 4; ++i) jd -= Sun(jd).hourAngle(longitude) / 360.9856;
  return jd;
}

// The first moment from `from` on, stepping by `step` days (negative: back) for at most `span`
// days, at which f changes sign, to a tenth of a second; none where it keeps it.
template <class F>
std::optional<double> firstChange(F f, double from, double step, double span) {
  const bool start = f(from) >= 0;
  double a = from;
  for (double b = from + step; std::fabs(b - from) <= span; a = b, b += step) {
    if ((f(b) >= 0) == start) continue;
    while (std::fabs(b - a) > 0.1 * kSecond) {
      const double middle = (a + b) / 2;
      ((f(middle) >= 0) == start ? a : b) = middle;
    }
    return (a + b) / 2;
  }
  return std::nullopt;
}

// The reference day at a latitude: transit, rise and set (the upper limb at the horizon, 50′;
// where the Sun stays within 3′ above that, its lowest moment for its setting),
// and each shadow's first descent through its altitude after transit, whose declination is the
// Sun's at 0:00 UTC of the day the transit is computed for (as the shadow's altitude is given).
struct ReferenceDay {
  double transit;
  std::optional<double> sunrise, sunset, asrDescent[2];
  double under[2] = {};  // how far the Sun at transit stays under each shadow's altitude
};

ReferenceDay referenceDay(double latitude, double longitude, double nearTransit) {
  ReferenceDay r;
  r.transit = transitNear(nearTransit, longitude);
  auto above = [&](double limit) { return [=](double jd) { return altitude(jd, latitude, longitude) - limit; }; };
  constexpr double kMinutes = 2.0 / 1440;
  r.sunrise = firstChange(above(-50.0 / 60), r.transit, -kMinutes, 0.5);
  r.sunset = firstChange(above(-50.0 / 60), r.transit, kMinutes, 0.5);
  if (!r.sunset) {
    // Where it stays a hair above the horizon, its lowest moment stands for its setting.
    double lowest = r.transit;
    for (double t = r.transit; t <= r.transit + 0.5; t += kMinutes) {
      if (altitude(t, latitude, longitude) < altitude(lowest, latitude, longitude)) lowest = t;
    }
    if (altitude(lowest, latitude, longitude) < -50.0 / 60 + 0.05) r.sunset = lowest;
  }
  // Midnight UTC of the day whose transit this is (about 12:00 less the longitude's hours).
  const double midnight = std::round(r.transit - (0.5 - longitude / 360) - 0.5) + 0.5;
  const double delta = Sun(midnight).declination;
  for (int k = 0; k < 2; ++k) {
    const double shadow = deg(std::atan(1 / (k + 1 + std::tan(std::fabs(latitude - delta) * kPi / 180))));
    r.under[k] = shadow - altitude(r.transit, latitude, longitude);
    if (altitude(r.transit, latitude, longitude) <= shadow) continue;  // the Sun never reaches it
    r.asrDescent[k] = firstChange(above(shadow), r.transit, kMinutes, 0.5);
  }
  return r;
}

struct Place {
  const char* name;
  double latitude, longitude;
};
const Place kPlaces[] = {
    {"Reykjavik", 64.1466, -21.9426}, {"Fairbanks", 64.8378, -147.7164}, {"Lulea", 65.5848, 22.1547},
    {"Uelen", 66.16, -169.8},         {"Vorkuta", 67.4974, 64.0611},     {"Tromso", 69.6492, 18.9553},
};

std::string clock(double jd) {
  const int64_t ms = std::llround((jd - 2440587.5) * 86'400'000.0);
  return DateTime::fromMillisecondsSinceEpoch(ms, true).toIso8601String().substr(0, 16);
}
std::string clock(const DateTime& t) { return clock(julian(t)); }

class PrayerAsrReferenceTest : public ManagerTest {};

TEST_F(PrayerAsrReferenceTest, EachAsrWhereTheSunSinksThroughItsShadowsAltitude) {
  constexpr double kMinute = 1.0 / 1440;
  // The library takes the afternoon search where it lands within two minutes of the descent;
  // then the minute's rounding (nearest, or up with Umm al-Qura's starts).
  constexpr double kEarliest = 2.5 * kMinute, kLatest = 3 * kMinute;
  int64_t days = 0, clamped = 0, grazing = 0, checked[2] = {}, withoutDescent[2] = {}, beyondTwoMinutes[2] = {},
          minuteAfterDhuhr[2] = {};
  double early[2] = {}, late[2] = {}, farthestUnder[2] = {}, sunsetOff = 0;
  std::vector<std::string> faults;
  auto fail = [&](const std::string& what) {
    if (faults.size() < 16) faults.push_back(what);
  };
  for (const Place& place : kPlaces) {
    core::TimeZone::setDevice(platform::TimeZoneLookup::zoneAt(place.latitude, place.longitude));
    for (int64_t method : {5, 3}) {
      std::unique_ptr<PrayerTimeManager> managers[2];
      for (int k = 0; k < 2; ++k) {
        PrayerTimeManagerSettings s;
        s.latitude = place.latitude;
        s.longitude = place.longitude;
        s.paramInt = method;
        s.madhab = k == 0 ? mirvex::Madhab::shafi : mirvex::Madhab::hanafi;
        managers[k] = std::make_unique<PrayerTimeManager>(s, deps());
        loop.runUntilIdle();
      }
      for (int64_t n = core::civil::daysFromCivil(2027, 1, 1); n < core::civil::daysFromCivil(2028, 1, 1); ++n) {
        const auto ymd = core::civil::civilFromDays(n);
        const mirvex::DateComponents date{int(ymd.year), int(ymd.month), int(ymd.day)};
        char text[96];
        std::snprintf(text, sizeof text, "%s, method %lld, %04d-%02d-%02d: ", place.name, (long long)method,
                      date.year, date.month, date.day);
        const std::string where = text;
        std::optional<mirvex::PrayerTimes> lists[2];
        for (int k = 0; k < 2; ++k) {
          try {
            lists[k] = managers[k]->prayerTimesOn(date);
          } catch (const std::exception& e) {
            fail(where + std::string(k ? "hanafi" : "shafi") + " day lost: " + e.what());
          }
        }
        if (!lists[0] || !lists[1]) continue;
        ++days;
        const mirvex::PrayerTimes &one = *lists[0], &two = *lists[1];
        if (one.fajr() != two.fajr() || one.sunrise() != two.sunrise() || one.dhuhr() != two.dhuhr() ||
            one.maghrib() != two.maghrib() || one.isha() != two.isha()) {
          fail(where + "the madhabs' days differ: sunrise " + clock(one.sunrise()) + " and " + clock(two.sunrise()) +
               ", Maghrib " + clock(one.maghrib()) + " and " + clock(two.maghrib()));
        }
        const double dhuhr = julian(one.dhuhr()), maghrib = julian(one.maghrib());
        const double asr[2] = {julian(one.asr()), julian(two.asr())};
        for (int k = 0; k < 2; ++k) {
          if (!(dhuhr < asr[k] && asr[k] < maghrib)) {
            fail(where + (k ? "hanafi" : "shafi") + " Asr " + clock(asr[k]) + " not between Dhuhr " + clock(dhuhr) +
                 " and Maghrib " + clock(maghrib));
          }
        }
        if (asr[1] < asr[0]) fail(where + "the two-shadow Asr " + clock(asr[1]) + " before the one-shadow's " + clock(asr[0]));

        // Whose day it is: the place's, or 65°'s, by its sunrise and Maghrib: the one they fit
        // (sunrise rounded, Maghrib a few minutes after sunset by the method), else the nearer
        // (where the Sun barely sets, the library's sunset lies up to a quarter of an hour from
        // the Sun's).
        auto distance = [&](const ReferenceDay& r) {
          if (!r.sunrise || !r.sunset) return 1.0;
          return std::max(std::fabs(julian(one.sunrise()) - *r.sunrise), std::fabs(maghrib - *r.sunset));
        };
        auto fits = [&](const ReferenceDay& r) {
          return r.sunrise && r.sunset && std::fabs(julian(one.sunrise()) - *r.sunrise) <= 2 * kMinute &&
                 maghrib - *r.sunset >= -2 * kMinute && maghrib - *r.sunset <= 5 * kMinute;
        };
        ReferenceDay reference = referenceDay(place.latitude, place.longitude, dhuhr);
        if (!fits(reference)) {
          const ReferenceDay at65 = referenceDay(65, place.longitude, dhuhr);
          if (fits(at65) || distance(at65) < distance(reference)) {
            reference = at65;
            ++clamped;
          }
        }
        if (!fits(reference)) ++grazing;
        if (distance(reference) > 20 * kMinute) {
          fail(where + "a day neither the place's nor 65°'s: sunrise " + clock(one.sunrise()) + ", Maghrib " +
               clock(maghrib));
          continue;
        }
        if (!fits(reference)) sunsetOff = std::max(sunsetOff, distance(reference));
        for (int k = 0; k < 2; ++k) {
          const auto& descent = reference.asrDescent[k];
          // Sinking through it a minute or more before Maghrib's minute: its Asr in order.
          if (!descent || *descent > maghrib - kMinute) {
            // The earliest minute in order, or (where the Sun at transit stands a hair under the
            // altitude) the afternoon search's own: counted, with how far under it stays.
            ++withoutDescent[k];
            if (std::llround((asr[k] - dhuhr) / kMinute) == 1) {
              ++minuteAfterDhuhr[k];
            } else if (!descent) {
              farthestUnder[k] = std::max(farthestUnder[k], reference.under[k]);
            }
            continue;
          }
          const double expected = std::max(*descent, dhuhr + kMinute);
          const double off = asr[k] - expected;
          early[k] = std::min(early[k], off);
          late[k] = std::max(late[k], off);
          beyondTwoMinutes[k] += std::fabs(off) > 2 * kMinute;
          ++checked[k];
          if (off < -kEarliest || off > kLatest) {
            fail(where + (k ? "hanafi" : "shafi") + " Asr " + clock(asr[k]) + ", the Sun sinks through the altitude at " +
                 clock(*descent) + " (Dhuhr " + clock(dhuhr) + ", Maghrib " + clock(maghrib) + ")");
          }
        }
      }
      for (auto& m : managers) m->dispose();
      loop.runUntilIdle();
    }
  }
  for (int k = 0; k < 2; ++k) {
    std::printf("%s: %lld days against the descent, from %+.0f s to %+.0f s of it, %lld beyond two minutes; %lld days "
                "without a descent before Maghrib, %lld of them at the minute after Dhuhr's, the others' Sun at most "
                "%.3f° under the altitude\n",
                k ? "two shadows" : "one shadow", (long long)checked[k], early[k] * 86400, late[k] * 86400,
                (long long)beyondTwoMinutes[k], (long long)withoutDescent[k], (long long)minuteAfterDhuhr[k],
                farthestUnder[k]);
  }
  std::printf("%lld days, %lld of them 65°'s; %lld whose sunrise or Maghrib lies up to %.0f s from the Sun's\n",
              (long long)days, (long long)clamped, (long long)grazing, sunsetOff * 86400);
  std::string shown;
  for (const auto& f : faults) shown += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << shown;
  EXPECT_EQ(days, 6 * 2 * 365);
}

}  // namespace
}  // namespace tessarin
