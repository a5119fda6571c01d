/*
 * Builds the day of prayer times the pages share and keeps it for the process. Without both stored
 * coordinates it is London's sample; otherwise the times come from the manager, and the store
 * supplies only the label. A request for today compares the kept day's midnight with the day that
 * should be shown and prepares anew when they differ. The timelapse minutes and the theme are then
 * derived from that day's times.
 */
#include "tessarin/screens/onboarding_v9/day/onboarding_prayer_day_v9.h"

#include <cstdio>

#include "core/civil.h"
#include "platform/shared_preferences.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/screens/onboarding_v9/onboarding_v9_london_times.h"
#include "tessarin/utils/day_key_helper.h"

namespace tessarin {

namespace {

std::optional<OnboardingPrayerDayV9>& kept() {
  static std::optional<OnboardingPrayerDayV9> day;
  return day;
}

std::string trimmed(std::string s) {
  const auto b = s.find_first_not_of(" \t\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\n") - b + 1);
}

int minuteOf(const core::DateTime& t) { return t.hour() * 60 + t.minute(); }
int64_t dayNumber(const core::DateTime& t) { return core::civil::daysFromCivil(t.year(), t.month(), t.day()); }
// Counts from the midnight of the first argument's date; its clock time plays no part. From a Fajr
// on the 2nd to an Isha at 00:20 on the 3rd gives 1440 + 20 = 1460. Using dates and clock fields
// keeps a clock change from shifting the result.
int minuteSince(const core::DateTime& a, const core::DateTime& b) {
  return int(dayNumber(b) - dayNumber(a)) * 1440 + minuteOf(b);
}

// The day the pages show: the prayer day at the user's place (from tomorrow's Fajr begun before
// midnight, tomorrow), else the calendar's (London's sample).
core::DateTime shownDay(platform::SharedPreferences& prefs, const PrayerTimeManager& manager) {
  if (!prefs.getDouble("latitude") || !prefs.getDouble("longitude")) return localMidnightOf(core::DateTime::now().toLocal());
  return manager.getCurrentPrayerDayForTrackerManager();
}

std::string oneDecimal(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

}  // namespace

OnboardingPrayerDayV9 OnboardingPrayerDayV9::london(const PrayerTimeManager& manager) {
  const core::DateTime now = core::DateTime::now().toLocal();
  // The day after by the calendar: 24 hours on from a night with a clock change is the day
  // after that, or today again.
  auto times = onboardingV9LondonTimes(now, manager.params());
  auto next = onboardingV9LondonTimes(addCalendarDays(now, 1), manager.params());
  OnboardingPrayerDayV9 day("London", std::move(times), next.fajr(), true);
  day.day = localMidnightOf(now);
  return day;
}

OnboardingPrayerDayV9 OnboardingPrayerDayV9::prepare(platform::SharedPreferences& prefs, const PrayerTimeManager& manager) {
  const auto lat = prefs.getDouble("latitude"), lng = prefs.getDouble("longitude");
  if (!lat || !lng) {
    kept().emplace(london(manager));
    return *kept();
  }
  const auto stored = prefs.getString("cityName");
  std::string city;
  if (stored) {
    city = *stored;
    // Removes each occurrence of the nine-character marker. "London - default" leaves a trailing
    // space, which the trimming then takes off.
    for (size_t at; (at = city.find("- default")) != std::string::npos;) city.erase(at, 9);
    city = trimmed(std::move(city));
  } else {
    city = oneDecimal(*lat) + ", " + oneDecimal(*lng);
  }
  // Asked of the stored text, because the label has already lost its marker.
  const bool isDefault = stored && stored->find("- default") != std::string::npos;
  // The prayer day's list, as the prayers screen shows it beside its current prayer.
  const DaySchedule schedule = manager.daySchedule();
  // Usually 0, but 1 once tomorrow's Fajr has begun before midnight. The following Fajr is then
  // two calendar days from now, not one.
  const int64_t ahead = calendarDaysUntil(schedule.at(), schedule.prayerDay());
  auto next = manager.getPrayerTimes(core::Duration::days(ahead + 1));  // whole days: the manager's calendar days
  kept().emplace(std::move(city), schedule.prayerDayTimes(), next.fajr(), isDefault);
  // forToday compares this field with the day to show; left at its default, the kept day would not
  // be recognised.
  kept()->day = schedule.prayerDay();
  return *kept();
}

OnboardingPrayerDayV9 OnboardingPrayerDayV9::forToday(platform::SharedPreferences& prefs, const PrayerTimeManager& manager) {
  if (const auto& day = kept()) {
    if (day->day == shownDay(prefs, manager)) return *day;
  }
  return prepare(prefs, manager);
}

TimelapseDay OnboardingPrayerDayV9::timelapseDay() const {
  const core::DateTime& fajr = times.fajr();
  TimelapseDay day;
  day.date = core::DateTime::utc(fajr.year(), fajr.month(), fajr.day());
  const core::DateTime* marks[] = {&times.fajr(), &times.sunrise(), &times.dhuhr(), &times.asr(), &times.maghrib(), &times.isha()};
  // The marks are listed in the order of TimelapsePrayer, which indexes the minutes.
  for (size_t i = 0; i < kTimelapsePrayerCount; ++i) day.minutes[i] = minuteSince(fajr, *marks[i]);
  day.nextFajr = lengthMinutes();
  return day;
}

int OnboardingPrayerDayV9::lengthMinutes() const { return minuteOf(nextFajr) + 1440; }

TimelapseTheme OnboardingPrayerDayV9::themeAt(const core::DateTime& t) const {
  // Fajr has to be asked first: its time lies before sunrise, so the next test would call it
  // night. The moments of sunrise and Maghrib themselves count as day.
  if (currentAt(t) == mirvex::Prayer::fajr) return TimelapseTheme::fajr;
  if (t.isAfter(times.maghrib()) || t.isBefore(times.sunrise())) return TimelapseTheme::night;
  return TimelapseTheme::day;
}

void OnboardingPrayerDayV9::resetForTesting() { kept().reset(); }

}  // namespace tessarin
