/*
 * Turns a local date into a Hijri one, then steps through months and picks the Shawwal season by
 * plain arithmetic on month and year.
 */
#include "tessarin/screens/activity_centre/activity_centre_months.h"

#include <string>

#include "core/civil.h"

namespace tessarin {

platform::HijriDate hijriToday(core::DateTime now, int64_t offsetDays) {
  // Calendar days, so a daylight-saving change never moves the date.
  core::DateTime local = now.toLocal();
  core::civil::Ymd day = core::civil::civilFromDays(core::civil::daysFromCivil(local.year(), local.month(), local.day()) + offsetDays);
  return platform::UmmAlQura::fromGregorian(day);
}

std::vector<HijriMonth> activityCentreMonths(const platform::HijriDate& today, int count) {
  std::vector<HijriMonth> out;
  int month = today.month, year = today.year;
  // A count of 0 or less gives an empty list.
  for (int i = 0; i < count; ++i) {
    out.emplace_back(month, year);
    if (--month == 0) {
      month = 12;
      --year;
    }
  }
  return out;
}

// Month 9 of 1447 gives 1446; month 10 of 1447 gives 1447.
int shawwalSeasonYear(const platform::HijriDate& today) { return today.month >= 10 ? today.year : today.year - 1; }

std::vector<SunnahFastingDay> currentShawwalOnly(const std::vector<SunnahFastingDay>& fasts, const platform::HijriDate& today) {
  // Records hold their year as text, so the season becomes text for an exact match.
  std::string season = std::to_string(shawwalSeasonYear(today));
  std::vector<SunnahFastingDay> out;
  for (const auto& f : fasts) {
    if (f.year == season) out.push_back(f);
  }
  return out;
}

}  // namespace tessarin
