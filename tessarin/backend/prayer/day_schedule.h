#pragma once
// DaySchedule: the prayer day at a moment, as the app shows it: the day's times, the prayer in
// progress and the next one, each with its time, across midnight by the day hops
// (mirvex/src/rules/day_hop.h). Before Fajr the current prayer is none and its time the Isha of
// the evening before (that day's own Isha: today's less 24 hours would be off by the day's drift
// and by an hour across a clock change); after Isha the next prayer is none, shown as Fajr, and
// its time is tomorrow's Fajr once the local hour is past 12. From tomorrow's Fajr on, where it
// begins before midnight (mirvex/src/rules/fajr_before_midnight.h), the moment is in tomorrow's
// prayers; from midnight until yesterday's Isha, where it begins after midnight
// (mirvex/src/rules/isha_after_midnight.h), in yesterday's.
//
// A value, made by the prayer-time manager (PrayerTimeManager::daySchedule) with the days a hop
// needs; it holds while the clock has not reached the next prayer nor left the local day, so a
// reader that asks every second builds it again only then.

#include <functional>
#include <optional>

#include "core/date_time.h"
#include "mirvex/src/prayer_times.h"

namespace tessarin {

class DaySchedule {
 public:
  // The times of the day `days` calendar days from the moment's (-1 or 1); asked only when a
  // hop needs that day.
  using OtherDay = std::function<mirvex::PrayerTimes(int days)>;

  // `at` in local time; `today` the times of its day.
  DaySchedule(const core::DateTime& at, mirvex::PrayerTimes today, const OtherDay& otherDay);

  const core::DateTime& at() const { return at_; }
  const mirvex::PrayerTimes& today() const { return today_; }
  // The times of the day whose prayers the moment is in: tomorrow's where `inNextDay`,
  // yesterday's where `inDayBefore`, else today's (the list a face shows beside the current
  // prayer).
  const mirvex::PrayerTimes& prayerDayTimes() const { return other_ ? *other_ : today_; }
  // None before Fajr.
  mirvex::Prayer currentPrayer() const { return current_; }
  const core::DateTime& currentPrayerTime() const { return currentTime_; }
  // None after Isha (the next is then Fajr).
  mirvex::Prayer nextPrayer() const { return next_; }
  const core::DateTime& nextPrayerTime() const { return nextTime_; }
  // Whether the moment is in tomorrow's prayers (tomorrow's Fajr begun before midnight).
  bool inNextDay() const { return inNextDay_; }
  // Whether the moment is still in yesterday's prayers (yesterday's Isha begins after midnight).
  bool inDayBefore() const { return inDayBefore_; }
  // Calendar days from the moment's day to the day whose prayers it is in: 1 where `inNextDay`,
  // -1 where `inDayBefore`, else 0 (the pages a screen counts from that day are shifted by it).
  int prayerDayOffset() const { return inNextDay_ ? 1 : inDayBefore_ ? -1 : 0; }
  // Local midnight of the day whose prayers the moment is in: today's, tomorrow's or yesterday's
  // then.
  core::DateTime prayerDay() const;

  // Whether the schedule still answers for `t`: not before the moment it was made at, before
  // the next prayer begins, on the same local day.
  bool holdsAt(const core::DateTime& t) const;

  // Local midnight of the prayer day a prayer's time belongs to, whichever surface records it:
  // of the time's own day (`onItsDay`) and the days either side, the one whose list holds
  // `prayer` at that minute (Uelen's Fajr of 5 June at 23:57 on the 4th is the 5th's, an Isha
  // after midnight the evening before's); where none does (the times moved since), the prayer
  // day of the moment itself.
  static core::DateTime prayerDayOf(mirvex::Prayer prayer, const core::DateTime& time,
                                    const mirvex::PrayerTimes& onItsDay, const OtherDay& otherDay);

 private:
  core::DateTime at_;
  mirvex::PrayerTimes today_;
  std::optional<mirvex::PrayerTimes> other_;  // tomorrow's or yesterday's, where the moment is in its prayers
  mirvex::Prayer current_, next_;
  core::DateTime currentTime_, nextTime_, until_;
  bool inNextDay_ = false, inDayBefore_ = false;
};

}  // namespace tessarin
