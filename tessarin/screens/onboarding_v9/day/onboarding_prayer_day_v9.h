#pragma once
// The one day of prayer times the v9 pages show before onboarding is complete: the user's own
// (through the prayer-time manager) when a location is stored, else London's with the user's
// calculation settings. The user's day is the prayer day's (DaySchedule: from tomorrow's Fajr
// begun before midnight, tomorrow's). `prepare` builds it and keeps it for the process;
// `forToday` gives the kept day while it is still the day shown (a later settings change is seen
// only at the next `prepare`). Both read the location and city from the store they are given.

#include <optional>
#include <string>

#include "core/date_time.h"
#include "mirvex/src/prayer_times.h"
#include "tessarin/screens/onboarding_v9/components/timelapse_frame_v9.h"

namespace platform {
class SharedPreferences;
}

namespace tessarin {

class PrayerTimeManager;

class OnboardingPrayerDayV9 {
 public:
  OnboardingPrayerDayV9(std::string city, mirvex::PrayerTimes times, core::DateTime nextFajr, bool isDefault)
      : city(std::move(city)), times(std::move(times)), nextFajr(nextFajr), isDefault(isDefault) {}

  // "London" for the sample; else the stored city without "- default", trimmed; with no stored
  // city, the coordinates with one decimal each ("21.4, 39.8").
  std::string city;
  mirvex::PrayerTimes times;
  core::DateTime nextFajr;
  bool isDefault;
  core::DateTime day{};  // local midnight of the day shown

  static OnboardingPrayerDayV9 prepare(platform::SharedPreferences& prefs, const PrayerTimeManager& manager);
  static OnboardingPrayerDayV9 forToday(platform::SharedPreferences& prefs, const PrayerTimeManager& manager);
  // The sample: London's day today with the manager's parameters (not kept).
  static OnboardingPrayerDayV9 london(const PrayerTimeManager& manager);

  // Minutes from the midnight that starts Fajr's date (an Isha after midnight passes 1440); the
  // length runs to the next Fajr (its minute + 1440).
  TimelapseDay timelapseDay() const;
  int lengthMinutes() const;
  mirvex::Prayer currentAt(const core::DateTime& t) const { return times.currentPrayerByDateTime(t); }
  // Fajr's theme while Fajr is current; night after Maghrib and before sunrise; else day.
  TimelapseTheme themeAt(const core::DateTime& t) const;

  // Tests: the kept day forgotten.
  static void resetForTesting();
};

}  // namespace tessarin
