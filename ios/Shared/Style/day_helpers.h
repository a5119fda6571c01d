#pragma once
// The widgets' small helpers of days and themes: the start of the next and the previous
// calendar day (device zone), the next local midnight, the time of day without a day-period
// mark in a locale's own hour cycle, and the day or night look of the prayer page.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/date_time.h"

namespace ios {

core::DateTime startOfTomorrow(const core::DateTime& date);
core::DateTime startOfYesterday(const core::DateTime& date);
// The next local midnight: the start of the calendar day after date's (the timelines' reload
// at midnight).
core::DateTime startOfDayAfter(const core::DateTime& date);

// "h:mm" when the locale's preferred hour pattern ("j") has a day period (or none is known),
// else "HH:mm"; empty AM and PM symbols. The locale is an ICU identifier.
std::string formatTimeOfDay(const core::DateTime& date, std::string_view locale);
std::string timeFormatPattern(std::string_view locale);

enum class PrayerPageTheme { automatic = 0, day = 1, night = 2 };
std::span<const PrayerPageTheme> allPrayerPageThemes();
std::optional<PrayerPageTheme> prayerPageThemeFromRawValue(int64_t raw);

class PrayerPageThemeHelper {
 public:
  PrayerPageThemeHelper(int64_t code, std::string currentPrayer)
      : code(code), currentPrayer(std::move(currentPrayer)) {}
  int64_t code;
  std::string currentPrayer;

  PrayerPageTheme prayerPageTheme() const;
  // Day for code 1, night for code 2; otherwise night from Maghrib to the end of Fajr.
  bool isNight() const;
};

}  // namespace ios
