#pragma once
// The prayer day across midnight, for every face that shows a current or a next prayer with its
// time (the app, the widget extensions, the shield). A slot's time is taken on the moment's own
// day unless a hop moves it:
// - back to the day before: the current prayer's time on the moment's day lies ahead of the
//   moment, so it began the day before (before Fajr, the Isha of the evening before);
// - forward to the day after: the next prayer's time on the moment's day is not later than the
//   moment (or there is none), so it comes the day after (after Isha, tomorrow's Fajr).
// Where a face decides otherwise the product asks it to (docs/prayer-day-sides.md).
//
// `Time` is either face's instant (anything ordered by <).

#include <exception>
#include <optional>

namespace mirvex::day_hop {

// What `ask()` answers of another day, or `otherwise` where that day cannot be had (the lookup
// throws: beyond the calendar's reach), `unanswered` told the error (the faces log it). The
// rules across midnight that look a day up take it.
template <class Ask, class Unanswered, class T>
T answeredOr(Ask&& ask, Unanswered&& unanswered, T otherwise) {
  try {
    return ask();
  } catch (const std::exception& e) {
    unanswered(e);
    return otherwise;
  }
}

template <class Time>
constexpr bool currentFromDayBefore(const std::optional<Time>& onTheDay, const Time& at) {
  return onTheDay && at < *onTheDay;
}

template <class Time>
constexpr bool nextFromDayAfter(const std::optional<Time>& onTheDay, const Time& at) {
  return !onTheDay || !(at < *onTheDay);
}

// The wave widgets' form: an absent time on the day counts as the clock's time `now`, so a
// missing next prayer moves to the day after only while the entry's moment is not before now.
template <class Time>
constexpr bool nextFromDayAfter(const std::optional<Time>& onTheDay, const Time& at, const Time& now) {
  return !(at < onTheDay.value_or(now));
}

// The app's next Fajr goes by the clock: the day after's once the local hour is past 12 (13:00
// or later), so that before Fajr it is the coming morning's and after Isha tomorrow's.
constexpr bool nextFajrFromDayAfterByClock(int localHour) { return localHour > 12; }

// The slot's time on the day the hop picks; `dayBefore` / `dayAfter` give the slot's time on
// that day and are called only when the hop needs them.
template <class Time, class DayBefore>
std::optional<Time> currentTime(const std::optional<Time>& onTheDay, const Time& at, DayBefore&& dayBefore) {
  if (currentFromDayBefore(onTheDay, at)) return dayBefore();
  return onTheDay;
}

template <class Time, class DayAfter>
std::optional<Time> nextTime(const std::optional<Time>& onTheDay, const Time& at, DayAfter&& dayAfter) {
  if (nextFromDayAfter(onTheDay, at)) return dayAfter();
  return onTheDay;
}

template <class Time, class DayAfter>
std::optional<Time> nextTime(const std::optional<Time>& onTheDay, const Time& at, const Time& now,
                             DayAfter&& dayAfter) {
  if (nextFromDayAfter(onTheDay, at, now)) return dayAfter();
  return onTheDay;
}

}  // namespace mirvex::day_hop
