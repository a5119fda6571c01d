#pragma once
// The extensions' clock for the day engine: instants are doubles of seconds since 1970, the
// night's parts are taken exactly (no microsecond rounding), an hour of the day is an instant
// only as timeComponents allows, and tomorrow must have transit, sunrise and sunset.

#include <cmath>
#include <optional>
#include <utility>

#include "core/civil.h"
#include "mirvex/src/ext/date_utilities.h"
#include "mirvex/src/internal/astronomical.h"
#include "mirvex/src/internal/day_engine.h"
#include "mirvex/src/internal/hour_fields.h"
#include "mirvex/src/internal/side.h"

namespace mirvex::ext {

struct ExtClock {
  using Instant = double;
  using Night = double;
  static constexpr Side kSide = Side::extension;
  static constexpr bool kWholeTomorrow = true;

  // `date` is 0:00 UTC of a day.
  static std::optional<Instant> at(Instant date, double hours, TimePrecision precision) {
    // A day's usual case, here inline: whole seconds of a normal hour.
    if (precision == TimePrecision::wholeSeconds && std::isnormal(hours)) {
      if (auto s = wholeSecondsOf(hours)) return date + static_cast<double>(*s);
    }
    return timeOfDay(date, hours, precision);
  }
  static Instant plusDays(const Instant& t, int n) { return t + 86400.0 * n; }
  static Instant plusSeconds(Instant t, int64_t s) { return t + static_cast<double>(s); }
  static Instant adjusted(Instant t, int user, int method) { return t + user * 60.0 + method * 60.0; }
  static Night night(Instant sunset, Instant nextSunrise) { return nextSunrise - sunset; }
  static Instant before(Instant t, Night n, double portion) { return t - portion * n; }
  static Instant after(Instant t, Night n, double portion) { return t + portion * n; }
  static Instant beforeSeventh(Instant t, Night n) { return t - n / 7; }
  static Instant afterSeventh(Instant t, Night n) { return t + n / 7; }
  static bool earlier(Instant a, Instant b) { return a < b; }
  static bool apart(Instant earlier, Instant later) { return !(later - earlier < 300); }
  static Instant rounded(Instant t, MinuteRounding mode, TimePrecision precision) {
    return ext::rounded(t, mode, precision);
  }
  static double julianDay(Instant date) {
    // The engine's dates are midnights: whole days of seconds.
    if (std::fabs(date) < 9e12) {
      const auto seconds = static_cast<int64_t>(date);
      if (static_cast<double>(seconds) == date && seconds % 86400 == 0) {
        if (auto jd = CalendricalHelper::julianDayOfMidnight(seconds / 86400)) return *jd;
      }
    }
    return ext::julianDay(dayOf(date));
  }
  static std::pair<int, int> yearAndDay(Instant date) {
    int64_t days = core::civil::floorDiv(static_cast<int64_t>(std::floor(date)), 86400);
    auto ymd = core::civil::civilFromDays(days);
    return {static_cast<int>(ymd.year), static_cast<int>(days - core::civil::daysFromCivil(ymd.year, 1, 1)) + 1};
  }
};

}  // namespace mirvex::ext
