#pragma once
// The derived times the app shows and schedules besides the obligatory prayers: Duha, the
// middle of the night and the last third of the night.
//
// The night runs from a start the caller chooses (Maghrib for the day pagers, Isha for the
// manager's extra times) to the next Fajr. When the given Fajr is not after the start it is
// taken on the next calendar day at the same clock time, in the zone the times are read in, so
// the night keeps its length on the days the clocks change.

#include "core/date_time.h"
#include "core/duration.h"
#include "mirvex/src/prayer_times.h"

namespace tessarin {

// Duha's delay after sunrise: the published one of an official row with both a "dhuha" and a
// "sunrise" column, else 15 minutes.
struct PrayerTimesExtras {
  PrayerTimesExtras() = delete;
  static constexpr core::Duration kDefaultDuhaDelay = core::Duration::minutes(15);

  static core::Duration duhaAfterSunrise(const mirvex::PrayerTimes& times);
  static core::DateTime duha(const mirvex::PrayerTimes& times);
};

// What the day pagers' extra times read of the prayer-time manager.
class PrayerDayReader {
 public:
  virtual ~PrayerDayReader() = default;
  // Index 0-6 (none, fajr, sunrise, dhuhr, asr, maghrib, isha) of the day `offset` away from
  // today (a whole number of days is that many calendar days), in the zone of the coordinates.
  virtual core::ZonedDateTime getPrayerTimeWithExtra(int index, core::Duration offset) const = 0;
  virtual mirvex::PrayerTimes getPrayerTimes(core::Duration offset) const = 0;
  virtual core::DateTime getCurrentPrayerTime() const = 0;
};

class AdditionalPrayersService {
 public:
  static constexpr int kDuha = 6;
  static constexpr int kMiddleOfTheNight = 8;
  static constexpr int kLastThirdOfTheNight = 9;

  // The day pagers' index of today: 365 × (current year − 2021). A page stands for today plus
  // (page index − this) days.
  static int calendarStartIndex();

  // 6 Duha, 8 the middle of the night, 9 the last third; any other number the manager's current
  // prayer time (in the zone its time is read in).
  core::ZonedDateTime getExtraPrayerTime(const PrayerDayReader& manager, int pageIndex, int prayerNumber) const;
  core::ZonedDateTime duha(const PrayerDayReader& manager, int pageIndex) const;
  // From the page's Maghrib and Fajr.
  core::ZonedDateTime middleOfTheNight(const PrayerDayReader& manager, int pageIndex) const;
  core::ZonedDateTime lastThirdOfTheNight(const PrayerDayReader& manager, int pageIndex) const;

  // Halfway through the night, floored to the minute, less a minute; the point two thirds
  // through, floored, plus a minute. The result is read in the zone of `nightStart` (UTC or
  // the device's for a DateTime).
  static core::DateTime middleOfTheNightFromTimes(const core::DateTime& nightStart, const core::DateTime& fajr);
  static core::DateTime lastThirdOfTheNightFromTimes(const core::DateTime& nightStart, const core::DateTime& fajr);
  static core::ZonedDateTime middleOfTheNightFromTimes(const core::ZonedDateTime& nightStart,
                                                       const core::ZonedDateTime& fajr);
  static core::ZonedDateTime lastThirdOfTheNightFromTimes(const core::ZonedDateTime& nightStart,
                                                          const core::ZonedDateTime& fajr);
};

}  // namespace tessarin
