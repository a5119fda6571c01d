/*
 * Turns a moment into a Hijri date for display and carries it through JSON. makeHijriDateInfo
 * looks up two neighbouring civil days at once, so the record already holds the day number to show
 * after the change of day. hijriDateText later picks between the two from the record alone,
 * without another calendar lookup. The month's English name serves both as its JSON value and as
 * the key of its translation.
 */
#include "ios/Shared/hijri_date.h"

#include <array>

#include "core/errors.h"
#include "core/json.h"
#include "core/time_zone.h"
#include "ios/Shared/app_language.h"
#include "ios/Shared/json_values.h"
#include "ios/Shared/prayer_time_manager.h"
#include "platform/intl.h"

namespace ios {

namespace {

// Kept in the order of the enum and of kNames: rawValue indexes the names by enum value, and a
// calendar month m is found here at m - 1.
constexpr std::array<HijriMonth, 12> kMonths = {
    HijriMonth::muharram, HijriMonth::safar,   HijriMonth::rabi1,     HijriMonth::rabi2,
    HijriMonth::jumada1,  HijriMonth::jumada2, HijriMonth::rajab,     HijriMonth::shaban,
    HijriMonth::ramadan,  HijriMonth::shawwal, HijriMonth::dhulQadah, HijriMonth::dhulHijjah};
constexpr std::array<std::string_view, 12> kNames = {
    "Muharram", "Safar",    "Rabi' Al-Awwal", "Rabi' Al-Thani", "Jumada Al-Awwal", "Jumada Al-Thani",
    "Rajab",    "Sha'aban", "Ramadan",        "Shawwal",        "Dhu Al-Qi'dah",   "Dhu Al-Hijjah"};

platform::HijriDate hijriOf(const core::DateTime& t) {
  const auto f = core::ZonedDateTime(t, core::TimeZone::device()).fields();
  return platform::UmmAlQura::fromGregorian(f.year, f.month, f.day);
}

int64_t integerAt(const core::Json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end()) throw core::FormatError(std::string("key not found: ") + key);
  auto n = exactInteger(*it);
  if (!n) throw core::FormatError(std::string("not an integer: ") + key);
  return *n;
}

}  // namespace

std::span<const HijriMonth> allHijriMonths() { return kMonths; }
std::string_view rawValue(HijriMonth month) { return kNames[static_cast<size_t>(month)]; }
int number(HijriMonth month) { return static_cast<int>(month) + 1; }

std::optional<HijriMonth> hijriMonthFromRawValue(std::string_view raw) {
  for (auto m : kMonths) {
    if (rawValue(m) == raw) return m;
  }
  return std::nullopt;
}

HijriDateInfo HijriDateInfo::fromJson(const core::Json& json) {
  if (!json.is_object()) throw core::FormatError("a Hijri date is not an object");
  HijriDateInfo info;
  info.day = integerAt(json, "day");
  auto month = json.find("month");
  if (month == json.end() || !month->is_string()) throw core::FormatError("not a month: month");
  // Only an exact spelling matches, so changing a name in kNames makes records already written
  // with the old one fail to read.
  auto m = hijriMonthFromRawValue(month->get<std::string>());
  if (!m) throw core::FormatError("not a month: " + month->get<std::string>());
  info.month = *m;
  info.year = integerAt(json, "year");
  auto flag = json.find("shouldIncrementDay");
  if (flag == json.end() || !flag->is_boolean()) throw core::FormatError("not a boolean: shouldIncrementDay");
  info.shouldIncrementDay = flag->get<bool>();
  info.incrementedDay = integerAt(json, "incrementedDay");
  return info;
}

core::Json HijriDateInfo::toJson() const {
  return core::Json{{"day", day},
                    {"month", std::string(rawValue(month))},
                    {"year", year},
                    {"shouldIncrementDay", shouldIncrementDay},
                    {"incrementedDay", incrementedDay}};
}

HijriDateInfo makeHijriDateInfo(const core::DateTime& date, int64_t offset, bool shouldIncrementDay) {
  try {
    const auto shifted = addingDays(date, offset);
    // The following day goes through the calendar instead of adding 1 to the Hijri day, because a
    // month has 29 or 30 days: after day 29 comes either 30 or 1.
    const auto next = addingDays(shifted, 1);
    const auto h = hijriOf(shifted);
    const auto n = hijriOf(next);
    return HijriDateInfo{h.day, kMonths[size_t(h.month - 1)], h.year, shouldIncrementDay, n.day};
  } catch (const std::exception&) {
    return HijriDateInfo{};
  }
}

LocalizedText hijriDateText(const HijriDateInfo& info) {
  int64_t day = info.day;
  HijriMonth month = info.month;
  if (info.shouldIncrementDay) {
    day = info.incrementedDay;
    // A following day numbered 1 means that a new month has begun. number() is one above the
    // index, so it already points at the next month: Ramadan is 9 and kMonths[9] is Shawwal. For
    // Dhu Al-Hijjah, 12 % 12 = 0 wraps to Muharram.
    if (day == 1) month = kMonths[size_t(number(info.month)) % kMonths.size()];
  }
  const auto locale = currentLocaleIdentifier();
  // Only a locale whose numbering system is "arab" gets Arabic-Indic digits; every other one gets
  // Latin digits.
  const auto digits =
      platform::numberingSystemOf(locale) == "arab" ? platform::Digits::arabicIndic : platform::Digits::latin;
  std::string number;
  try {
    number = platform::NumberFormat::pattern("0", locale, digits).format(day);
  } catch (const std::exception&) {
    number = std::to_string(day);  // a device locale ICU does not know
  }
  return LocalizedText::verbatim(number + " ") + LocalizedText::key(std::string(rawValue(month)));
}

}  // namespace ios
