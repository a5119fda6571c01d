#include "tessarin/backend/prayer/day_schedule.h"

#include <algorithm>

#include "core/civil.h"
#include "mirvex/src/rules/day_hop.h"
#include "mirvex/src/rules/fajr_before_midnight.h"
#include "mirvex/src/rules/isha_after_midnight.h"
#include "tessarin/utils/day_key_helper.h"

namespace tessarin {

using core::DateTime;
using mirvex::Prayer;

DaySchedule::DaySchedule(const DateTime& at, mirvex::PrayerTimes today, const OtherDay& otherDay)
    : at_(at), today_(std::move(today)) {
  current_ = today_.currentPrayerByDateTime(at_);
  // Before Fajr the slot is Isha's, whose time today lies ahead of the moment.
  Prayer slot = current_ == Prayer::none ? Prayer::isha : current_;
  std::optional<mirvex::PrayerTimes> yesterday;
  currentTime_ = *mirvex::day_hop::currentTime(today_.timeForPrayer(slot), at_, [&] {
    return yesterday.emplace(otherDay(-1)).timeForPrayer(slot);
  });
  next_ = today_.nextPrayerByDateTime(at_);
  Prayer coming = next_ == Prayer::none ? Prayer::fajr : next_;
  if (coming == Prayer::fajr && mirvex::day_hop::nextFajrFromDayAfterByClock(at_.hour())) {
    nextTime_ = otherDay(1).fajr();
  } else {
    nextTime_ = *today_.timeForPrayer(coming);
  }
  const DateTime nextDay = DateTime::local(at_.year(), at_.month(), at_.day() + 1);
  until_ = next_ == Prayer::none ? nextDay : std::min(*today_.timeForPrayer(next_), nextDay);
  // Yesterday's Isha begun after midnight: until it the moment is in yesterday's prayers, its
  // Maghrib (or an earlier prayer) current and that Isha to come.
  if (current_ == Prayer::none && yesterday &&
      mirvex::isha_after_midnight::inDayBefore(yesterday->timeForPrayer(Prayer::isha), at_)) {
    const mirvex::PrayerTimes& before = other_.emplace(std::move(*yesterday));
    inDayBefore_ = true;
    current_ = before.currentPrayerByDateTime(at_);
    currentTime_ = *before.timeForPrayer(current_);
    next_ = before.nextPrayerByDateTime(at_);
    nextTime_ = *before.timeForPrayer(next_);
    until_ = std::min(nextTime_, nextDay);
    return;
  }
  // Tomorrow's Fajr begun before midnight: the moment is in tomorrow's prayers, the next one the
  // first of them still ahead.
  if (coming == Prayer::fajr &&
      mirvex::fajr_before_midnight::inNextDay(std::optional<DateTime>(nextTime_), at_)) {
    const mirvex::PrayerTimes& after = other_.emplace(otherDay(1));
    inNextDay_ = true;
    current_ = after.currentPrayerByDateTime(at_);
    currentTime_ = *after.timeForPrayer(current_);
    next_ = after.nextPrayerByDateTime(at_);
    nextTime_ = *after.timeForPrayer(next_ == Prayer::none ? Prayer::isha : next_);
    until_ = std::min(nextTime_, nextDay);
  }
}

DateTime DaySchedule::prayerDay() const { return addCalendarDays(at_, prayerDayOffset()); }

DateTime DaySchedule::prayerDayOf(Prayer prayer, const DateTime& time, const mirvex::PrayerTimes& onItsDay,
                                  const OtherDay& otherDay) {
  const DateTime at = time.toLocal();
  const auto minute = [](const DateTime& t) { return core::civil::floorDiv(t.millisecondsSinceEpoch(), 60'000); };
  const auto holds = [&](const mirvex::PrayerTimes& day) {
    const auto t = day.timeForPrayer(prayer);
    return t && minute(*t) == minute(at);
  };
  if (holds(onItsDay)) return addCalendarDays(at, 0);
  for (int days : {1, -1}) {
    if (holds(otherDay(days))) return addCalendarDays(at, days);
  }
  return DaySchedule(at, onItsDay, otherDay).prayerDay();
}

bool DaySchedule::holdsAt(const DateTime& t) const {
  if (t.isBefore(at_) || !t.isBefore(until_)) return false;
  // The next Fajr's day goes by the clock's side of midday.
  DateTime local = t.toLocal();
  return (local.hour() > 12) == (at_.hour() > 12) || (next_ != Prayer::none && next_ != Prayer::fajr);
}

}  // namespace tessarin
