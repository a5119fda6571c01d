#pragma once
// The prayer days one frame of the prayers screen reads: the day schedule, each page's day and
// each Asr of the other madhab, asked of the prayer-time manager once each, on first use. A
// frame's rows, separators and banners ask about a hundred times; the manager would look each
// day up (or compute it) on every ask. Made anew for each frame (PrayerScreenState::frameDays).

#include <map>
#include <optional>
#include <utility>

#include "core/date_time.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/backend/prayer/day_schedule.h"

namespace tessarin {

class PrayerFrameDays final : public PrayerDayReader {
 public:
  explicit PrayerFrameDays(const PrayerTimeManager& manager) : manager_(&manager) {}

  const PrayerTimeManager& manager() const { return *manager_; }

  // The pages count from the moment's prayer day: from tomorrow's Fajr begun before midnight
  // today's page is tomorrow's, so that its Fajr row is the current prayer's (DaySchedule); until
  // yesterday's Isha begun after midnight it is yesterday's, its Maghrib row current. Every
  // offset below is a page's, from that day.
  core::Duration prayerDayShift() const;

  // The manager's answers, from the days kept.
  const DaySchedule& schedule() const;
  mirvex::Prayer getCurrentPrayer() const { return schedule().currentPrayer(); }
  int getCurrentPrayerIndex() const { return int(getCurrentPrayer()); }
  core::DateTime getCurrentPrayerTime() const override { return schedule().currentPrayerTime(); }
  const mirvex::PrayerTimes& day(core::Duration offset) const;
  mirvex::PrayerTimes getPrayerTimes(core::Duration offset) const override { return day(offset); }
  core::ZonedDateTime getPrayerTimeWithExtra(int index, core::Duration offset) const override;
  core::DateTime getPrayerTime(PrayerTime p, core::Duration offset = {}) const;
  std::optional<core::DateTime> getAsrTimeByMadhab(mirvex::Madhab m, core::Duration offset = {}) const;
  bool additionalPrayerTimeFinished(PrayerTime p, core::Duration offset = {}) const;

 private:
  const PrayerTimeManager* manager_;
  mutable std::optional<DaySchedule> schedule_;

  core::Duration shifted(core::Duration offset) const { return offset + prayerDayShift(); }
  mutable std::map<int64_t, mirvex::PrayerTimes> days_;  // by offset in microseconds
  // The day after each offset's as a night reads it (PrayerTimeManager::neighbourDay), by offset.
  mutable std::map<int64_t, mirvex::PrayerTimes> nextDays_;
  mutable std::map<std::pair<int, int64_t>, std::optional<core::DateTime>> asr_;  // by madhab and offset
};

}  // namespace tessarin
