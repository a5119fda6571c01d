#pragma once
// The app's clock for the day engine (internal/day_engine.h): instants are core::DateTime
// (whole microseconds, flagged UTC), fractions of the night are rounded to the microsecond, an
// hour of the day is an instant whenever it is finite, and tomorrow only needs its sunrise.

#include <cmath>
#include <optional>
#include <utility>

#include "core/civil.h"
#include "core/date_time.h"
#include "core/duration.h"
#include "core/errors.h"
#include "mirvex/src/calculation_parameters.h"
#include "mirvex/src/day_times.h"
#include "mirvex/src/internal/astronomical.h"
#include "mirvex/src/internal/day_engine.h"
#include "mirvex/src/internal/number_text.h"
#include "mirvex/src/internal/rounding_rule.h"
#include "mirvex/src/internal/side.h"

namespace mirvex {

struct AppClock {
  using Instant = core::DateTime;
  using Night = core::Duration;
  static constexpr Side kSide = Side::app;
  static constexpr bool kWholeTomorrow = false;

  static std::optional<Instant> at(const Instant& date, double hours, TimePrecision precision) {
    return RoundingRule::instantAt(date, hours, precision);
  }
  static Instant plusDays(const Instant& t, int n) { return t + core::Duration::hours(24) * n; }
  static Instant plusSeconds(const Instant& t, int64_t s) { return t + core::Duration::seconds(s); }
  static Instant adjusted(const Instant& t, int user, int method) {
    return t + core::Duration::minutes(int64_t{user} + method);
  }
  static Night night(const Instant& sunset, const Instant& nextSunrise) { return nextSunrise - sunset; }
  // The night's microseconds times the portion, rounded half away from zero. A portion from
  // an angle that is not a number (or absurdly large) gives no duration: it is refused rather
  // than cast into an undefined count.
  static core::Duration part(Night night, double portion) {
    double us = std::round(static_cast<double>(night.inMicroseconds()) * portion);
    if (!(std::fabs(us) <= 9007199254740992.0)) {
      throw core::ArgumentError("must give a finite part of the night", "portion", numberText(portion));
    }
    return core::Duration::microseconds(static_cast<int64_t>(us));
  }
  static Instant before(const Instant& t, Night n, double portion) { return t - part(n, portion); }
  static Instant after(const Instant& t, Night n, double portion) { return t + part(n, portion); }
  static Instant beforeSeventh(const Instant& t, Night n) { return before(t, n, 1.0 / 7.0); }
  static Instant afterSeventh(const Instant& t, Night n) { return after(t, n, 1.0 / 7.0); }
  static bool earlier(const Instant& a, const Instant& b) { return a.isBefore(b); }
  static bool apart(const Instant& earlier, const Instant& later) {
    return (later - earlier).inMicroseconds() >= 300 * core::Duration::kMicrosPerSecond;
  }
  static Instant rounded(const Instant& t, MinuteRounding mode, TimePrecision precision) {
    return RoundingRule::rounded(t, mode, precision);
  }
  static double julianDay(const Instant& date) { return CalendricalHelper::julianDayByDate(date); }
  // The UTC year and day of the year, without the rest of DateTime::fields.
  static std::pair<int, int> yearAndDay(const Instant& date) {
    int64_t days = core::civil::floorDiv(date.microsecondsSinceEpoch(), core::Duration::kMicrosPerDay);
    auto ymd = core::civil::civilFromDays(days);
    return {static_cast<int>(ymd.year), static_cast<int>(days - core::civil::daysFromCivil(ymd.year, 1, 1)) + 1};
  }
};

// What the day engine reads of the app's parameters: their own rule (always set) and the
// general evening twilight.
inline DayRules dayRulesOf(const CalculationParameters& p) {
  return dayRulesOf(p, p.highLatitudeRule, p.method == CalculationMethod::moon_sighting_committee,
                    Shafaq::general);
}
DayTimes dayTimesOf(const SixTimes<core::DateTime>& times);

}  // namespace mirvex
