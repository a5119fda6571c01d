#pragma once
// One day's six times and the two polar searches, written once for both faces of the library,
// with what both faces do around them: the rules a day reads of a face's parameters, the polar
// fallback, and which prayer has begun at an instant.
//
// A face brings its clock: how an hour of the day becomes an instant, how instants move,
// compare and round. The app's clock (day_times.cpp) works on core::DateTime, whole
// microseconds; the extensions' (ext/prayer_times.cpp) on doubles of seconds since 1970. The
// steps in between are the same for both; where the faces differ, the clock says so (which
// hours have no instant, whether tomorrow needs its whole Sun, which solar series to use).
//
// A Clock has:
//   Instant, Night                      the instant and the night's length
//   static constexpr Side kSide         the solar series and the arithmetic of the face
//   static constexpr bool kWholeTomorrow  tomorrow must have transit and sunset, not only sunrise
//   at(date, hours, precision)          → optional<Instant>: the instant of hours after `date`
//   plusDays(t, n), plusSeconds(t, s)
//   adjusted(t, user, method)           t plus both minute adjustments
//   night(sunset, nextSunrise), before(t, night, portion), after(t, night, portion)
//   beforeSeventh(t, night), afterSeventh(t, night)
//   earlier(a, b)                       a strictly before b
//   apart(earlier, later)               later at least 300 s after earlier
//   rounded(t, mode, precision)
//   julianDay(date), yearAndDay(date)   of a midnight UTC

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "mirvex/src/calculation_vocabulary.h"
#include "mirvex/src/coordinates.h"
#include "mirvex/src/internal/astronomical.h"
#include "mirvex/src/internal/rounding_rule.h"
#include "mirvex/src/internal/side.h"
#include "mirvex/src/internal/solar_time.h"
#include "mirvex/src/internal/twilight.h"
#include "mirvex/src/rules/whole_night.h"

namespace mirvex {

// The Sun on the day before `date`, on `date`, and the two days after (the first and the last
// only where it stands: SunPart::position). The Sun's coordinates depend on the day only, so
// searches over latitudes or neighbouring days evaluate each day once. Tomorrow whole and the
// day after tomorrow only serve tomorrow's SolarTime, which a day may not need: a caller may
// hand tomorrow as its position only and no day after, with `afterJulianDay`, and the day
// takes the two Suns (of `afterJulianDay` − 1 and `afterJulianDay`) where it needs them.
struct SunAround {
  const SolarCoordinates& yesterday;
  const SolarCoordinates& today;
  const SolarCoordinates& tomorrow;
  const SolarCoordinates* after;
  double afterJulianDay = 0;
};

// The longest a day's sunrise moves from one day to the next where the day engine may leave
// tomorrow's out (the iterative correction, within 60° of the equator, both days' horizon hour
// angles away from grazing): about 3 minutes over every day of 1900-2100 there; an hour is kept.
inline constexpr int64_t kSunriseDriftSeconds = 3600;
inline constexpr double kSteadyHorizonCosine = 0.98;
// There a sunset moves as little and a transit by 30 s at most (1.7 million pairs of days:
// every 7th place of the lattice within 60°, every 53rd day of 1900-2100). The extensions'
// clock has no instant for an hour of exactly 0 (nor NaN): tomorrow's transit, sunrise and
// sunset are instants wherever today's lie further than this (hours) from midnight.
inline constexpr double kTomorrowsHoursMargin = 0.25;
// The bounds above hold over 1900-2100 (42 million pairs of days: every 3rd place of the
// lattice within 60°, every 5th day) and in samples of the years −20,000 to 20,000 (189 s,
// 33 s); far beyond, the series' cubic terms carry a day's Sun far from the next day's and
// sunrises move by hours. Tomorrow is left out only within this many days of J2000 (about the
// years −8000 to 12,000).
inline constexpr double kSteadyDaysFromJ2000 = 3652500;

// What a day reads of either face's parameters.
struct DayRules {
  double fajrAngle = 0;
  std::optional<double> maghribAngle;
  std::optional<double> ishaAngle;
  int ishaInterval = 0;
  ShadowLength shadow = ShadowLength::single;
  // Absent (the extensions' default): the rule `recommended` gives at the latitude computed,
  // which the nearest-latitude search changes.
  std::optional<HighLatitudeRule> highLatitudeRule;
  bool moonsighting = false;
  Shafaq shafaq = Shafaq::general;
  HourAngleCorrection correction = HourAngleCorrection::iterative;
  Rounding rounding = Rounding::nearest;
  PrayerAdjustments adjustments, methodAdjustments;
};

// The rules of either face's parameter record, which name the fields alike; what the faces
// hold in their own words comes as it is in the engine's: the high-latitude rule (absent: the
// recommended one at each latitude computed), whether the method is the Moonsighting
// Committee's, and its evening twilight.
template <class Parameters>
DayRules dayRulesOf(const Parameters& p, std::optional<HighLatitudeRule> highLatitudeRule, bool moonsighting,
                    Shafaq shafaq) {
  DayRules rules;
  rules.fajrAngle = p.fajrAngle;
  rules.maghribAngle = p.maghribAngle;
  rules.ishaAngle = p.ishaAngle;
  rules.ishaInterval = p.ishaInterval;
  rules.shadow = getShadowLength(p.madhab);
  rules.highLatitudeRule = highLatitudeRule;
  rules.moonsighting = moonsighting;
  rules.shafaq = shafaq;
  rules.correction = p.hourAngleCorrection;
  rules.rounding = p.rounding;
  rules.adjustments = p.adjustments;
  rules.methodAdjustments = p.methodAdjustments;
  return rules;
}

// Where a day may leave tomorrow's SolarTime out at all (computeDayWith decides on its
// horizon and twilights): the iterative correction, not the Moonsighting Committee's bounds,
// within 60° and within kSteadyDaysFromJ2000 of J2000. The Suns taken for a day follow it.
inline bool tomorrowMayBeLeftOut(const DayRules& rules, double latitude, double julianDay) {
  return rules.correction == HourAngleCorrection::iterative && !rules.moonsighting &&
         std::fabs(latitude) <= 60 && std::fabs(julianDay - 2451545.0) <= kSteadyDaysFromJ2000;
}

// What the days of one call share, taken once: the latitude's sine and cosine (the day's two
// SolarTimes read them) and the sines of the rules' twilight altitudes.
struct DayTerms {
  double sinLatitude, cosLatitude;
  double sinFajr, sinIsha, sinMaghrib;  // of −angle; 0 for an absent angle
};

inline DayTerms dayTermsOf(double latitude, const DayRules& rules) {
  constexpr double kD2R = DoubleUtil::kDegreesToRadians;
  DayTerms t;
  t.sinLatitude = std::sin(latitude * kD2R);
  t.cosLatitude = std::cos(latitude * kD2R);
  t.sinFajr = std::sin(-rules.fajrAngle * kD2R);
  t.sinIsha = rules.ishaInterval < 1 && rules.ishaAngle ? std::sin(-*rules.ishaAngle * kD2R) : 0;
  t.sinMaghrib = rules.maghribAngle ? std::sin(-*rules.maghribAngle * kD2R) : 0;
  return t;
}

template <class Instant>
struct SixTimes {
  Instant fajr, sunrise, dhuhr, asr, maghrib, isha;
};

// One shadow's Asr before adjustments and rounding, what finishedInOrder chooses from: the
// afternoon search as the solar astronomy gives it, the Asr on the Sun's descent through the
// altitude (SolarTime::onDescent: the search where it lands there, else the descent) and, where
// the two shadows' Asr on the descent cross, the descent itself.
template <class Instant>
struct RawAsr {
  std::optional<Instant> search, onDescent, descent;
};

// A day's times before adjustments and rounding: its Asr by shadow (one, two), the madhab's
// only, or both near noon (SolarTime::asrNearNoon), where they may cross and where the
// two-shadow Asr may be out of order, and tomorrow's sunrise where it was taken, which the
// order check reads.
template <class Instant>
struct RawDay {
  Instant fajr, sunrise, dhuhr, maghrib, isha;
  std::array<RawAsr<Instant>, 2> asr;
  bool nearNoon = false;
  std::optional<Instant> nextSunrise;
};

inline size_t shadowIndex(ShadowLength shadow) { return shadow == ShadowLength::single ? 0 : 1; }

// The Sun on the day before `date` (its position), on `date` and the day after, and on the day
// after that (its position); without tomorrow's SolarTime, only the first three, tomorrow's as
// its position.
template <class Clock>
std::array<SolarCoordinates, 4> sunAround(const typename Clock::Instant& date, bool forTomorrow = true) {
  const double jd = Clock::julianDay(date);
  const double days[4] = {jd - 1, jd, jd + 1, jd + 2};
  const SunPart parts[4] = {SunPart::position, SunPart::whole, forTomorrow ? SunPart::whole : SunPart::position,
                            SunPart::position};
  std::array<SolarCoordinates, 4> suns;
  SolarCoordinates::fill(days, parts, forTomorrow ? 4 : 3, Clock::kSide, suns.data());
  return suns;
}

template <class Clock>
std::optional<RawDay<typename Clock::Instant>> rawDayWith(const Coordinates& coordinates,
                                                         const typename Clock::Instant& date, const DayRules& rules,
                                                         const SunAround& sun, const DayTerms& terms) {
  using Instant = typename Clock::Instant;
  const RoundingRule& rule = RoundingRule::of(rules.rounding);
  const TimePrecision precision = rule.precision;
  const bool iterative = rules.correction == HourAngleCorrection::iterative;
  const Instant tomorrow = Clock::plusDays(date, 1);

  const SolarTime solarTime = SolarTime::unsearched(coordinates, terms.sinLatitude, terms.cosLatitude, rules.correction,
                                                    sun.yesterday, sun.today, sun.tomorrow, true);
  // Most days that fail (polar day and night) fail here, before tomorrow is looked at.
  if (!solarTime.risesAndSets()) return std::nullopt;
  // Whether tomorrow's crossing is steady turns on no last bit: for that test its declination's
  // sine and cosine are turned from today's, and taken by the C library only for tomorrow's
  // SolarTime, where the day takes one.
  auto tomorrowsCosine = [&] {
    return SolarTime::horizonCosine(
        Astronomical::nearBasis(solarTime.basis(), sun.today.declination, sun.tomorrow.declination));
  };
  // Tomorrow's sunrise only gives the night whose parts bound Fajr and Isha; the extensions'
  // face asks besides that tomorrow has a transit and a sunset. Where the sunrise cannot move by
  // more than kSunriseDriftSeconds, tomorrow's crossings of the horizon are steady (so exist),
  // for the extensions today's transit, sunrise and sunset lie kTomorrowsHoursMargin or more
  // from midnight, and the twilights lie on their side of the bounds even for the shortest
  // night that leaves, tomorrow is not searched, nor its sidereal time or the day after
  // tomorrow's Sun taken: the times are the same.
  auto awayFromMidnight = [](double hours) { return std::fabs(hours) > kTomorrowsHoursMargin; };
  const bool tomorrowMayWait = tomorrowMayBeLeftOut(rules, coordinates.latitude, Clock::julianDay(date)) &&
                               std::fabs(solarTime.horizonCosine()) < kSteadyHorizonCosine &&
                               std::fabs(tomorrowsCosine()) < kSteadyHorizonCosine &&
                               (!Clock::kWholeTomorrow || awayFromMidnight(solarTime.transit));
  std::optional<SolarTime> next;
  auto tomorrowsSun = [&] {
    // The Suns the caller left out, side by side.
    const bool wholeLent = std::isnan(sun.tomorrow.apparentSiderealTime);
    double days[2];
    SunPart parts[2];
    int k = 0;
    if (wholeLent) days[k] = sun.afterJulianDay - 1, parts[k++] = SunPart::whole;
    if (!sun.after) days[k] = sun.afterJulianDay, parts[k++] = SunPart::position;
    SolarCoordinates lent[2];
    SolarCoordinates::fill(days, parts, k, Clock::kSide, lent);
    next.emplace(SolarTime::unsearched(
        coordinates, Astronomical::basis(terms.sinLatitude, terms.cosLatitude, sun.tomorrow.declination),
        rules.correction, sun.today, wholeLent ? lent[0] : sun.tomorrow, sun.after ? *sun.after : lent[k - 1],
        Clock::kWholeTomorrow));
  };
  if (!tomorrowMayWait) tomorrowsSun();
  // The day's hour angles searched for together: today's rise and set, tomorrow's rise (and
  // set), the twilights and Asr.
  Astronomical::Ask asks[8];
  int n = 0;
  solarTime.horizonAsk(false, asks[n++]);
  solarTime.horizonAsk(true, asks[n++]);
  const int tomorrowAsk = next ? n : -1;
  if (next) next->horizonAsk(false, asks[n++]);
  if (Clock::kWholeTomorrow && next) next->horizonAsk(true, asks[n++]);
  const int fajrAsk = n;
  solarTime.hourAngleAsk(-rules.fajrAngle, terms.sinFajr, false, asks[n++]);
  int ishaAsk = -1, maghribAsk = -1, asrAsk = -1;
  if (rules.ishaInterval < 1 && rules.ishaAngle) {
    ishaAsk = n;
    solarTime.hourAngleAsk(-*rules.ishaAngle, terms.sinIsha, true, asks[n++]);
  }
  if (rules.maghribAngle) {
    maghribAsk = n;
    solarTime.hourAngleAsk(-*rules.maghribAngle, terms.sinMaghrib, true, asks[n++]);
  }
  // Near noon both shadows' Asr are asked below.
  const bool asrNearNoon = solarTime.asrNearNoon();
  if (!asrNearNoon && solarTime.afternoonAsk(rules.shadow, asks[n])) asrAsk = n++;
  double hours[8];
  Astronomical::searchHourAngles(asks, n, hours);

  auto sunrise = Clock::at(date, hours[0], precision);
  auto sunset = Clock::at(date, hours[1], precision);
  auto transit = Clock::at(date, solarTime.transit, precision);
  if (!sunrise || !sunset || !transit) return std::nullopt;
  // Tomorrow's sunrise (and for the extensions its transit and sunset) as instants; false
  // where one is none, which fails the day. Searched here unless it was above.
  std::optional<Instant> tomorrowSunrise;
  auto tomorrowsHours = [&](bool whole) {
    double hour[2];
    int k = tomorrowAsk;
    if (k < 0) {
      if (!next) tomorrowsSun();
      Astronomical::Ask ask[2];
      next->horizonAsk(false, ask[0]);
      if (whole) next->horizonAsk(true, ask[1]);
      Astronomical::searchHourAngles(ask, whole ? 2 : 1, hour);
    } else {
      hour[0] = hours[k];
      if (whole) hour[1] = hours[k + 1];
    }
    if (whole && (!Clock::at(tomorrow, next->transit, precision) || !Clock::at(tomorrow, hour[1], precision))) {
      return false;
    }
    tomorrowSunrise = Clock::at(tomorrow, hour[0], precision);
    return tomorrowSunrise.has_value();
  };
  if (next || (Clock::kWholeTomorrow && !(awayFromMidnight(hours[0]) && awayFromMidnight(hours[1])))) {
    if (!tomorrowsHours(Clock::kWholeTomorrow)) return std::nullopt;
  }

  // What finishedInOrder chooses each shadow's Asr from.
  std::array<RawAsr<Instant>, 2> asrs;
  auto rawAsr = [&](double searched, double onDescent) {
    RawAsr<Instant> a;
    a.search = Clock::at(date, searched, precision);
    a.onDescent = Clock::at(date, onDescent, precision);
    return a;
  };
  // Where both shadows' Asr on the descent are known and cross (the two-shadow's first), the
  // descents themselves, which finishedInOrder takes then.
  auto descentsWhereCrossed = [&] {
    const auto &one = asrs[0].onDescent, &two = asrs[1].onDescent;
    if (!one || !two || !Clock::earlier(*two, *one)) return;
    for (ShadowLength shadow : {ShadowLength::single, ShadowLength::double_}) {
      asrs[shadowIndex(shadow)].descent = Clock::at(date, solarTime.asrDescent(shadow), precision);
    }
  };
  const ShadowLength otherShadow = rules.shadow == ShadowLength::single ? ShadowLength::double_ : ShadowLength::single;
  bool bothShadows = asrNearNoon;
  if (asrNearNoon) {
    for (ShadowLength shadow : {ShadowLength::single, ShadowLength::double_}) {
      const double own = solarTime.afternoon(shadow);
      asrs[shadowIndex(shadow)] = rawAsr(own, solarTime.asrNearNoonOf(shadow, own));
    }
    descentsWhereCrossed();
  } else if (asrAsk >= 0) {
    const double searched = solarTime.afternoonOf(hours[asrAsk]);
    const double onDescent = solarTime.onDescent(rules.shadow, searched);
    const bool pair = solarTime.mayCross(rules.shadow, onDescent);
    asrs[shadowIndex(rules.shadow)] = rawAsr(searched, onDescent);
    bothShadows = pair;
    if (pair) {
      const double other = solarTime.afternoon(otherShadow);
      asrs[shadowIndex(otherShadow)] = rawAsr(other, solarTime.onDescent(otherShadow, other));
      descentsWhereCrossed();
    }
  }

  // The year and its day only the Moonsighting Committee's seasonal bounds read.
  const auto [year, day] = rules.moonsighting ? Clock::yearAndDay(date) : std::pair<int, int>{0, 0};
  const double latitude = coordinates.latitude;
  const bool moonsighting = rules.moonsighting;
  // The app's twilight_angle without an Isha angle fails here, even when Isha comes from the
  // interval; the extensions always carry an Isha angle.
  const NightPortions portions = nightPortionsOf(
      rules.highLatitudeRule.value_or(recommendedHighLatitudeRule(coordinates)), rules.fajrAngle, rules.ishaAngle);

  std::optional<Instant> fajrAngled = Clock::at(date, hours[fajrAsk], precision);
  std::optional<Instant> ishaAngled;
  if (rules.ishaInterval < 1 && ishaAsk >= 0) ishaAngled = Clock::at(date, hours[ishaAsk], precision);
  if (!tomorrowSunrise) {
    // Each bound moves one way with the night: Fajr's earlier, Isha's later as it lengthens. A
    // twilight on its side of the bound of the shortest night keeps it for every longer one.
    const auto shortest = Clock::night(*sunset, Clock::plusSeconds(*sunrise, 86400 - kSunriseDriftSeconds));
    const bool fajrKnown = fajrAngled && portions.fajr >= 0 && Clock::apart(*fajrAngled, *sunrise) &&
                           !Clock::earlier(*fajrAngled, Clock::before(*sunrise, shortest, portions.fajr));
    const bool ishaKnown = rules.ishaInterval >= 1 ||
                           (ishaAngled && portions.isha >= 0 && Clock::apart(*sunset, *ishaAngled) &&
                            !Clock::earlier(Clock::after(*sunset, shortest, portions.isha), *ishaAngled));
    // Tomorrow's transit and sunset are known to be instants here.
    if ((!fajrKnown || !ishaKnown) && !tomorrowsHours(false)) return std::nullopt;
  }
  // Absent only where both twilights are known to keep their angles' times.
  const auto night = tomorrowSunrise ? Clock::night(*sunset, *tomorrowSunrise) : typename Clock::Night{};

  Instant fajr;
  if (!tomorrowSunrise) {
    fajr = *fajrAngled;
  } else {
    auto candidate = fajrAngled;
    if (moonsighting && latitude >= 55) candidate = Clock::beforeSeventh(*sunrise, night);
    Instant safe = moonsighting ? Clock::plusSeconds(*sunrise, -morningTwilightSeconds(day, year, latitude))
                                : Clock::before(*sunrise, night, portions.fajr);
    // A candidate at or after sunrise (an angle within the horizon's 50′) is no Fajr in either
    // mode; the iterative correction asks five minutes.
    bool usable = candidate && !Clock::earlier(*candidate, safe) &&
                  (iterative ? Clock::apart(*candidate, *sunrise) : Clock::earlier(*candidate, *sunrise));
    fajr = usable ? *candidate : safe;
  }

  Instant isha;
  if (rules.ishaInterval >= 1) {
    isha = Clock::plusSeconds(*sunset, int64_t{rules.ishaInterval} * 60);
  } else if (!tomorrowSunrise) {
    isha = *ishaAngled;
  } else {
    std::optional<Instant> candidate = ishaAngled;
    if (moonsighting && latitude >= 55) candidate = Clock::afterSeventh(*sunset, night);
    Instant safe = moonsighting ? Clock::plusSeconds(*sunset, eveningTwilightSeconds(day, year, latitude, rules.shafaq))
                                : Clock::after(*sunset, night, portions.isha);
    // Likewise an Isha candidate at or before sunset.
    bool usable = candidate && (iterative ? Clock::apart(*sunset, *candidate) : Clock::earlier(*sunset, *candidate)) &&
                  !Clock::earlier(safe, *candidate);
    isha = usable ? *candidate : safe;
  }

  Instant maghrib = *sunset;
  if (rules.maghribAngle) {
    auto angled = Clock::at(date, hours[maghribAsk], precision);
    // Before Isha by a minute or more: a shown minute apart (a Maghrib that rounded onto Isha's
    // minute put the day out of order).
    if (angled && Clock::earlier(*sunset, *angled) && Clock::earlier(Clock::plusSeconds(*angled, 60), isha)) {
      maghrib = *angled;
    }
  }

  // The iterative correction's order check, of the five times but Asr (whose Asr stands is
  // finishedInOrder's).
  if (iterative && (!Clock::apart(fajr, *sunrise) || !Clock::apart(*sunrise, *transit) ||
                    !Clock::apart(*transit, maghrib) || !Clock::apart(maghrib, isha))) {
    return std::nullopt;
  }

  // Where the madhab's is the two-shadow Asr and it may be out of order (within two minutes of
  // Dhuhr's or Maghrib's minute beyond the method's adjustments, or five minutes of transit or
  // Maghrib in the iterative correction), the one-shadow Asr too: where the rule gives the
  // two-shadow none, it is not before that one (finishedInOrder).
  if (rules.shadow == ShadowLength::double_ && !bothShadows) {
    const RawAsr<Instant>& two = asrs[1];
    const std::optional<Instant>& t = two.onDescent ? two.onDescent : two.search;
    const PrayerAdjustments& m = rules.methodAdjustments;
    const int64_t least = iterative ? 300 : 0;
    const int64_t afterDhuhr = std::max(least, (int64_t{m.dhuhr} - m.asr) * 60 + 120);
    const int64_t beforeMaghrib = std::max(least, (int64_t{m.asr} - m.maghrib) * 60 + 120);
    if (!t || !Clock::earlier(Clock::plusSeconds(*transit, afterDhuhr), *t) ||
        !Clock::earlier(*t, Clock::plusSeconds(maghrib, -beforeMaghrib))) {
      const double one = solarTime.afternoon(ShadowLength::single);
      asrs[0] = rawAsr(one, solarTime.onDescent(ShadowLength::single, one));
      descentsWhereCrossed();
    }
  }

  return RawDay<Instant>{fajr, *sunrise, *transit, maghrib, isha, asrs, asrNearNoon, tomorrowSunrise};
}

// The day adjusted and rounded, or nothing where its times but Asr do not ascend as the method
// gives them: with the method's adjustments (the user's are the user's to set), minute by
// minute, Fajr before sunrise before Dhuhr, Maghrib two minutes or more after Dhuhr (a minute
// for Asr between them), Maghrib before Isha; and the night, from Maghrib to tomorrow's sunrise
// (where it was taken: within 60° of the equator with the iterative correction nights are hours
// long), room for Isha, its middle and its last third and the next Fajr
// (whole_night::kNightRoomSeconds). Asr decides nothing of the day: both madhabs have the same
// day, each with its own Asr.
//
// The Asr rule, the one place it is settled. An Asr is in order when it shows after Dhuhr's
// minute and before Maghrib's (five minutes from transit and Maghrib in the iterative
// correction). Each shadow's Asr is the first in order of:
//  1. its Asr on the Sun's descent through the altitude (SolarTime::onDescent: the afternoon
//     search where it lands within two minutes of the descent, else the descent);
//  2. where that shows Dhuhr's minute, the first minute after it (Fairbanks in December,
//     whose descent falls on the default method's Dhuhr, five minutes after transit);
//  3. the afternoon search's own (where the Sun at transit stands a hair under the altitude the
//     day's declination gives, there is no descent).
// The two shadows' Asr keep their order, the one-shadow's first, as both madhabs' days take
// them alike: where the Asr on the descent of the one shadow comes after the other's, both are
// the descents themselves (the Sun sinks through the higher altitude first); where the Asr so
// taken still cross (a search taken for one), both are the searches where those are in order,
// else a shadow whose Asr is a search has none. A shadow with none of these (the Sun sinks
// through its altitude too near Maghrib, or never reaches it) takes the earliest minute in
// order, the two-shadow Asr never before the one-shadow's; where no minute is in order, both
// take the minute after Dhuhr's.
template <class Clock>
std::optional<SixTimes<typename Clock::Instant>> finishedInOrder(const RawDay<typename Clock::Instant>& day,
                                                                 const DayRules& rules) {
  using Instant = typename Clock::Instant;
  const RoundingRule& rule = RoundingRule::of(rules.rounding);
  const TimePrecision precision = rule.precision;
  const PrayerAdjustments& m = rules.methodAdjustments;
  const bool iterative = rules.correction == HourAngleCorrection::iterative;
  auto finish = [&](const Instant& t, int user, int method, MinuteRounding mode) {
    return Clock::rounded(Clock::adjusted(t, user, method), mode, precision);
  };
  auto before = [](const Instant& a, const Instant& b) { return Clock::earlier(a, b); };
  // The times but Asr, with the user's adjustments and with the method's alone.
  const PrayerAdjustments& a = rules.adjustments;
  const bool userAdjusts = !(a == PrayerAdjustments{});
  auto fiveOf = [&](const PrayerAdjustments& u) {
    return SixTimes<Instant>{
        finish(day.fajr, u.fajr, m.fajr, rule.startRounding),
        finish(day.sunrise, u.sunrise, m.sunrise, rule.sunriseRounding),
        finish(day.dhuhr, u.dhuhr, m.dhuhr, rule.startRounding),
        day.dhuhr,
        finish(day.maghrib, u.maghrib, m.maghrib, rule.startRounding),
        finish(day.isha, u.isha, m.isha, rule.startRounding),
    };
  };
  SixTimes<Instant> times = fiveOf(a);
  const SixTimes<Instant> method = userAdjusts ? fiveOf(PrayerAdjustments{}) : times;
  // Dhuhr and Maghrib two minutes apart or more: a minute for Asr between them.
  bool ascending = before(method.fajr, method.sunrise) && before(method.sunrise, method.dhuhr) &&
                   before(Clock::plusSeconds(method.dhuhr, 60), method.maghrib) && before(method.maghrib, method.isha);
  if (ascending && day.nextSunrise) {
    const Instant nextSunrise = finish(*day.nextSunrise, 0, m.sunrise, rule.sunriseRounding);
    ascending = !before(nextSunrise, Clock::plusSeconds(method.maghrib, whole_night::kNightRoomSeconds));
  }
  if (!ascending) return std::nullopt;

  using Maybe = std::optional<Instant>;
  auto shown = [&](const Instant& t) { return finish(t, 0, m.asr, rule.startRounding); };
  auto inOrder = [&](const Maybe& t) {
    if (!t) return false;
    if (iterative && (!Clock::apart(day.dhuhr, *t) || !Clock::apart(*t, day.maghrib))) return false;
    const Instant s = shown(*t);
    return before(method.dhuhr, s) && before(s, method.maghrib);
  };
  // 2: for an Asr that shows Dhuhr's minute, the Asr that shows the minute after it (before the
  // user's Asr adjustment).
  auto minuteAfterDhuhr = [&](const Instant& t) -> Maybe {
    const Instant s = shown(t);
    if (before(s, method.dhuhr) || before(method.dhuhr, s)) return std::nullopt;
    const Instant taken = Clock::plusSeconds(method.dhuhr, 60 - int64_t{m.asr} * 60);
    return inOrder(taken) ? Maybe(taken) : std::nullopt;
  };
  Maybe onDescent[2] = {day.asr[0].onDescent, day.asr[1].onDescent};
  if (onDescent[0] && onDescent[1] && before(*onDescent[1], *onDescent[0])) {
    for (size_t k = 0; k < 2; ++k) onDescent[k] = day.asr[k].descent;
  }
  Maybe asr[2];
  bool searched[2] = {false, false};
  for (size_t k = 0; k < 2; ++k) {
    if (inOrder(onDescent[k])) {
      asr[k] = onDescent[k];
    } else if (Maybe after = onDescent[k] ? minuteAfterDhuhr(*onDescent[k]) : std::nullopt) {
      asr[k] = after;
    } else if (inOrder(day.asr[k].search)) {
      asr[k] = day.asr[k].search;
      searched[k] = true;
    }
  }
  auto crossed = [&](const Maybe& one, const Maybe& two) { return before(shown(*two), shown(*one)); };
  if (asr[0] && asr[1] && crossed(asr[0], asr[1])) {
    const Maybe& one = day.asr[0].search;
    const Maybe& two = day.asr[1].search;
    if (inOrder(one) && inOrder(two) && !crossed(one, two)) {
      asr[0] = one, asr[1] = two;
    } else {
      for (size_t k = 0; k < 2; ++k) {
        if (searched[k]) asr[k] = std::nullopt;
      }
    }
  }
  // Where the rule gives a shadow none, the earliest minute in order, the two-shadow's not
  // before the one-shadow's: the one-shadow's own time. Where the two still cross, the
  // one-shadow's stands for both. Where no minute is in order, both are the minute after
  // Dhuhr's.
  const Instant afterDhuhr = Clock::plusSeconds(method.dhuhr, 60 - int64_t{m.asr} * 60);
  auto oneShadow = [&]() -> Instant {
    if (asr[0]) return *asr[0];
    for (Instant t = afterDhuhr; before(shown(t), method.maghrib); t = Clock::plusSeconds(t, 60)) {
      if (inOrder(t)) return t;
    }
    return asr[1] ? *asr[1] : afterDhuhr;
  };
  const Instant taken = rules.shadow == ShadowLength::single || !asr[1] || (asr[0] && crossed(asr[0], asr[1]))
                            ? oneShadow()
                            : *asr[1];
  times.asr = finish(taken, a.asr, m.asr, rule.startRounding);
  return times;
}

template <class Clock>
std::optional<SixTimes<typename Clock::Instant>> computeDayWith(const Coordinates& coordinates,
                                                                const typename Clock::Instant& date,
                                                                const DayRules& rules, const SunAround& sun,
                                                                const DayTerms& terms) {
  auto raw = rawDayWith<Clock>(coordinates, date, rules, sun, terms);
  if (!raw) return std::nullopt;
  return finishedInOrder<Clock>(*raw, rules);
}

template <class Clock>
std::optional<SixTimes<typename Clock::Instant>> computeDayWith(const Coordinates& coordinates,
                                                                const typename Clock::Instant& date,
                                                                const DayRules& rules, const SunAround& sun) {
  return computeDayWith<Clock>(coordinates, date, rules, sun, dayTermsOf(coordinates.latitude, rules));
}

template <class Clock>
std::optional<SixTimes<typename Clock::Instant>> computeDayWith(const Coordinates& coordinates,
                                                                const typename Clock::Instant& date,
                                                                const DayRules& rules) {
  // Tomorrow's SolarTime waits where the day may not need it (computeDayWith).
  const double jd = Clock::julianDay(date);
  const bool forTomorrow = !tomorrowMayBeLeftOut(rules, coordinates.latitude, jd);
  const auto s = sunAround<Clock>(date, forTomorrow);
  return computeDayWith<Clock>(coordinates, date, rules, {s[0], s[1], s[2], forTomorrow ? &s[3] : nullptr, jd + 2});
}

// Every time moved by n days (of 24 hours: the engine works in UTC).
template <class Clock>
SixTimes<typename Clock::Instant> shiftedDays(const SixTimes<typename Clock::Instant>& t, int n) {
  return {Clock::plusDays(t.fajr, n), Clock::plusDays(t.sunrise, n), Clock::plusDays(t.dhuhr, n),
          Clock::plusDays(t.asr, n),  Clock::plusDays(t.maghrib, n), Clock::plusDays(t.isha, n)};
}

// aqrabBalad: the same day at the nearest latitude toward the equator, in steps of half a
// degree, that computes; latitude 0 is the last one tried. The Sun's coordinates depend on
// the day only, so every latitude shares them.
template <class Clock>
std::optional<SixTimes<typename Clock::Instant>> nearestLatitude(const Coordinates& coordinates,
                                                                 const typename Clock::Instant& date,
                                                                 const DayRules& rules) {
  auto towardEquator = [](double x) {
    if (x == 0) return 0.0;
    double step = std::max(0.0, std::fabs(x) - 0.5);
    return x < 0 ? -step : step;
  };
  const auto s = sunAround<Clock>(date);
  const SunAround sun{s[0], s[1], s[2], &s[3]};
  double latitude = towardEquator(coordinates.latitude);
  while (true) {
    if (auto times = computeDayWith<Clock>({latitude, coordinates.longitude}, date, rules, sun)) return times;
    if (latitude == 0) return std::nullopt;
    latitude = towardEquator(latitude);
  }
}

// How far, in degrees, a declination lies outside those at which the Sun crosses the horizon
// (−50′) at the latitude; 0 inside. The Sun rises on a day only when cos(φ − δ) ≥ sin h0 and
// cos(φ + δ) ≥ −sin h0, that is |φ − δ| ≤ 90° − h0 and |φ + δ| ≤ 90° + h0.
inline double horizonGap(double latitude, double declination) {
  constexpr double h0 = -50.0 / 60.0;
  double lo = std::max(latitude - (90 - h0), -latitude - (90 + h0));
  double hi = std::min(latitude + (90 - h0), -latitude + (90 + h0));
  return std::max({lo - declination, declination - hi, 0.0});
}

// The Sun's declination changes by at most sin ε · (its fastest motion in longitude), about
// 0.406° a day; the bound keeps a wide margin. The slack is far above the rounding of the
// hour-angle test, which is what decides a day with no sunrise.
inline constexpr double kMaxDeclinationPerDay = 0.5;
inline constexpr double kHorizonSlack = 1e-6;

// aqrabYaum: the nearest day (+1, −1, +2, −2, … up to 183 days away) that computes at the same
// place, its times moved onto the requested day. A day whose Sun cannot cross the horizon
// fails at once; such days, and every day near enough that the declination cannot reach the
// horizon in time, are passed over without computing them (the first day that computes, and
// so the answer, is the same).
template <class Clock>
std::optional<SixTimes<typename Clock::Instant>> nearestDay(const Coordinates& coordinates,
                                                            const typename Clock::Instant& date,
                                                            const DayRules& rules, bool passOverCertainFailures = true) {
  constexpr int kReach = 183;
  constexpr int kFirst = -kReach - 1;  // days −184 … +185, each evaluated at most once
  constexpr size_t kDays = 2 * kReach + 4;
  const double jd = Clock::julianDay(date);
  std::array<SolarCoordinates, kDays> suns;
  std::bitset<kDays> known, whole;
  auto sunAt = [&](int offset, SunPart part = SunPart::position) -> const SolarCoordinates& {
    size_t i = static_cast<size_t>(offset - kFirst);
    if (!known[i] || (part == SunPart::whole && !whole[i])) {
      suns[i] = SolarCoordinates(jd + offset, Clock::kSide, part);
      known[i] = true;
      whole[i] = part == SunPart::whole;
    }
    return suns[i];
  };
  const DayTerms terms = dayTermsOf(coordinates.latitude, rules);
  int nextTry[2] = {1, 1};  // per direction, the nearest distance not known to fail
  for (int i = 1; i <= kReach; ++i) {
    for (int s : {1, -1}) {
      int& next = nextTry[s > 0 ? 0 : 1];
      if (i < next) continue;
      int offset = i * s;
      if (passOverCertainFailures) {
        double gap = horizonGap(coordinates.latitude, sunAt(offset).declination);
        if (gap >= kHorizonSlack) {
          next = i + 1 + static_cast<int>(std::floor((gap - kHorizonSlack) / kMaxDeclinationPerDay));
          continue;
        }
      }
      SunAround sun{sunAt(offset - 1), sunAt(offset, SunPart::whole), sunAt(offset + 1, SunPart::whole),
                    &sunAt(offset + 2)};
      if (auto times = computeDayWith<Clock>(coordinates, Clock::plusDays(date, offset), rules, sun, terms)) {
        return shiftedDays<Clock>(*times, -offset);
      }
    }
  }
  return std::nullopt;
}

// The day by the polar resolution, for a day that did not compute as asked: the nearest
// latitude or the nearest day that computes, or nothing.
template <class Clock>
std::optional<SixTimes<typename Clock::Instant>> polarFallback(PolarCircleResolution resolution,
                                                               const Coordinates& coordinates,
                                                               const typename Clock::Instant& date,
                                                               const DayRules& rules) {
  switch (resolution) {
    case PolarCircleResolution::aqrabBalad:
      return nearestLatitude<Clock>(coordinates, date, rules);
    case PolarCircleResolution::aqrabYaum:
      return nearestDay<Clock>(coordinates, date, rules);
    case PolarCircleResolution::unresolved:
      break;
  }
  return std::nullopt;
}

// How many of the day's six times (Fajr to Isha) have begun at `t`: the last one at or before
// it, looked for from Isha down, so 6 once Isha has begun and 0 before Fajr. The current
// prayer is that one, the next the one after it.
template <class T>
int prayersBegun(const std::array<T, 6>& begins, const T& t) {
  for (int k = 6; k >= 1; --k) {
    if (begins[static_cast<size_t>(k - 1)] <= t) return k;
  }
  return 0;
}

}  // namespace mirvex
