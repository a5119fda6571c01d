/*
 * Turns a local date-time into the English text that is stored, and turns that text back into a
 * date when another language has to show it. Both directions share one month table and one clock
 * formatter, so the wording written here has to keep matching the pattern that reads it.
 */
#include "tessarin/components/settings/watch_sync_text.h"

#include <array>
#include <cstdio>
#include <regex>

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/calendar/calendar_date_text.h"

namespace tessarin {
namespace {

constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};

// 11 to 13 are tested first because their last digit would pick the wrong ending: 12 gives "12th",
// while 22 reaches the switch and gives "22nd".
std::string ordinalSuffix(int64_t day) {
  if (day % 100 >= 11 && day % 100 <= 13) return "th";
  switch (day % 10) {
    case 1:
      return "st";
    case 2:
      return "nd";
    case 3:
      return "rd";
    default:
      return "th";
  }
}

std::string clock(int64_t h, int64_t m, int64_t s) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(h), int(m), int(s));
  return buf;
}

}  // namespace

std::string storedWatchSyncText(const core::DateTime& t, bool includeTime) {
  // Months count from 1 and the table from 0, so April, month 4, reads kMonths[3].
  std::string out = std::to_string(t.day()) + ordinalSuffix(t.day()) + " " + kMonths[t.month() - 1] + " " +
                    std::to_string(t.year());
  if (includeTime) out += ", " + clock(t.hour(), t.minute(), t.second());
  return out;
}

std::string watchLastSyncText(const std::string& stored, const AppLocalizations& l10n) {
  if (l10n.localeName == "en") return stored;
  static const std::regex form(
      R"(^(\d{1,2})(?:st|nd|rd|th) ([A-Za-z]+) (\d{4})(?:, (\d{2}):(\d{2}):(\d{2}))?$)");
  std::smatch m;
  if (!std::regex_match(stored, m, form)) return stored;
  int month = 0;
  for (size_t i = 0; i < kMonths.size(); ++i) {
    if (m[2].str() == kMonths[i]) month = int(i) + 1;
  }
  // The pattern accepts any letters as a month, so "3rd Foo 2025" gets this far and is returned as
  // it came.
  if (month == 0) return stored;
  bool hasTime = m[4].matched;
  // Without a time these groups are empty, and std::stoi throws on an empty string.
  int64_t h = hasTime ? std::stoi(m[4].str()) : 0, mi = hasTime ? std::stoi(m[5].str()) : 0,
          s = hasTime ? std::stoi(m[6].str()) : 0;
  auto date = core::DateTime::local(std::stoi(m[3].str()), month, std::stoi(m[1].str()), h, mi, s);
  std::string out = gregorianDateText(l10n, date);
  if (hasTime) out += ", " + localizeCalendarDigitsForLanguage(l10n.localeName, clock(h, mi, s));
  return out;
}

}  // namespace tessarin
