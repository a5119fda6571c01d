/*
 * Finds the night's length from Maghrib to the following Fajr, then adds a half and two thirds of
 * it to Maghrib and rounds both.
 */
#include "mirvex/src/ext/sunnah_times.h"

#include <cmath>

#include "mirvex/src/internal/rounding_rule.h"

namespace mirvex::ext {

std::optional<SunnahTimes> SunnahTimes::init(const PrayerTimes& p) {
  DateComponents day;
  day.year = p.date().year, day.month = p.date().month, day.day = p.date().day;
  auto start = instantOf(day);
  if (!start) return std::nullopt;
  // Adding 86400 seconds to midnight UTC lands on the next date, across month ends too.
  auto next = PrayerTimes::init(p.coordinates(), dayOf(*start + 86400), p.calculationParameters());
  if (!next) return std::nullopt;
  return ofNight(p.maghrib(), next->fajr(), p.calculationParameters().rounding);
}

SunnahTimes SunnahTimes::ofNight(Instant maghrib, Instant nextFajr, Rounding rounding) {
  const double night = nextFajr - maghrib;
  const RoundingRule& rule = RoundingRule::of(rounding);
  double half, twoThirds;
  if (rule.precision == TimePrecision::wholeSeconds) {
    half = night * 0.5;
    twoThirds = night * (2.0 / 3.0);
  } else {
    // Splits in whole microseconds, where integer division drops the remainder: 7 gives 3 and 4.
    int64_t micros = std::llround(night * 1e6);
    half = static_cast<double>(micros / 2) / 1e6;
    twoThirds = static_cast<double>(2 * micros / 3) / 1e6;
  }
  return SunnahTimes{rounded(maghrib + half, rule.startRounding, rule.precision),
                     rounded(maghrib + twoThirds, rule.startRounding, rule.precision)};
}

}  // namespace mirvex::ext
