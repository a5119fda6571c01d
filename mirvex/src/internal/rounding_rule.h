#pragma once
// How a decimal hour becomes an instant and how an instant is rounded to the minute, one
// constant rule per Rounding value.

#include <cstdint>
#include <optional>

#include "core/civil.h"
#include "core/date_time.h"
#include "core/duration.h"
#include "mirvex/src/calculation_vocabulary.h"
#include "mirvex/src/internal/hour_fields.h"

namespace mirvex {

struct RoundingRule {
  TimePrecision precision;
  MinuteRounding startRounding;    // Fajr, Dhuhr, Asr, Maghrib and Isha
  MinuteRounding sunriseRounding;  // sunrise

  static const RoundingRule& of(Rounding rounding);

  // `date` (midnight UTC of the day) plus `hours`; absent for a non-finite hour.
  std::optional<core::DateTime> instant(const core::DateTime& date, double hours) const {
    return instantAt(date, hours, precision);
  }
  core::DateTime start(const core::DateTime& t) const { return rounded(t, startRounding, precision); }
  core::DateTime sunrise(const core::DateTime& t) const { return rounded(t, sunriseRounding, precision); }

  // With wholeSeconds the hours are floored to a second (TimeComponents), with microseconds to
  // a microsecond.
  static std::optional<core::DateTime> instantAt(const core::DateTime& date, double hours,
                                                 TimePrecision precision) {
    // A day's usual case, here inline: whole seconds after a UTC midnight.
    const int64_t us = date.microsecondsSinceEpoch();
    if (precision == TimePrecision::wholeSeconds && date.isUtc() && us % core::Duration::kMicrosPerDay == 0) {
      if (auto s = wholeSecondsOf(hours)) {
        return core::DateTime::fromMicrosecondsSinceEpoch(us + *s * core::Duration::kMicrosPerSecond, true);
      }
    }
    return instantOfFields(date, hours, precision);
  }
  // The minute rounding of `t`; with wholeSeconds the fraction of a second is dropped first.
  static core::DateTime rounded(const core::DateTime& t, MinuteRounding mode, TimePrecision precision) {
    constexpr int64_t kSecond = core::Duration::kMicrosPerSecond, kMinute = core::Duration::kMicrosPerMinute;
    int64_t v = t.microsecondsSinceEpoch();
    if (precision == TimePrecision::wholeSeconds) v -= core::civil::floorMod(v, kSecond);
    int64_t r = core::civil::floorMod(v, kMinute);
    int64_t f = v - r;
    switch (mode) {
      case MinuteRounding::nearest:
        v = r >= 30 * kSecond ? f + kMinute : f;
        break;
      case MinuteRounding::up:
        v = r > 0 ? f + kMinute : f;
        break;
      case MinuteRounding::down:
        v = f;
        break;
      case MinuteRounding::none:
        break;
    }
    return core::DateTime::fromMicrosecondsSinceEpoch(v, t.isUtc());
  }

 private:
  // instantAt by the clock reading's fields, for every date and hour.
  static std::optional<core::DateTime> instantOfFields(const core::DateTime& date, double hours,
                                                       TimePrecision precision);
};

}  // namespace mirvex
