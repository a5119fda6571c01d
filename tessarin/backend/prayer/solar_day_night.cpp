#include "tessarin/backend/prayer/solar_day_night.h"

#include <cmath>
#include <exception>
#include <string>

#include "core/civil.h"
#include "core/duration.h"
#include "core/errors.h"
#include "core/time_zone.h"
#include "mirvex/src/prayer_times.h"
#include "mirvex/src/rules/solar_day.h"
#include "tessarin/backend/prayer/mirvex_engine_options.h"

namespace tessarin {

namespace {

using core::DateTime;
using core::Duration;

struct SolarDay {
  DateTime now, sunrise, maghrib;
};

// The Sun's day of `now` at the place: of the named zone's calendar day (the day before beyond
// the date line), else of local mean time.
mirvex::DateComponents placeDay(const DateTime& now, std::optional<std::string_view> timezone, double longitude) {
  const int64_t us = now.microsecondsSinceEpoch();
  int64_t day;
  const core::TimeZone* zone = timezone ? core::TimeZone::find(*timezone) : nullptr;
  if (zone) {
    const int64_t wall = us + zone->offsetSecondsAt(us) * Duration::kMicrosPerSecond;
    day = mirvex::solarDayOf(core::civil::floorDiv(wall, Duration::kMicrosPerDay), longitude, *zone);
  } else {
    // A longitude that is not a number, or so far out that its clock leaves the range of
    // instants, has no local mean time: a day that cannot be computed.
    // −180° is the library's +180° (as mirvex::solarDayOf takes it): a day's noon at 0:00 UTC.
    const double minutes = std::round((longitude == -180 ? 180.0 : longitude) * 4.0);  // halves away from zero
    int64_t shift = 0, wall = 0;
    if (!(std::abs(minutes) < 0x1p62) ||
        __builtin_mul_overflow(static_cast<int64_t>(minutes), Duration::kMicrosPerMinute, &shift) ||
        __builtin_add_overflow(us, shift, &wall)) {
      throw core::ArgumentError("Invalid longitude for local mean time", "longitude", std::to_string(longitude));
    }
    day = core::civil::floorDiv(wall, Duration::kMicrosPerDay);
  }
  const auto ymd = core::civil::civilFromDays(day);
  return {static_cast<int>(ymd.year), ymd.month, ymd.day};
}

// Throws whatever the library throws for a day it cannot give.
SolarDay solarTimesAt(std::optional<DateTime> now, std::optional<std::string_view> timezone, double latitude,
                      double longitude) {
  const DateTime at = now.value_or(DateTime::now());
  auto params = mirvex::getParameters(mirvex::CalculationMethod::muslim_world_league);
  MirvexEngineOptions::withZandrelEngineOptions(params);
  const auto times = mirvex::PrayerTimes::utc({latitude, longitude}, placeDay(at, timezone, longitude), params);
  return {at, times.sunrise(), times.maghrib()};
}

}  // namespace

bool SolarDayNight::isNightAt(bool fallback, double latitude, double longitude, std::optional<DateTime> now,
                              std::optional<std::string_view> timezone) {
  try {
    const SolarDay day = solarTimesAt(now, timezone, latitude, longitude);
    return day.now.isBefore(day.sunrise) || day.now.isAfter(day.maghrib);
  } catch (const std::exception&) {
    return fallback;
  }
}

bool SolarDayNight::isAfterSunsetAt(std::optional<std::string_view> timezone, double latitude, double longitude,
                                    std::optional<DateTime> now) {
  try {
    const SolarDay day = solarTimesAt(now, timezone, latitude, longitude);
    return day.now.isAfter(day.maghrib);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace tessarin
