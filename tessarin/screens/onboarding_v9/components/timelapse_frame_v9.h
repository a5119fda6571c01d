#pragma once
// One moment of one prayer day, as the onboarding's mock prayers screen, its sky and the day
// timelapse draw it: the six marks in minutes after the day's midnight, the moment's minute, the
// weights of the three skies and the weather being crossed. Small values, built anew on every
// animation tick; nothing here reads a clock, a setting or a place.

#include <array>
#include <functional>
#include <optional>

#include "core/date_time.h"
#include "core/duration.h"
#include "tessarin/services/weather/weather_condition.h"

namespace tessarin {

enum class TimelapsePrayer { fajr, sunrise, dhuhr, asr, maghrib, isha };
inline constexpr int kTimelapsePrayerCount = 6;
inline constexpr std::array<TimelapsePrayer, kTimelapsePrayerCount> kTimelapsePrayers{
    TimelapsePrayer::fajr, TimelapsePrayer::sunrise, TimelapsePrayer::dhuhr,
    TimelapsePrayer::asr,  TimelapsePrayer::maghrib, TimelapsePrayer::isha};

enum class TimelapseTheme { night, fajr, day };

struct TimelapseDay {
  core::DateTime date{};                        // the day's midnight, UTC
  std::array<int, kTimelapsePrayerCount> minutes{};  // ascending, Fajr to Isha
  std::optional<int> nextFajr{};                // the next day's Fajr, after the same midnight

  int of(TimelapsePrayer p) const { return minutes[size_t(p)]; }
  // `date` plus the minute, to the nearest second, in UTC: its clock fields read the minute of
  // the day whatever the device's zone (what the mock screens print).
  core::DateTime at(double minute) const;
  // The same instant in the UTC zone.
  core::ZonedDateTime zoned(double minute) const;
};

struct WeatherMoment {
  WeatherCondition from = WeatherCondition::clear;
  WeatherCondition to = WeatherCondition::clear;
  double t = 0;        // the blend towards `to`
  double seconds = 0;  // the weather clock: moves rain, snow and lightning

  // The six-condition cycle (clear, partly cloudy, cloudy, rain, thunderstorms, snow) at a
  // progress 0..1: each holds alone for 70 % of its slot and cross-fades over the last 30 %.
  static WeatherMoment at(double progress);
  bool operator==(const WeatherMoment&) const = default;
};

struct TimelapseFrame {
  TimelapseDay day{};
  double minute = 0;  // after the day's midnight; fractions are seconds
  WeatherMoment weather{};
  // A dot's fill 0..1 for its mark's minute; none: filled exactly once its time has passed.
  std::function<double(double)> dotFill{};
  double fajrWeight = 0, dayWeight = 0;

  // The three sky shares add up to 1.
  double nightWeight() const { return 1 - dayWeight - fajrWeight * (1 - dayWeight); }
  double fajrShare() const { return fajrWeight * (1 - dayWeight); }
  // The last mark at or before the minute; Isha before Fajr.
  TimelapsePrayer current() const;
  // The first mark after the minute; Fajr after Isha.
  TimelapsePrayer next() const;
  bool beforeFajr() const { return minute < day.of(TimelapsePrayer::fajr); }
  // Whole seconds to `next` (after Isha: to `nextFajr`, else Fajr a day on).
  core::Duration untilNext() const;
};

}  // namespace tessarin
