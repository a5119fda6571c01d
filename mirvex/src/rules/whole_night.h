#pragma once
// A whole night, one rule for every face that shows a sequence of days (the app's days, the
// widgets', the watch's and the shield's). A night runs from a day's Maghrib to the next day's
// Fajr; it is whole when Isha comes before that Fajr and it lasts four minutes or more (room
// for its middle and last third a minute apart, night_thirds.h).
//
// Where the twilight bounds of a short night leave it otherwise (near the polar circles: a
// seasonal Fajr before the evening's Maghrib, an Isha interval past the next Fajr), Isha and the
// next Fajr meet half-way from Maghrib to the next sunrise, floored to the minute: Isha no later
// than it, the next Fajr a minute after it at the earliest. That is the sun's night, not the
// middle of the night the screens show (night_thirds.h, Maghrib to the next Fajr), which a
// broken night has no Fajr to measure by. A whole night is left as it is. Both days of a night
// read the same four times (each face computes the days on either side with their own rules),
// so the evening's Isha and the morning's Fajr move together. A night too short for it
// (Maghrib less than kNightRoomSeconds before the next sunrise) is left too: the library gives
// no day with such a night, so only a night between a calculated day and a fallback day can be
// one.
//
// Instants are microseconds since the epoch, on whole minutes (the days' times as they are
// shown).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace mirvex::whole_night {

inline constexpr int64_t kMinute = 60'000'000;
inline constexpr int64_t kShortestWholeNight = 4 * kMinute;
// The shortest night from Maghrib to the next sunrise that holds an Isha, the middle and the
// last third of the night (night_thirds.h) and the next Fajr a minute apart each; the library's
// days have no shorter one (internal/day_engine.h).
inline constexpr int64_t kNightRoomSeconds = 6 * 60;

struct Night {
  int64_t maghrib, isha, nextFajr, nextSunrise;
};

inline bool whole(const Night& n) { return n.isha < n.nextFajr && n.nextFajr - n.maghrib >= kShortestWholeNight; }

// The minute half-way from Maghrib to the next sunrise (floored), where a broken night's Isha
// and next Fajr meet.
inline int64_t halfWayToSunrise(const Night& n) {
  const int64_t half = n.maghrib + (n.nextSunrise - n.maghrib) / 2;
  return half - ((half % kMinute) + kMinute) % kMinute;
}

// The night with Isha and the next Fajr met half-way to sunrise where it is not whole.
inline Night madeWhole(Night n) {
  if (whole(n) || n.nextSunrise - n.maghrib < kNightRoomSeconds * 1'000'000) return n;
  const int64_t meeting = halfWayToSunrise(n);
  n.isha = std::min(n.isha, meeting);
  n.nextFajr = std::max(n.nextFajr, meeting + kMinute);
  return n;
}

// A day's four times a night reads.
struct DayEnds {
  int64_t fajr, sunrise, maghrib, isha;
};

// The day's Fajr (the night before it made whole, with the day before) and Isha (its own night,
// with the day after); a missing neighbour leaves its side as it is.
struct FajrAndIsha {
  int64_t fajr, isha;
};
inline FajrAndIsha madeWholeDay(const std::optional<DayEnds>& before, const DayEnds& day,
                                const std::optional<DayEnds>& after) {
  FajrAndIsha out{day.fajr, day.isha};
  if (after) out.isha = madeWhole({day.maghrib, day.isha, after->fajr, after->sunrise}).isha;
  if (before) out.fajr = madeWhole({before->maghrib, before->isha, day.fajr, day.sunrise}).nextFajr;
  return out;
}

// Whether a day's nights, the one before it and its own, may need the days on either side:
// everywhere beyond 55° of latitude, and where Isha lies less than three hours before Fajr a
// day on. Within 55° the twilights move by far less than that from one day to the next.
inline bool mayBeShort(double latitude, int64_t fajr, int64_t isha) {
  constexpr int64_t kLongNight = int64_t{3} * 3600 * 1'000'000, kDay = int64_t{86400} * 1'000'000;
  return !(std::fabs(latitude) <= 55) || fajr + kDay - isha < kLongNight;
}

}  // namespace mirvex::whole_night
