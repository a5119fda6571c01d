#pragma once
// The next day's Fajr before local midnight, one rule for every face that shows a current or a
// next prayer (the app, the widget extensions, the watch), taken after the day hops (day_hop.h).
// Far east of its zone's meridian in summer (Uelen in June, UTC+12 at 169.8° W) a day's Fajr
// begins on the evening before it. The cases:
// - before the next day's Fajr the moment is in its own day's prayers;
// - from that Fajr until midnight it is in the next day's prayers (`inNextDay`): the current
//   prayer is that day's Fajr and the next the first of that day's prayers still ahead;
// - a next prayer's time the hop took from the next day that is still not later than the moment
//   (that day's own began before midnight) is the day after that's (`nextTime`): a next
//   prayer's time is never a moment gone; absent stays absent;
// - where the next day, or the one after it, cannot be had (a lookup throws: beyond the
//   calendar's reach) the rule cannot answer: `unanswered` is told the error (the faces log
//   it) and the moment stays in its own day's prayers, the next time absent.
// Each face keeps what is its own: which Fajr is the next day's (the app's by the clock's side
// of midday, the extensions' by calendar day), its slots, how it steps to another day.
//
// `Time` is either face's instant (anything ordered by <).

#include <optional>

#include "mirvex/src/rules/day_hop.h"

namespace mirvex::fajr_before_midnight {

// Whether the moment is in the next day's prayers: that day's Fajr is not later than it.
template <class Time>
constexpr bool inNextDay(const std::optional<Time>& nextDaysFajr, const Time& at) {
  return nextDaysFajr && !(at < *nextDaysFajr);
}

// The same with the next day's Fajr looked up by `nextDaysFajr()`.
template <class Time, class NextDaysFajr, class Unanswered>
bool inNextDay(const Time& at, NextDaysFajr&& nextDaysFajr, Unanswered&& unanswered) {
  return day_hop::answeredOr([&] { return inNextDay(std::optional<Time>(nextDaysFajr()), at); }, unanswered, false);
}

// A next prayer's time as the hop took it from the next day (`hopped`); the day after that's
// (`dayAfterThat()`, called only then) where it is not later than the moment.
template <class Time, class DayAfterThat, class Unanswered>
std::optional<Time> nextTime(const std::optional<Time>& hopped, const Time& at, DayAfterThat&& dayAfterThat,
                             Unanswered&& unanswered) {
  if (!hopped || at < *hopped) return hopped;
  return day_hop::answeredOr([&] { return std::optional<Time>(dayAfterThat()); }, unanswered, std::optional<Time>());
}

}  // namespace mirvex::fajr_before_midnight
