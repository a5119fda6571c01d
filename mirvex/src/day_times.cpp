#include "mirvex/src/day_times.h"

#include "core/civil.h"
#include "mirvex/src/app_clock.h"
#include "mirvex/src/internal/astronomical.h"
#include "mirvex/src/internal/day_engine.h"
#include "mirvex/src/internal/solar_time.h"

namespace mirvex {

using core::DateTime;
using core::Duration;

DayTimes dayTimesOf(const SixTimes<DateTime>& t) { return {t.fajr, t.sunrise, t.dhuhr, t.asr, t.maghrib, t.isha}; }

std::optional<DayTimes> DayTimes::compute(const Coordinates& coordinates, const DateTime& date,
                                          const CalculationParameters& parameters) {
  // Today needs the Sun on yesterday, today and tomorrow; tomorrow on today, tomorrow and the
  // day after. The two middle evaluations are shared.
  auto times = [&] {
    // At midnight UTC (every day the front door asks for) the days' numbers are whole and a
    // half, so the neighbours' are exactly one apart; at other hours each is taken from its
    // own moment, as before.
    if (date.isUtc() && core::civil::floorMod(date.microsecondsSinceEpoch(), Duration::kMicrosPerDay) == 0) {
      return computeDayWith<AppClock>(coordinates, date, dayRulesOf(parameters));
    }
    const DateTime tomorrow = date.add(Duration::hours(24));
    const SolarCoordinates yesterdaySun(CalendricalHelper::julianDayByDate(date.subtract(Duration::hours(24))), Side::app,
                                        SunPart::position);
    const SolarCoordinates todaySun(CalendricalHelper::julianDayByDate(date));
    const SolarCoordinates tomorrowSun(CalendricalHelper::julianDayByDate(tomorrow));
    const SolarCoordinates afterSun(CalendricalHelper::julianDayByDate(tomorrow.add(Duration::hours(24))), Side::app,
                                    SunPart::position);
    return computeDayWith<AppClock>(coordinates, date, dayRulesOf(parameters),
                                    {yesterdaySun, todaySun, tomorrowSun, &afterSun});
  }();
  if (!times) return std::nullopt;
  return dayTimesOf(*times);
}

DayTimes DayTimes::shifted(int n) const {
  if (n == 0) return *this;
  Duration d = Duration::hours(24) * n;
  return {fajr + d, sunrise + d, dhuhr + d, asr + d, maghrib + d, isha + d};
}

}  // namespace mirvex
