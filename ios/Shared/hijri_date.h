#pragma once
// The Hijri date the widgets and the fasting Live Activity show: the Umm al-Qura date of a
// moment with the user's day offset, in the device's zone, and its short text (the day and
// the month's name), which shows the next Hijri day once `shouldIncrementDay` says the moment
// is at or after Maghrib.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "ios/Shared/localized_strings.h"

namespace ios {

enum class HijriMonth {
  muharram,
  safar,
  rabi1,
  rabi2,
  jumada1,
  jumada2,
  rajab,
  shaban,
  ramadan,
  shawwal,
  dhulQadah,
  dhulHijjah
};

std::span<const HijriMonth> allHijriMonths();
std::string_view rawValue(HijriMonth month);                             // the English name: "Rabi' Al-Awwal"
std::optional<HijriMonth> hijriMonthFromRawValue(std::string_view raw);  // exactly the twelve names
int number(HijriMonth month);                                            // 1..12

struct HijriDateInfo {
  int64_t day = 1;
  HijriMonth month = HijriMonth::muharram;
  int64_t year = 1444;
  bool shouldIncrementDay = false;
  int64_t incrementedDay = 2;  // the Hijri day of the following civil day

  bool operator==(const HijriDateInfo&) const = default;
  // All five keys required with their JSON types; throws core::FormatError otherwise.
  static HijriDateInfo fromJson(const core::Json& json);
  core::Json toJson() const;
};

// The info of `date` moved by `offset` days in the device's calendar; day 1 of Muharram 1444
// when a day cannot be had (beyond the calendar's reach or the Umm al-Qura table).
HijriDateInfo makeHijriDateInfo(const core::DateTime& date, int64_t offset, bool shouldIncrementDay);
// The day number in the device's locale (its digits, no grouping), a blank, the month's name.
LocalizedText hijriDateText(const HijriDateInfo& info);

}  // namespace ios
