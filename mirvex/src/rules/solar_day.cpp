#include "mirvex/src/rules/solar_day.h"

#include <cmath>

#include "core/civil.h"
#include "core/duration.h"

namespace mirvex {
namespace {

// Beyond this the library computes no day, and the arithmetic below would leave 64 bits.
constexpr int64_t kFarthestSolarDay = 100'000'000;

}  // namespace

int64_t solarDayOf(int64_t localDay, double longitude, const core::TimeZone& zone) {
  using core::Duration;
  if (!std::isfinite(longitude) || localDay > kFarthestSolarDay || localDay < -kFarthestSolarDay)
    return localDay;
  const double east = std::remainder(longitude, 360.0);  // -180 to 180
  const int64_t noon = zone.instantOfWall(localDay * Duration::kMicrosPerDay + Duration::kMicrosPerDay / 2);
  // Mean solar time: 4 minutes a degree east of Greenwich; at 180° a hair less, so that a zone
  // whose noon falls half a day from it (UTC) takes the day 179.99° takes.
  const int64_t meanSolarNoon = noon + std::llround(east * 240.0 * double(Duration::kMicrosPerSecond)) -
                                (east == 180 ? 1 : 0);
  const int64_t day = core::civil::floorDiv(meanSolarNoon, Duration::kMicrosPerDay);
  // The library's noon at −180° lies within half a day of 12 + 12 hours UTC taken into the day,
  // that is of 0:00, the day's start, where −179.99°'s lies at its end.
  return east == -180 ? day + 1 : day;
}

DateComponents solarDayOf(const DateComponents& localDay, double longitude, const core::TimeZone& zone) {
  const int64_t local = core::civil::daysFromCivil(localDay.year, localDay.month, localDay.day);
  const int64_t solar = solarDayOf(local, longitude, zone);
  if (solar == local) return localDay;
  const auto ymd = core::civil::civilFromDays(solar);
  return {int(ymd.year), ymd.month, ymd.day};
}

ext::DateComponents solarDayOf(const ext::DateComponents& localDay, double longitude,
                               const core::TimeZone& zone) {
  if (!ext::isCalendarDay(localDay)) return localDay;
  const int64_t local = ext::civilDayNumber(*localDay.year, *localDay.month, *localDay.day);
  const int64_t solar = solarDayOf(local, longitude, zone);
  if (solar == local) return localDay;
  const ext::CivilDate d = ext::civilDate(solar);
  return {d.year, d.month, d.day};
}

}  // namespace mirvex
