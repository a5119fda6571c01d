#pragma once
// The calendar's date texts: the Hijri date of a Gregorian day under the user's Hijri offset,
// the month names of both calendars, day, month and year texts in the order and with the joiners
// of each language, and the digits of a text in the numbering system an Arabic reader chose.
// Stateless; the view-context forms read the catalogue of the context (which must be there),
// the others take it.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "platform/intl.h"

namespace ui {
class BuildContext;
}

namespace tessarin {

class AppLocalizations;

// The Umm al-Qura date of the date's own calendar day moved by `hijriOffset` calendar days (a
// clock change on the way never moves the result). Fails with core::ArgumentError outside the
// table's years.
platform::HijriDate hijriFor(const core::DateTime& date, int64_t hijriOffset = 0);

// For a language code whose language part (before the first "_" or "-") is exactly "ar": the
// text with every number rewritten in ArabicDigitSetting's digits; any other language: the text.
std::string localizeCalendarDigitsForLanguage(std::string_view languageCode, std::string_view text);

// The same for the language of the context's text catalogue (which must be there).
std::string localizeCalendarDigits(ui::BuildContext& context, std::string_view text);

// The catalogue of the context; core::StateError when there is none.
const AppLocalizations& calendarTexts(ui::BuildContext& context);

// The locale's grouped decimal ("1,447"), digits localized.
std::string localizedCalendarDecimal(const AppLocalizations& l10n, int64_t value);
std::string localizedCalendarDecimal(ui::BuildContext& context, int64_t value);
// The year as the locale writes a year ("2026", never grouped), digits localized.
std::string localizedCalendarYear(const AppLocalizations& l10n, int64_t year);
std::string localizedCalendarYear(ui::BuildContext& context, int64_t year);

// Month names; a month outside 1..12 is core::ArgumentError naming "month".
std::string hijriMonthName(const AppLocalizations& l10n, int month);
std::string hijriMonthName(ui::BuildContext& context, int month);
std::string gregorianMonthName(const AppLocalizations& l10n, const core::DateTime& date);
std::string gregorianMonthName(ui::BuildContext& context, const core::DateTime& date);

// "14 Ramadan 1447" (or "14 Ramadan" without the year) of a Hijri date.
std::string hijriCalendarDateText(const AppLocalizations& l10n, const platform::HijriDate& date, bool withYear = true);
std::string hijriCalendarDateText(ui::BuildContext& context, const platform::HijriDate& date, bool withYear = true);
// The same of a Gregorian day under the offset.
std::string hijriDateText(const AppLocalizations& l10n, const core::DateTime& date, int64_t hijriOffset = 0,
                          bool withYear = true);
std::string hijriDateText(ui::BuildContext& context, const core::DateTime& date, int64_t hijriOffset = 0,
                          bool withYear = true);
// "Ramadan 1447".
std::string hijriMonthYearText(const AppLocalizations& l10n, int hijriYear, int hijriMonth);
std::string hijriMonthYearText(ui::BuildContext& context, int hijriYear, int hijriMonth);

// Gregorian texts of the date's own fields: "9 March", "9 March 2026", "March 2026", and with
// the locale's abbreviated month ("9 Mar", "9 Mar 2026").
std::string gregorianDayMonthText(const AppLocalizations& l10n, const core::DateTime& date);
std::string gregorianDayMonthText(ui::BuildContext& context, const core::DateTime& date);
std::string gregorianDateText(const AppLocalizations& l10n, const core::DateTime& date);
std::string gregorianDateText(ui::BuildContext& context, const core::DateTime& date);
std::string gregorianMonthYearText(const AppLocalizations& l10n, const core::DateTime& date);
std::string gregorianMonthYearText(ui::BuildContext& context, const core::DateTime& date);
std::string gregorianShortDayMonthText(const AppLocalizations& l10n, const core::DateTime& date);
std::string gregorianShortDayMonthText(ui::BuildContext& context, const core::DateTime& date);
std::string gregorianShortDateText(const AppLocalizations& l10n, const core::DateTime& date);
std::string gregorianShortDateText(ui::BuildContext& context, const core::DateTime& date);

// "Ramadan 5, 1446 AH": the converter's Hijri date of the date itself, with no Hijri offset.
std::string fastingHijriDateText(const AppLocalizations& l10n, const core::DateTime& date);
std::string fastingHijriDateText(ui::BuildContext& context, const core::DateTime& date);

}  // namespace tessarin
