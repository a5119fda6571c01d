/*
 * Works out what one moment of a prayer day shows: its UTC time, the two weathers being blended,
 * the current and next prayer and the seconds between. The searches walk the six prayers in order
 * and rely on ascending minutes; the countdown builds on the search for the next one. Nothing is
 * kept between calls.
 */
#include "tessarin/screens/onboarding_v9/components/timelapse_frame_v9.h"

#include <algorithm>
#include <cmath>

#include "core/time_zone.h"

namespace tessarin {

namespace {

double easeInOut(double x) { return x < 0.5 ? 4 * x * x * x : 1 - std::pow(2 - 2 * x, 3) / 2; }

}  // namespace

core::DateTime TimelapseDay::at(double minute) const {
  const int64_t seconds = std::llround(minute * 60);
  return date.toUtc().add(core::Duration::seconds(seconds));
}

core::ZonedDateTime TimelapseDay::zoned(double minute) const { return core::ZonedDateTime(at(minute), core::TimeZone::utc()); }

WeatherMoment WeatherMoment::at(double progress) {
  static constexpr WeatherCondition cycle[] = {WeatherCondition::clear, WeatherCondition::partlyCloudy,
                                               WeatherCondition::cloudy, WeatherCondition::rain,
                                               WeatherCondition::thunderstorms, WeatherCondition::snow};
  const double p = std::clamp(progress, 0.0, 1.0) * 6;
  const int slot = int(std::floor(p));
  // Progress 0.15 gives p = 0.9: slot 0, two thirds through its cross-fade, eased to about 0.85.
  // Progress 1 gives slot 6, which the remainder wraps to clear, unblended.
  return {.from = cycle[slot % 6],
          .to = cycle[(slot + 1) % 6],
          .t = easeInOut(std::clamp((p - slot - 0.7) / 0.3, 0.0, 1.0)),
          .seconds = p * 3.2};
}

TimelapsePrayer TimelapseFrame::current() const {
  TimelapsePrayer found = TimelapsePrayer::isha;
  for (TimelapsePrayer p : kTimelapsePrayers)
    if (day.of(p) <= minute) found = p;
  return found;
}

TimelapsePrayer TimelapseFrame::next() const {
  for (TimelapsePrayer p : kTimelapsePrayers)
    if (day.of(p) > minute) return p;
  return TimelapsePrayer::fajr;
}

core::Duration TimelapseFrame::untilNext() const {
  double target = day.of(next());
  // After Isha the next prayer is Fajr, whose minute has already passed. From 1380 with Fajr at
  // 180, the target becomes 1620, 14400 seconds away.
  if (minute >= target) target = day.nextFajr ? *day.nextFajr : day.of(TimelapsePrayer::fajr) + 1440;
  // The guard keeps a floating-point excess over a whole-minute distance from adding a second.
  return core::Duration::seconds(int64_t(std::ceil((target - minute) * 60 - 0.000001)));
}

}  // namespace tessarin
