// Both faces' days as a property, under the engine options the app and the extensions calculate
// with (no polar resolution, the calculated day's rules of the method), both madhabs and both
// hour-angle corrections:
// - over the globe: every half degree of latitude from −89.5° to 89.5°, four longitudes (one
//   next to the date line), every third day of 2027, the Moonsighting Committee's method and Umm
//   al-Qura's with each high-latitude rule;
// - over the polar circles' edge, which the half degrees pass over: every 0.05° from 63° to 65°
//   north and south, 24 longitudes, every day of the twenty either side of each solstice, the
//   app's default method and Umm al-Qura (each with the twilight-angle rule the app sets): with
//   the single-pass correction every day is given.
// Every day given has its six times in order, both madhabs' days are given alike with the same
// five other times and the one-shadow Asr at or before the two-shadow one, a night to the next
// day that the faces' rule makes whole (rules/whole_night.h: Isha before the next Fajr, room for
// the middle and the last third), and each Asr the one the rule takes (finishedInOrder): the
// Sun's descent through the Asr altitude after transit (by the day's interpolated position,
// bisected here; the engine's within two minutes of it, or the minute after Dhuhr's where it
// shows Dhuhr's minute) where the descent gives the day in order, else the afternoon search's
// own (SolarTime::afternoon, as the solar astronomy gives it), else the earliest minute in order
// (the two-shadow Asr the one-shadow's where that is later). Over the globe the engine's descent
// (before adjustments and rounding) lies within two minutes of the bisected instant wherever it
// stands in for the search, and none stands in where the Sun does not sink through the altitude;
// the other times found by an altitude keep their single search, so their largest distance from
// the bisected instant is measured and printed, not checked. Under the sanitizers both lattices
// are sampled more sparsely.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "mirvex/src/app_clock.h"
#include "mirvex/src/ext/ext_clock.h"
#include "mirvex/src/ext/mirvex.h"
#include "mirvex/src/internal/astronomical.h"
#include "mirvex/src/internal/day_engine.h"
#include "mirvex/src/internal/solar_time.h"
#include "mirvex/src/prayer_times.h"
#include "mirvex/src/rules/calculated_day.h"
#include "mirvex/src/rules/method_numbers.h"
#include "mirvex/src/rules/whole_night.h"

namespace mirvex {
namespace {

constexpr bool kSanitized = ZANDREL_SANITIZED;

constexpr double kNoHour = std::numeric_limits<double>::quiet_NaN();
constexpr double kD2R = DoubleUtil::kDegreesToRadians;
constexpr double kR2D = DoubleUtil::kRadiansToDegrees;

// The Sun of one day at one place by the day's interpolation over its neighbours (the series at
// 0:00 UTC of the day before, the day and the day after), hours after 0:00 UTC of the day.
class DaySun {
 public:
  DaySun(double latitude, double longitude, double julianDay)
      : latitude_(latitude), longitude_(longitude), prev_(julianDay - 1), today_(julianDay), next_(julianDay + 1) {}

  double altitude(double hours) const {
    const double m = hours / 24;
    const double theta = DoubleUtil::unwindAngle(today_.apparentSiderealTime + 360.985647 * m);
    const double alpha = DoubleUtil::unwindAngle(Astronomical::interpolateAngles(
        today_.rightAscension, prev_.rightAscension, next_.rightAscension, m));
    const double delta = Astronomical::interpolate(today_.declination, prev_.declination, next_.declination, m);
    return Astronomical::altitudeOfCelestialBody(latitude_, delta, theta + longitude_ - alpha);
  }
  double asrAltitude(double shadow) const {
    return std::atan(1 / (shadow + std::tan(std::fabs(latitude_ - today_.declination) * kD2R))) * kR2D;
  }

  // The first instant after `from` (transit) at which the Sun sinks through `angle`: its highest
  // point within the hour after, then the descent in ten-minute steps and a bisection; NaN where
  // it does not reach the angle after transit or stays above it for half a day.
  double descent(double angle, double from) const {
    double lo = from;
    for (int k = 1; altitude(lo) < angle; ++k) {
      if (k > 60) return kNoHour;
      lo = from + k / 60.0;
    }
    double hi = lo;
    do {
      lo = hi;
      hi = lo + 10.0 / 60;
      if (hi > from + 12) return kNoHour;
    } while (altitude(hi) >= angle);
    return bisect(angle, lo, hi);
  }
  // The last instant before `from` at which the Sun rises through `angle`; NaN where it is above
  // it for half a day before or never reaches it.
  double rise(double angle, double from) const {
    if (altitude(from) < angle) return kNoHour;
    double hi = from, lo = from;
    do {
      hi = lo;
      lo = hi - 10.0 / 60;
      if (lo < from - 12) return kNoHour;
    } while (altitude(lo) >= angle);
    return bisect(angle, hi, lo);
  }

 private:
  // Between `above` (at or above the angle) and `below`, to a tenth of a second.
  double bisect(double angle, double above, double below) const {
    while (std::fabs(above - below) > 0.1 / 3600) {
      const double middle = (above + below) / 2;
      (altitude(middle) >= angle ? above : below) = middle;
    }
    return (above + below) / 2;
  }

  double latitude_, longitude_;
  SolarCoordinates prev_, today_, next_;
};

struct Config {
  const char* name;
  int64_t methodNumber;
  HighLatitudeRule rule;
};
const Config kConfigs[] = {
    {"Moonsighting Committee", method_number::moonsightingCommittee, HighLatitudeRule::twilight_angle},
    {"Umm al-Qura, middle of the night", method_number::ummAlQura, HighLatitudeRule::middle_of_the_night},
    {"Umm al-Qura, seventh of the night", method_number::ummAlQura, HighLatitudeRule::seventh_of_the_night},
    {"Umm al-Qura, twilight angle", method_number::ummAlQura, HighLatitudeRule::twilight_angle},
};
const char* const kFaces[] = {"app", "extensions"};
const char* const kCorrections[] = {"iterative", "single pass"};

// Six times in seconds since 1970, or none.
using Times = std::optional<std::array<double, 6>>;

double secondsOf(const core::DateTime& t) { return double(t.microsecondsSinceEpoch()) / 1e6; }

CalculationParameters appParameters(const Config& c, Madhab madhab, HourAngleCorrection correction, int64_t dayKey,
                                    double latitude) {
  auto p = getParameters(c.methodNumber == method_number::ummAlQura ? CalculationMethod::umm_al_qura
                                                                    : CalculationMethod::moon_sighting_committee);
  p.madhab = madhab;
  p.highLatitudeRule = c.rule;
  // The app's interval methods borrow the Fajr angle for the twilight-angle rule's Isha portion.
  if (c.rule == HighLatitudeRule::twilight_angle && !p.ishaAngle && p.ishaInterval >= 1) p.ishaAngle = p.fajrAngle;
  p.hourAngleCorrection = correction;
  p.polarCircleResolution = PolarCircleResolution::unresolved;
  return withCalculatedDayRules(p, c.methodNumber, latitude, dayKey, [](CalculationParameters q) { return q; });
}

ext::CalculationParameters extParameters(const Config& c, Madhab madhab, HourAngleCorrection correction,
                                         int64_t dayKey, double latitude) {
  auto p = ext::params(c.methodNumber == method_number::ummAlQura ? ext::CalculationMethod::ummAlQura
                                                                  : ext::CalculationMethod::moonsightingCommittee);
  p.madhab = madhab;
  p.highLatitudeRule = c.rule == HighLatitudeRule::middle_of_the_night   ? ext::HighLatitudeRule::middleOfTheNight
                       : c.rule == HighLatitudeRule::seventh_of_the_night ? ext::HighLatitudeRule::seventhOfTheNight
                                                                          : ext::HighLatitudeRule::twilightAngle;
  p.hourAngleCorrection = correction;
  p.polarCircleResolution = PolarCircleResolution::unresolved;
  return withCalculatedDayRules(p, c.methodNumber, latitude, dayKey, [](ext::CalculationParameters q) { return q; });
}

// The method's own minute adjustments (Asr's and Maghrib's the Asr rule reads).
const PrayerAdjustments& methodAdjustmentsOf(const Config& c) {
  static const PrayerAdjustments moonsighting =
      getParameters(CalculationMethod::moon_sighting_committee).methodAdjustments;
  static const PrayerAdjustments ummAlQura = getParameters(CalculationMethod::umm_al_qura).methodAdjustments;
  return c.methodNumber == method_number::ummAlQura ? ummAlQura : moonsighting;
}

Times dayOf(int face, const Config& c, Madhab madhab, HourAngleCorrection correction, const Coordinates& at,
            const core::civil::Ymd& d) {
  const int64_t key = int64_t(d.year) * 10000 + d.month * 100 + d.day;
  if (face == 0) {
    try {
      auto t = PrayerTimes::utc(at, {int(d.year), int(d.month), int(d.day)},
                                appParameters(c, madhab, correction, key, at.latitude));
      return std::array<double, 6>{secondsOf(t.fajr()), secondsOf(t.sunrise()), secondsOf(t.dhuhr()),
                                   secondsOf(t.asr()),  secondsOf(t.maghrib()), secondsOf(t.isha())};
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  auto t = ext::PrayerTimes::init(at, ext::DateComponents(int(d.year), int(d.month), int(d.day)),
                                  extParameters(c, madhab, correction, key, at.latitude));
  if (!t) return std::nullopt;
  return std::array<double, 6>{t->fajr(), t->sunrise(), t->dhuhr(), t->asr(), t->maghrib(), t->isha()};
}

// The day engine's times before adjustments and rounding.
template <class Clock>
std::optional<RawDay<typename Clock::Instant>> rawDayOf(const Coordinates& at, const typename Clock::Instant& midnight,
                                                       const DayRules& rules) {
  const double jd = Clock::julianDay(midnight);
  const bool forTomorrow = !tomorrowMayBeLeftOut(rules, at.latitude, jd);
  const auto s = sunAround<Clock>(midnight, forTomorrow);
  return rawDayWith<Clock>(at, midnight, rules, {s[0], s[1], s[2], forTomorrow ? &s[3] : nullptr, jd + 2},
                           dayTermsOf(at.latitude, rules));
}

// What failed: a count, and the first twenty cases.
struct Findings {
  int64_t days = 0, given = 0, wrong = 0;
  std::vector<std::string> examples;
  void fail(std::string what) {
    if (++wrong <= 20) examples.push_back(std::move(what));
  }
};

std::string dayName(const Coordinates& at, const core::civil::Ymd& d) {
  char b[64];
  std::snprintf(b, sizeof b, "%.1f, %.2f on %04d-%02d-%02d", at.latitude, at.longitude, int(d.year), int(d.month),
                int(d.day));
  return b;
}

std::string clockOf(double seconds) {
  const auto t = core::DateTime::fromMicrosecondsSinceEpoch(std::llround(seconds * 1e6), true);
  return t.toIso8601String().substr(0, 19);
}

// The engine's descent standing in for the day's Asr search, and the transit (hours after 0:00
// UTC), before adjustments and rounding; NaN where the search stands.
struct RawAsr {
  double descent = kNoHour, transit = kNoHour;
};
RawAsr rawAsrOf(int face, Madhab madhab, HourAngleCorrection correction, const Coordinates& at, int64_t days) {
  const Config& c = kConfigs[0];
  const auto d = core::civil::civilFromDays(days);
  const int64_t key = int64_t(d.year) * 10000 + d.month * 100 + d.day;
  RawAsr out;
  if (face == 0) {
    const auto p = appParameters(c, madhab, correction, key, at.latitude);
    const DayRules rules = dayRulesOf(p);
    const auto midnight = core::DateTime::fromMicrosecondsSinceEpoch(days * core::Duration::kMicrosPerDay, true);
    if (auto raw = rawDayOf<AppClock>(at, midnight, rules)) {
      if (const auto& a = raw->asr[shadowIndex(rules.shadow)]; a.onDescent && a.onDescent != a.search) {
        out.descent = (secondsOf(*a.onDescent) - double(days) * 86400) / 3600;
      }
      out.transit = (secondsOf(raw->dhuhr) - double(days) * 86400) / 3600;
    }
    return out;
  }
  const auto p = extParameters(c, madhab, correction, key, at.latitude);
  const DayRules rules = dayRulesOf(p, ext::sharedRule(*p.highLatitudeRule), true, p.shafaq);
  const double midnight = double(days) * 86400;
  if (auto raw = rawDayOf<ext::ExtClock>(at, midnight, rules)) {
    if (const auto& a = raw->asr[shadowIndex(rules.shadow)]; a.onDescent && a.onDescent != a.search) {
      out.descent = (*a.onDescent - midnight) / 3600;
    }
    out.transit = (raw->dhuhr - midnight) / 3600;
  }
  return out;
}

// What the rule weighs for a day's Asr, hours after 0:00 UTC: each shadow's afternoon search as
// the solar astronomy gives it and the Sun's descent through its altitude, bisected (NaN where
// none), and whether both shadows' Asr are asked (SolarTime::asrNearNoon).
struct AsrReferences {
  double transit = kNoHour;
  bool nearNoon = false;
  double own[2] = {kNoHour, kNoHour}, descent[2] = {kNoHour, kNoHour};
};
AsrReferences asrReferencesOf(HourAngleCorrection correction, const Coordinates& at, int64_t days, const DaySun& sun) {
  AsrReferences r;
  const auto midnight = core::DateTime::fromMicrosecondsSinceEpoch(days * core::Duration::kMicrosPerDay, true);
  const SolarTime solar(midnight, at, correction);
  if (!std::isfinite(solar.transit)) return r;
  r.transit = solar.transit;
  r.nearNoon = solar.asrNearNoon();
  for (int m = 0; m < 2; ++m) {
    const ShadowLength shadow = m == 0 ? ShadowLength::single : ShadowLength::double_;
    r.own[m] = solar.afternoon(shadow);
    // The iterative correction refuses an altitude of 16′ or less (beyond |φ − δ| = 90° the
    // shadow's formula gives one under the horizon) or above the noon altitude: no Asr of its own.
    const double altitude = sun.asrAltitude(m + 1.0);
    const double noon = Astronomical::altitudeOfCelestialBody(at.latitude, solar.solar.declination, 0);
    const bool refused = correction == HourAngleCorrection::iterative && (altitude <= 16.0 / 60 || altitude > noon);
    r.descent[m] = refused ? kNoHour : sun.descent(altitude, solar.transit);
  }
  return r;
}

// Whether the descent surely gives the day `t` (shown times, seconds; Asr as the madhab `m`
// takes it, with the method's Asr adjustment `asrMinutes`) in order: it rounds at least three
// minutes after Dhuhr and before Maghrib, in the iterative correction at least seven minutes
// from transit and Maghrib (the engine's descent may lie two minutes from the bisected one), and
// near noon both shadows' do, four minutes and more apart (so no pair of them crosses).
bool descentSurelyInOrder(const std::array<double, 6>& t, int m, const AsrReferences& r, double midnight,
                          int asrMinutes, int maghribMinutes, bool iterative) {
  auto fits = [&](int k) {
    const double d = midnight + r.descent[k] * 3600;
    if (!std::isfinite(d)) return false;
    const double shown = d + asrMinutes * 60;
    if (!(shown - t[2] >= 180 && t[4] - shown >= 180)) return false;
    return !iterative || (d - (midnight + r.transit * 3600) >= 420 && t[4] - maghribMinutes * 60 - d >= 450);
  };
  if (!r.nearNoon) return fits(m);
  return fits(0) && fits(1) && (r.descent[1] - r.descent[0]) * 3600 >= 240;
}

// What is wrong with a given day's Asr by the rule (empty where nothing is): the descent (within
// two minutes of the bisected one, and the rounding: to the nearest minute, or up) or the
// search's own (within the rounding), else the earliest minute in order (the minute after
// Dhuhr's; in the iterative correction the first of Dhuhr's minutes five minutes or more after
// transit), or for the two-shadow Asr the one-shadow's `oneShadow` (no earlier one is its); the
// search's own and those only where the descent does not surely give the day in order.
std::string asrFault(const std::array<double, 6>& t, int m, const AsrReferences& r, double midnight, int asrMinutes,
                     int maghribMinutes, bool iterative, std::optional<double> oneShadow) {
  const double given = t[3] - asrMinutes * 60;
  const double descent = midnight + r.descent[m] * 3600, own = midnight + r.own[m] * 3600;
  auto rounded = [&](double t, double slack) { return given - t >= -30 - slack && given - t < 60 + slack; };
  if (std::isfinite(descent) && rounded(descent, 120)) return "";
  const bool search = std::isfinite(own) && rounded(own, 1);
  const double transit = midnight + r.transit * 3600;
  const bool afterDhuhr = t[3] == t[2] + 60;
  const bool earliest = afterDhuhr || (iterative && given - transit >= 299 && given - 60 - transit < 301);
  const bool sharesOne = m == 1 && oneShadow && t[3] == *oneShadow;
  if (!search && !earliest && !sharesOne) {
    return "an Asr at " + clockOf(t[3]) + " neither the descent (" +
           (std::isfinite(descent) ? clockOf(descent) : std::string("none")) + "), the search's own (" +
           (std::isfinite(own) ? clockOf(own) : std::string("none")) + ") nor the earliest minute in order (Dhuhr " +
           clockOf(t[2]) + ")";
  }
  if (descentSurelyInOrder(t, m, r, midnight, asrMinutes, maghribMinutes, iterative)) {
    return "an Asr at " + clockOf(t[3]) + (search ? " (the search's own)" : "") + " where the descent at " +
           clockOf(descent) + " gives the day in order (Dhuhr " + clockOf(t[2]) + ", Maghrib " + clockOf(t[4]) + ")";
  }
  return "";
}

TEST(DayLattice, EveryDayInOrderWithItsAsrAndAWholeNight) {
  const double latitudeStep = kSanitized ? 1.5 : 0.5;
  const std::vector<double> longitudes =
      kSanitized ? std::vector<double>{179.8, 18.95} : std::vector<double>{179.8, -71.3, 18.95, 102.4};
  const int dayStep = kSanitized ? 9 : 3;
  const int64_t first = core::civil::daysFromCivil(2027, 1, 1), end = core::civil::daysFromCivil(2028, 1, 1);

  Findings findings;
  // The largest distance (seconds) of each other time found by an altitude from its bisected
  // instant, per correction: sunrise, sunset, the 18° morning and evening twilights.
  const char* const kOthers[] = {"sunrise", "sunset", "Fajr at 18°", "Isha at 18°"};
  // Within the polar circles and beyond them.
  double farthest[2][4][2] = {};
  std::string farthestAt[2][4][2];
  double farthestAsr[2] = {};

  for (double latitude = -89.5; latitude <= 89.5; latitude += latitudeStep) {
    for (double longitude : longitudes) {
      const Coordinates at{latitude, longitude};
      for (int64_t days = first; days < end; days += dayStep) {
        const auto d = core::civil::civilFromDays(days), next = core::civil::civilFromDays(days + 1);
        const double jd = double(days) + 2440587.5;
        const DaySun sun(latitude, longitude, jd);
        ++findings.days;
        const AsrReferences references[2] = {asrReferencesOf(HourAngleCorrection::iterative, at, days, sun),
                                             asrReferencesOf(HourAngleCorrection::singlePass, at, days, sun)};
        for (int face = 0; face < 2; ++face) {
          for (int k = 0; k < 2; ++k) {
            const auto correction = k == 0 ? HourAngleCorrection::iterative : HourAngleCorrection::singlePass;
            const AsrReferences& refs = references[k];
            // The engine's descent, where it stands in for a search, against the bisected one.
            for (int m = 0; m < 2; ++m) {
              const RawAsr raw = rawAsrOf(face, Madhab(m), correction, at, days);
              if (std::isnan(raw.descent)) continue;
              const double reference = sun.descent(sun.asrAltitude(m + 1.0), raw.transit);
              if (std::isnan(reference)) {
                findings.fail(std::string(kFaces[face]) + ", " + kCorrections[k] + ", " + (m ? "hanafi" : "shafi") +
                              ": a descent at " + clockOf(double(days) * 86400 + raw.descent * 3600) + " at " +
                              dayName(at, d) + ", where the Sun does not sink through " +
                              std::to_string(sun.asrAltitude(m + 1.0)) + "° after transit");
                continue;
              }
              const double off = std::fabs(raw.descent - reference) * 3600;
              farthestAsr[k] = std::max(farthestAsr[k], off);
              if (off > 120) {
                findings.fail(std::string(kFaces[face]) + ", " + kCorrections[k] + ": Asr " + (m ? "(two shadows) " : "(one shadow) ") +
                              clockOf(double(days) * 86400 + raw.descent * 3600) + " at " + dayName(at, d) +
                              ", the Sun sinks through its altitude at " +
                              clockOf(double(days) * 86400 + reference * 3600));
              }
            }
            for (const Config& c : kConfigs) {
              const Times one = dayOf(face, c, Madhab::shafi, correction, at, d);
              const Times two = dayOf(face, c, Madhab::hanafi, correction, at, d);
              std::string where = std::string(kFaces[face]) + ", " + kCorrections[k] + ", " + c.name + ": " +
                                  dayName(at, d);
              const PrayerAdjustments& method = methodAdjustmentsOf(c);
              for (int m = 0; m < 2; ++m) {
                const Times& t = m == 0 ? one : two;
                if (!t) continue;
                ++findings.given;
                const auto& v = *t;
                for (int i = 0; i < 5; ++i) {
                  if (!(v[i] < v[i + 1])) {
                    findings.fail(where + " (" + (m ? "hanafi" : "shafi") + "): " + clockOf(v[i]) + " not before " +
                                  clockOf(v[i + 1]) + " (times " + std::to_string(i) + " and " +
                                  std::to_string(i + 1) + ")");
                    break;
                  }
                }
                const std::string fault = asrFault(v, m, refs, double(days) * 86400, method.asr, method.maghrib, k == 0,
                                                   one ? std::optional<double>((*one)[3]) : std::nullopt);
                if (!fault.empty()) findings.fail(where + " (" + (m ? "hanafi" : "shafi") + "): " + fault);
              }
              // The madhab decides nothing of a day but its Asr: both are given or neither, and
              // share the five other times.
              if (one.has_value() != two.has_value()) {
                findings.fail(where + ": a day given for " + (one ? "shafi" : "hanafi") + " only");
              } else if (one) {
                for (int i : {0, 1, 2, 4, 5}) {
                  if ((*one)[i] != (*two)[i]) {
                    findings.fail(where + ": the madhabs' days differ in " + clockOf((*one)[i]) + " and " +
                                  clockOf((*two)[i]) + " (time " + std::to_string(i) + ")");
                  }
                }
                if (!((*one)[3] <= (*two)[3])) {
                  findings.fail(where + ": Asr (one shadow) " + clockOf((*one)[3]) + " after Asr (two shadows) " +
                                clockOf((*two)[3]));
                }
              }
              if (one) {
                // The night to the next day, made whole as the faces make it.
                const Times tomorrow = dayOf(face, c, Madhab::shafi, correction, at, next);
                if (!tomorrow) continue;
                auto us = [](double seconds) { return std::llround(seconds * 1e6); };
                const whole_night::Night night{us((*one)[4]), us((*one)[5]), us((*tomorrow)[0]), us((*tomorrow)[1])};
                const whole_night::Night made = whole_night::madeWhole(night);
                if (!whole_night::whole(made) || !(made.isha > night.maghrib) || !(made.nextFajr < night.nextSunrise)) {
                  findings.fail(where + ": a night not made whole: Maghrib " + clockOf((*one)[4]) + ", Isha " +
                                clockOf((*one)[5]) + ", the next Fajr " + clockOf((*tomorrow)[0]) + " and sunrise " +
                                clockOf((*tomorrow)[1]));
                }
              }
            }
          }
        }
        // The other times found by an altitude, by the app's search (the extensions' is the same).
        if (days % (dayStep * 2) != first % (dayStep * 2)) continue;
        for (int k = 0; k < 2; ++k) {
          const auto correction = k == 0 ? HourAngleCorrection::iterative : HourAngleCorrection::singlePass;
          const auto midnight = core::DateTime::fromMicrosecondsSinceEpoch(days * core::Duration::kMicrosPerDay, true);
          const SolarTime solar(midnight, at, correction);
          if (!std::isfinite(solar.transit)) continue;
          const double angles[4] = {-50.0 / 60, -50.0 / 60, -18, -18};
          for (int i = 0; i < 4; ++i) {
            const bool evening = i == 1 || i == 3;
            const double searched = solar.hourAngle(angles[i], evening);
            const double bisected = evening ? sun.descent(angles[i], solar.transit) : sun.rise(angles[i], solar.transit);
            if (std::isnan(searched) || std::isnan(bisected)) continue;
            const double off = std::fabs(searched - bisected) * 3600;
            const int band = std::fabs(latitude) <= 66.5 ? 0 : 1;
            if (off > farthest[k][i][band]) {
              farthest[k][i][band] = off;
              farthestAt[k][i][band] = dayName(at, d);
            }
          }
        }
      }
    }
  }
  std::printf("%lld place-days, %lld days given; Asr from the bisected instant at most %.1f s (iterative), %.1f s "
              "(single pass)\n",
              (long long)findings.days, (long long)findings.given, farthestAsr[0], farthestAsr[1]);
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < 4; ++i) {
      std::printf("  %s, %s: at most %.0f s from the bisected instant within 66.5° (%s), %.0f s beyond (%s)\n",
                  kCorrections[k], kOthers[i], farthest[k][i][0], farthestAt[k][i][0].c_str(), farthest[k][i][1],
                  farthestAt[k][i][1].c_str());
    }
  }
  std::string shown;
  for (const auto& e : findings.examples) shown += "\n  " + e;
  EXPECT_EQ(findings.wrong, 0) << shown;
  EXPECT_GT(findings.given, findings.days);
}

// Fairbanks, 9 to 11 December 2027, the app's default method (Dhuhr five minutes after transit):
// on the 10th the Sun sinks through the one-shadow altitude at 12:49:07, in Dhuhr's minute. Each
// day's one-shadow Asr is after Dhuhr and within a minute of the descent on both faces (the
// minute after Dhuhr's on the 10th, not the search's own five minutes later).
TEST(DayLattice, FairbanksInDecemberTheOneShadowAsrWithinAMinuteOfTheDescent) {
  const Coordinates at{64.8378, -147.7164};
  for (int day = 9; day <= 11; ++day) {
    const int64_t days = core::civil::daysFromCivil(2027, 12, day);
    const DaySun sun(at.latitude, at.longitude, double(days) + 2440587.5);
    const AsrReferences refs = asrReferencesOf(HourAngleCorrection::singlePass, at, days, sun);
    const double descent = double(days) * 86400 + refs.descent[0] * 3600;
    for (int face = 0; face < 2; ++face) {
      SCOPED_TRACE(std::to_string(day) + " December, " + kFaces[face]);
      const Times t = dayOf(face, kConfigs[0], Madhab::shafi, HourAngleCorrection::singlePass, at, {2027, 12, day});
      ASSERT_TRUE(t.has_value());
      EXPECT_GT((*t)[3], (*t)[2]) << clockOf((*t)[3]) << " Dhuhr " << clockOf((*t)[2]);
      EXPECT_LE(std::fabs((*t)[3] - descent), 60) << clockOf((*t)[3]) << " descent " << clockOf(descent);
    }
  }
}

// Where the Sun barely clears the one-shadow altitude at noon in December (and June south), the
// engine's descent may fall in Dhuhr's minute (Fairbanks, 64.84° N: the day takes the minute
// after) or be none where the Sun at transit stands a hair under the altitude the day's
// declination gives (64.9° N, 169.8° W: the day takes the search's own Asr). With the
// single-pass correction no day is lost.
TEST(DayLattice, AtThePolarCirclesEdgeEveryDayGivenWithTheAsrTheRuleTakes) {
  // Under the sanitizers every 0.1°, at the two longitudes where days were lost, every third day
  // (the lost days came in runs of three to eleven, at 64.8° to 65°).
  const double latitudeStep = kSanitized ? 0.1 : 0.05;
  const std::vector<double> longitudes =
      kSanitized ? std::vector<double>{-169.8, -147.7}
                 : std::vector<double>{-179.9, -169.8, -160.1, -147.7, -135.3, -120.6, -105.2, -90.4,
                                       -75.5,  -60.7,  -45.1,  -30.2,  -15.8,  0.3,    15.4,   30.9,
                                       45.2,   60.6,   75.3,   90.8,   105.1,  120.7,  150.2,  179.9};
  const int dayStep = kSanitized ? 3 : 1;
  const Config* const configs[] = {&kConfigs[0], &kConfigs[3]};  // the app's default method, Umm al-Qura
  Findings findings;
  int64_t absent[2] = {};  // by correction
  for (const core::civil::Ymd solstice : {core::civil::Ymd{2027, 6, 21}, core::civil::Ymd{2027, 12, 22}}) {
    const int64_t middle = core::civil::daysFromCivil(solstice.year, solstice.month, solstice.day);
    for (int step = 0; 63 + step * latitudeStep <= 65 + 1e-9; ++step) {
      const double magnitude = std::round((63 + step * latitudeStep) * 100) / 100;
      for (double latitude : {magnitude, -magnitude}) {
        for (double longitude : longitudes) {
          const Coordinates at{latitude, longitude};
          for (int64_t days = middle - 20; days <= middle + 20; days += dayStep) {
            const auto d = core::civil::civilFromDays(days), next = core::civil::civilFromDays(days + 1);
            const DaySun sun(latitude, longitude, double(days) + 2440587.5);
            ++findings.days;
            for (int k = 0; k < 2; ++k) {
              const auto correction = k == 0 ? HourAngleCorrection::iterative : HourAngleCorrection::singlePass;
              const AsrReferences refs = asrReferencesOf(correction, at, days, sun);
              for (const Config* c : configs) {
                const PrayerAdjustments& method = methodAdjustmentsOf(*c);
                for (int face = 0; face < 2; ++face) {
                  const std::string where = std::string(kFaces[face]) + ", " + kCorrections[k] + ", " + c->name +
                                            ": " + dayName(at, d);
                  const Times t[2] = {dayOf(face, *c, Madhab::shafi, correction, at, d),
                                      dayOf(face, *c, Madhab::hanafi, correction, at, d)};
                  const Times tomorrow = dayOf(face, *c, Madhab::shafi, correction, at, next);
                  for (int m = 0; m < 2; ++m) {
                    const std::string who = where + " (" + (m ? "hanafi" : "shafi") + "): ";
                    if (!t[m]) {
                      ++absent[k];
                      if (k == 1) findings.fail(who + "no day with the single-pass correction");
                      continue;
                    }
                    ++findings.given;
                    const auto& v = *t[m];
                    for (int i = 0; i < 5; ++i) {
                      if (!(v[i] < v[i + 1])) {
                        findings.fail(who + clockOf(v[i]) + " not before " + clockOf(v[i + 1]));
                        break;
                      }
                    }
                    const std::string fault =
                        asrFault(v, m, refs, double(days) * 86400, method.asr, method.maghrib, k == 0,
                                 t[0] ? std::optional<double>((*t[0])[3]) : std::nullopt);
                    if (!fault.empty()) findings.fail(who + fault);
                    if (!tomorrow) continue;
                    auto us = [](double seconds) { return std::llround(seconds * 1e6); };
                    const whole_night::Night made =
                        whole_night::madeWhole({us(v[4]), us(v[5]), us((*tomorrow)[0]), us((*tomorrow)[1])});
                    if (!(made.isha < made.nextFajr) || !(made.isha > us(v[4]))) {
                      findings.fail(who + "Isha " + clockOf(v[5]) + " not before the next Fajr " +
                                    clockOf((*tomorrow)[0]));
                    }
                  }
                  if (t[0] && t[1] && !((*t[0])[3] <= (*t[1])[3])) {
                    findings.fail(where + ": Asr (one shadow) " + clockOf((*t[0])[3]) + " after Asr (two shadows) " +
                                  clockOf((*t[1])[3]));
                  }
                }
              }
            }
          }
        }
      }
    }
  }
  std::printf("%lld place-days, %lld days given; %lld absent with the iterative correction, %lld with the "
              "single pass\n",
              (long long)findings.days, (long long)findings.given, (long long)absent[0], (long long)absent[1]);
  std::string shown;
  for (const auto& e : findings.examples) shown += "\n  " + e;
  EXPECT_EQ(findings.wrong, 0) << shown;
  EXPECT_GT(findings.given, findings.days);
}

}  // namespace
}  // namespace mirvex
