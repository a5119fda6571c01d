#include "mirvex/src/day_times.h"

#include <cmath>
#include <utility>

#include "core/civil.h"
#include "mirvex/src/date_components.h"
#include "mirvex/src/internal/astronomical.h"
#include "mirvex/src/internal/day_computation.h"
#include "mirvex/src/internal/rounding_rule.h"
#include "mirvex/src/internal/solar_time.h"
#include "mirvex/src/internal/twilight.h"

namespace mirvex {

using core::DateTime;
using core::Duration;

namespace {

constexpr int64_t kMinimumGap = 300 * Duration::kMicrosPerSecond;

// The duration's microseconds times x, rounded half away from zero.
Duration fraction(Duration d, double x) {
  return Duration::microseconds(
      static_cast<int64_t>(std::round(static_cast<double>(d.inMicroseconds()) * x)));
}

DateTime adjusted(const DateTime& t, int a, int b) { return t.add(Duration::minutes(int64_t{a} + b)); }

// The UTC year and dayOfYear of `date`, without the rest of DateTime::fields.
std::pair<int, int> yearAndDayOf(const DateTime& date) {
  int64_t days = core::civil::floorDiv(date.microsecondsSinceEpoch(), Duration::kMicrosPerDay);
  auto ymd = core::civil::civilFromDays(days);
  return {static_cast<int>(ymd.year), static_cast<int>(days - core::civil::daysFromCivil(ymd.year, 1, 1)) + 1};
}

// Both present and at least five minutes apart in this order.
bool timesInOrder(const std::optional<DateTime>& earlier, const std::optional<DateTime>& later) {
  return earlier && later && (*later - *earlier).inMicroseconds() >= kMinimumGap;
}

}  // namespace

std::optional<DayTimes> DayTimes::compute(const Coordinates& coordinates, const DateTime& date,
                                          const CalculationParameters& parameters) {
  const DateTime tomorrow = date.add(Duration::hours(24));
  // Today needs the Sun on yesterday, today and tomorrow; tomorrow on today, tomorrow and the
  // day after. The two middle evaluations are shared.
  const SolarCoordinates yesterdaySun(CalendricalHelper::julianDayByDate(date.subtract(Duration::hours(24))));
  const SolarCoordinates todaySun(CalendricalHelper::julianDayByDate(date));
  const SolarCoordinates tomorrowSun(CalendricalHelper::julianDayByDate(tomorrow));
  const SolarCoordinates afterSun(CalendricalHelper::julianDayByDate(tomorrow.add(Duration::hours(24))));
  return computeDay(coordinates, date, parameters, {yesterdaySun, todaySun, tomorrowSun, afterSun});
}

std::optional<DayTimes> computeDay(const Coordinates& coordinates, const DateTime& date,
                                   const CalculationParameters& parameters, const SunAround& sun) {
  const RoundingRule& rule = RoundingRule::of(parameters.rounding);
  const HourAngleCorrection mode = parameters.hourAngleCorrection;
  const bool iterative = mode == HourAngleCorrection::iterative;
  const DateTime tomorrow = date.add(Duration::hours(24));

  const SolarTime solarTime(coordinates, mode, sun.yesterday, sun.today, sun.tomorrow);
  auto sunrise = rule.instant(date, solarTime.sunrise);
  auto sunset = rule.instant(date, solarTime.sunset);
  auto transit = rule.instant(date, solarTime.transit);
  // Most days that fail (polar day and night) fail here, before tomorrow is looked at.
  if (!sunrise || !sunset || !transit) return std::nullopt;
  const SolarTime tomorrowSolarTime =
      SolarTime::sunriseOnly(coordinates, mode, sun.today, sun.tomorrow, sun.after);
  auto tomorrowSunrise = rule.instant(tomorrow, tomorrowSolarTime.sunrise);
  if (!tomorrowSunrise) return std::nullopt;

  auto asr = rule.instant(date, solarTime.afternoon(getShadowLength(parameters.madhab)));

  const Duration night = *tomorrowSunrise - *sunset;
  const auto [year, day] = yearAndDayOf(date);
  const double latitude = coordinates.latitude;
  const bool moonsighting = parameters.method == CalculationMethod::moon_sighting_committee;
  // Fails for twilight_angle without an Isha angle even when Isha comes from the interval.
  const NightPortions portions = parameters.nightPortions();

  // Fajr.
  DateTime fajr;
  {
    auto candidate = rule.instant(date, solarTime.hourAngle(-parameters.fajrAngle, false));
    if (moonsighting && latitude >= 55) candidate = *sunrise - fraction(night, 1.0 / 7.0);
    DateTime safe = moonsighting ? seasonAdjustedMorningTwilight(day, year, *sunrise, latitude)
                                 : *sunrise - fraction(night, portions.fajr);
    bool usable = candidate && !candidate->isBefore(safe) && (!iterative || timesInOrder(candidate, sunrise));
    fajr = usable ? *candidate : safe;
  }

  // Isha.
  DateTime isha;
  if (parameters.ishaInterval >= 1) {
    isha = sunset->add(Duration::minutes(parameters.ishaInterval));
  } else {
    std::optional<DateTime> candidate;
    if (parameters.ishaAngle)
      candidate = rule.instant(date, solarTime.hourAngle(-*parameters.ishaAngle, true));
    if (moonsighting && latitude >= 55) candidate = *sunset + fraction(night, 1.0 / 7.0);
    DateTime safe = moonsighting ? seasonAdjustedEveningTwilight(day, year, *sunset, latitude)
                                 : *sunset + fraction(night, portions.isha);
    bool usable = candidate && (!iterative || timesInOrder(sunset, candidate)) && !candidate->isAfter(safe);
    isha = usable ? *candidate : safe;
  }

  // Maghrib.
  DateTime maghrib = *sunset;
  if (parameters.maghribAngle) {
    auto angled = rule.instant(date, solarTime.hourAngle(-*parameters.maghribAngle, true));
    if (angled && angled->isAfter(*sunset) && angled->isBefore(isha)) maghrib = *angled;
  }

  if (iterative) {
    if (!timesInOrder(fajr, sunrise) || !timesInOrder(sunrise, transit) || !timesInOrder(transit, asr) ||
        !timesInOrder(asr, maghrib) || !timesInOrder(maghrib, isha)) {
      return std::nullopt;
    }
  }
  if (!asr) return std::nullopt;

  // Adjustments come after every comparison above.
  const PrayerAdjustments& adj = parameters.adjustments;
  const PrayerAdjustments& m = parameters.methodAdjustments;
  return DayTimes{
      rule.start(adjusted(fajr, adj.fajr, m.fajr)),
      rule.sunrise(adjusted(*sunrise, adj.sunrise, m.sunrise)),
      rule.start(adjusted(*transit, adj.dhuhr, m.dhuhr)),
      rule.start(adjusted(*asr, adj.asr, m.asr)),
      rule.start(adjusted(maghrib, adj.maghrib, m.maghrib)),
      rule.start(adjusted(isha, adj.isha, m.isha)),
  };
}

DayTimes DayTimes::shifted(int n) const {
  if (n == 0) return *this;
  Duration d = Duration::hours(24) * n;
  return {fajr + d, sunrise + d, dhuhr + d, asr + d, maghrib + d, isha + d};
}

}  // namespace mirvex
