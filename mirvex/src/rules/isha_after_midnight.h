#pragma once
// The day before's Isha after local midnight, the mirror of fajr_before_midnight.h: one rule for
// every face that shows a current or a next prayer (the app, the widget extensions, the watch,
// the shield), taken before today's Fajr, where the day hops (day_hop.h) would put the moment in
// the night of its own day. Far north in summer (Salekhard in July, 66.5° N) a day's Isha, and
// now and then its Maghrib, begins after the midnight that ends it. The cases:
// - from midnight until the day before's Isha the moment is in the day before's prayers
//   (`inDayBefore`): the current prayer is that day's (its Maghrib, or its Asr) and the next
//   its next, that Isha among them;
// - from that Isha on the night is that day's as anywhere: before Fajr the current prayer's time
//   is the day before's Isha (day_hop::currentTime), the next today's Fajr;
// - where the day before cannot be had (a lookup throws: beyond the calendar's reach) the rule
//   cannot answer: `unanswered` is told the error (the faces log it) and the moment stays in its
//   own day's night.
// Each face keeps what is its own: its slots, how it steps to another day.
//
// `Time` is either face's instant (anything ordered by <).

#include <optional>

#include "mirvex/src/rules/day_hop.h"

namespace mirvex::isha_after_midnight {

// Whether the moment is in the day before's prayers: that day's Isha still lies ahead of it.
template <class Time>
constexpr bool inDayBefore(const std::optional<Time>& dayBeforesIsha, const Time& at) {
  return dayBeforesIsha && at < *dayBeforesIsha;
}

// The same with the day before's Isha looked up by `dayBeforesIsha()`.
template <class Time, class DayBeforesIsha, class Unanswered>
bool inDayBefore(const Time& at, DayBeforesIsha&& dayBeforesIsha, Unanswered&& unanswered) {
  return day_hop::answeredOr([&] { return inDayBefore(std::optional<Time>(dayBeforesIsha()), at); }, unanswered, false);
}

}  // namespace mirvex::isha_after_midnight
