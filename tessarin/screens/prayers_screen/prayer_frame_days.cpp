/*
 * Answers prayer-time questions for one frame, asking the manager once per distinct question and
 * keeping the result. Page offsets are first moved by the schedule's prayer day offset, so page 0
 * is the current prayer's day.
 */
#include "tessarin/screens/prayers_screen/prayer_frame_days.h"

namespace tessarin {

const DaySchedule& PrayerFrameDays::schedule() const {
  if (!schedule_) schedule_ = manager_->daySchedule();
  return *schedule_;
}

core::Duration PrayerFrameDays::prayerDayShift() const { return core::Duration::days(schedule().prayerDayOffset()); }

const mirvex::PrayerTimes& PrayerFrameDays::day(core::Duration page) const {
  // shifted() goes through schedule(), so schedule_ is filled before the test below. With a prayer
  // day offset of 1, page 0 has the key of one day and page -1 has key 0.
  const core::Duration offset = shifted(page);
  int64_t key = offset.inMicroseconds();
  // Today is the schedule's own day.
  if (key == 0 && schedule_) return schedule_->today();
  auto it = days_.find(key);
  // Map entries do not move when others are added, so the returned reference lasts as long as this
  // object.
  if (it == days_.end()) it = days_.emplace(key, manager_->getPrayerTimes(std::nullopt, offset)).first;
  return it->second;
}

core::ZonedDateTime PrayerFrameDays::getPrayerTimeWithExtra(int index, core::Duration offset) const {
  return manager_->getPrayerTimeWithExtra(index, day(offset));
}

core::DateTime PrayerFrameDays::getPrayerTime(PrayerTime p, core::Duration offset) const {
  return *day(offset).timeForPrayer(PrayerTimeManager::getPrayer(p));
}

std::optional<core::DateTime> PrayerFrameDays::getAsrTimeByMadhab(mirvex::Madhab m, core::Duration offset) const {
  std::pair key{int(m), offset.inMicroseconds()};
  auto it = asr_.find(key);
  // An empty answer is kept as well, so a day without that Asr is not asked for again.
  if (it == asr_.end()) it = asr_.emplace(key, manager_->getAsrTimeByMadhab(m, shifted(offset))).first;
  return it->second;
}

bool PrayerFrameDays::additionalPrayerTimeFinished(PrayerTime p, core::Duration offset) const {
  const bool night = p == PrayerTime::middleOfTheNight || p == PrayerTime::lastThirdOfTheNight;
  const mirvex::PrayerTimes& today = day(offset);
  // A daytime extra needs no following day, so today fills both places. Finished means strictly
  // before the current prayer's time.
  if (!night) return PrayerTimeManager::additionalPrayerDateTime(p, today, today).isBefore(getCurrentPrayerTime());
  auto next = nextDays_.find(offset.inMicroseconds());
  if (next == nextDays_.end())
    next = nextDays_.emplace(offset.inMicroseconds(), manager_->neighbourDay(today, std::nullopt, shifted(offset), 1))
               .first;
  return PrayerTimeManager::additionalPrayerDateTime(p, today, next->second).isBefore(getCurrentPrayerTime());
}

}  // namespace tessarin
