#include "ios/Shared/Style/day_helpers.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "ios/Shared/prayer_time_manager.h"
#include "platform/intl.h"

namespace ios {

core::DateTime startOfTomorrow(const core::DateTime& date) { return startOfDay(addingDays(startOfDay(date), 1)); }
core::DateTime startOfYesterday(const core::DateTime& date) { return startOfDay(addingDays(startOfDay(date), -1)); }
core::DateTime startOfDayAfter(const core::DateTime& date) {
  // The next local midnight. The day that holds date + 86,400 s is today itself in the first
  // hour of a 25-hour day, and its start lies behind: a timeline would ask to reload at once,
  // again and again, until 01:00.
  return startOfTomorrow(date);
}

std::string timeFormatPattern(std::string_view locale) {
  try {
    const auto pattern = platform::DateFormat::skeleton("j", locale).resolvedPattern();
    if (pattern.empty() || pattern.find('a') != std::string::npos) return "h:mm";
    return "HH:mm";
  } catch (const std::exception&) {
    return "h:mm";
  }
}

std::string formatTimeOfDay(const core::DateTime& date, std::string_view locale) {
  try {
    auto format = platform::DateFormat::pattern(timeFormatPattern(locale), locale);
    format.withAmPm("", "");
    return format.format(date.toLocal());
  } catch (const std::exception&) {
    return {};
  }
}

namespace {
constexpr std::array kThemes = {PrayerPageTheme::automatic, PrayerPageTheme::day, PrayerPageTheme::night};
}

std::span<const PrayerPageTheme> allPrayerPageThemes() { return kThemes; }
std::optional<PrayerPageTheme> prayerPageThemeFromRawValue(int64_t raw) {
  if (raw < 0 || raw > 2) return std::nullopt;
  return kThemes[size_t(raw)];
}

PrayerPageTheme PrayerPageThemeHelper::prayerPageTheme() const {
  if (code == 2) return PrayerPageTheme::night;
  if (code == 1) return PrayerPageTheme::day;
  return PrayerPageTheme::automatic;
}

bool PrayerPageThemeHelper::isNight() const {
  if (code == 1) return false;
  if (code == 2) return true;
  std::string lower = currentPrayer;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return lower == "maghrib" || lower == "isha" || lower == "fajr";
}

}  // namespace ios
