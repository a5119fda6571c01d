/*
 * Builds a date text in two steps: numbers become digit-localized strings and months become names,
 * then a message of the AppLocalizations catalogue joins them, which keeps word order and joiners
 * out of this code. hijriFor supplies the Hijri fields when a text starts from a Gregorian day.
 * The functions taking a BuildContext find the catalogue through calendarTexts and hand over to
 * their namesakes. Between calls only a per-thread cache of number formatters is kept; the Arabic
 * digit setting is read anew for each text.
 */
#include "tessarin/utils/calendar/calendar_date_text.h"

#include <map>
#include <memory>

#include "core/errors.h"
#include "tessarin/l10n/arabic_digits.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/day_key_helper.h"

namespace tessarin {

namespace {

// Has to run before the month switches below: their default branch stands for month 12, so an
// unchecked 0 or 13 would come out as the name of the last month.
void checkMonth(int month) {
  if (month < 1 || month > 12) throw core::ArgumentError("Not in inclusive range 1..12", "month", std::to_string(month));
}

std::string localizedHijriMonth(const AppLocalizations& l, int month) {
  checkMonth(month);
  switch (month) {
    case 1: return l.calendarHijriMuharram();
    case 2: return l.calendarHijriSafar();
    case 3: return l.calendarHijriRabiAlAwwal();
    case 4: return l.calendarHijriRabiAlThani();
    case 5: return l.calendarHijriJumadaAlAwwal();
    case 6: return l.calendarHijriJumadaAlThani();
    case 7: return l.calendarHijriRajab();
    case 8: return l.calendarHijriShaban();
    case 9: return l.calendarHijriRamadan();
    case 10: return l.calendarHijriShawwal();
    case 11: return l.calendarHijriDhuAlQidah();
    default: return l.calendarHijriDhuAlHijjah();
  }
}

std::string localizedGregorianMonth(const AppLocalizations& l, int month) {
  checkMonth(month);
  switch (month) {
    case 1: return l.calendarGregorianJanuary();
    case 2: return l.calendarGregorianFebruary();
    case 3: return l.calendarGregorianMarch();
    case 4: return l.calendarGregorianApril();
    case 5: return l.calendarGregorianMay();
    case 6: return l.calendarGregorianJune();
    case 7: return l.calendarGregorianJuly();
    case 8: return l.calendarGregorianAugust();
    case 9: return l.calendarGregorianSeptember();
    case 10: return l.calendarGregorianOctober();
    case 11: return l.calendarGregorianNovember();
    default: return l.calendarGregorianDecember();
  }
}

std::string shortGregorianMonth(const AppLocalizations& l, const core::DateTime& date) {
  // Months count from 1 and the list from 0, so March (3) reads index 2. The names come from the
  // platform's locale data, while the full names come from the catalogue.
  return platform::abbreviatedMonthNames(l.localeName)[size_t(date.month() - 1)];
}

// The month grid formats a number per cell: one formatter per locale, made once.
const platform::NumberFormat& decimalFormat(const std::string& locale) {
  // One map per thread, so no lock is needed. Entries are never erased, so a returned reference
  // holds for as long as the thread lives.
  thread_local std::map<std::string, std::unique_ptr<platform::NumberFormat>, std::less<>> cache;
  auto it = cache.find(locale);
  if (it == cache.end()) {
    it = cache.emplace(locale, std::make_unique<platform::NumberFormat>(platform::NumberFormat::decimal(locale))).first;
  }
  return *it->second;
}

}  // namespace

platform::HijriDate hijriFor(const core::DateTime& date, int64_t hijriOffset) {
  // Converted to local time first, so the calendar day is the local one, and only then moved. 1
  // March 2026 with offset -1 becomes 28 February, whose year, month and day go to the table; the
  // time of day plays no part.
  core::DateTime day = addCalendarDays(date.toLocal(), hijriOffset);
  return platform::UmmAlQura::fromGregorian(day.year(), day.month(), day.day());
}

std::string localizeCalendarDigitsForLanguage(std::string_view languageCode, std::string_view text) {
  // With no separator find_first_of gives npos and substr keeps the whole code. "ar_SA" and
  // "ar-EG" both yield "ar"; "arz" stays "arz" and fails the exact comparison below, as does an
  // empty code.
  std::string_view language = languageCode.substr(0, languageCode.find_first_of("_-"));
  if (language != "ar") return std::string(text);
  // The setting is looked up on each call, so a changed choice shows the next time a text is
  // built.
  return ArabicDigitSetting::current().localize(text);
}

const AppLocalizations& calendarTexts(ui::BuildContext& context) {
  auto* l10n = AppLocalizations::of(context);
  if (l10n == nullptr) throw core::StateError("The calendar's texts need a text catalogue above this view");
  return *l10n;
}

std::string localizeCalendarDigits(ui::BuildContext& context, std::string_view text) {
  return localizeCalendarDigitsForLanguage(calendarTexts(context).localeName, text);
}

std::string localizedCalendarDecimal(const AppLocalizations& l, int64_t value) {
  // Formats first and swaps digits second: 1447 becomes "1,447" in English and is left so, while
  // in Arabic the result is then rewritten to the chosen digits. Since the digit choice is applied
  // after the cached formatter, the cache needs no entry per setting.
  return localizeCalendarDigitsForLanguage(l.localeName, decimalFormat(l.localeName).format(value));
}

std::string localizedCalendarYear(const AppLocalizations& l, int64_t year) {
  // A year is written without grouping in every app language.
  return localizeCalendarDigitsForLanguage(l.localeName, std::to_string(year));
}

std::string hijriMonthName(const AppLocalizations& l, int month) { return localizedHijriMonth(l, month); }

std::string gregorianMonthName(const AppLocalizations& l, const core::DateTime& date) {
  return localizedGregorianMonth(l, date.month());
}

std::string hijriCalendarDateText(const AppLocalizations& l, const platform::HijriDate& date, bool withYear) {
  // The month is looked up before withYear is considered, so a month outside 1..12 throws in both
  // forms.
  std::string day = localizedCalendarDecimal(l, date.day), month = localizedHijriMonth(l, date.month);
  if (!withYear) return l.calendarHijriDayMonth(day, month);
  return l.calendarHijriDate(day, month, localizedCalendarYear(l, date.year));
}

std::string hijriDateText(const AppLocalizations& l, const core::DateTime& date, int64_t hijriOffset, bool withYear) {
  return hijriCalendarDateText(l, hijriFor(date, hijriOffset), withYear);
}

std::string hijriMonthYearText(const AppLocalizations& l, int hijriYear, int hijriMonth) {
  // The parameters come as year, month but the message takes month, year. Both parameters are
  // ints, so a caller that swaps them still compiles; 1447 passed as the month is then stopped by
  // checkMonth.
  return l.calendarHijriMonthYear(localizedHijriMonth(l, hijriMonth), localizedCalendarYear(l, hijriYear));
}

std::string gregorianDayMonthText(const AppLocalizations& l, const core::DateTime& date) {
  return l.calendarGregorianDayMonth(localizedCalendarDecimal(l, date.day()), localizedGregorianMonth(l, date.month()));
}

// Uses the date's fields as they stand, with no toLocal() as in hijriFor. The same holds for the
// other Gregorian texts.
std::string gregorianDateText(const AppLocalizations& l, const core::DateTime& date) {
  return l.calendarGregorianDate(localizedCalendarDecimal(l, date.day()), localizedGregorianMonth(l, date.month()),
                                 localizedCalendarYear(l, date.year()));
}

std::string gregorianMonthYearText(const AppLocalizations& l, const core::DateTime& date) {
  return l.calendarGregorianMonthYear(localizedGregorianMonth(l, date.month()), localizedCalendarYear(l, date.year()));
}

std::string gregorianShortDayMonthText(const AppLocalizations& l, const core::DateTime& date) {
  // The short texts have messages of their own, as a language may join them differently: Spanish
  // writes "15 de marzo" in full but "15 mar 2026" in short.
  return l.calendarGregorianShortDayMonth(localizedCalendarDecimal(l, date.day()), shortGregorianMonth(l, date));
}

std::string gregorianShortDateText(const AppLocalizations& l, const core::DateTime& date) {
  return l.calendarGregorianShortDate(localizedCalendarDecimal(l, date.day()), shortGregorianMonth(l, date),
                                      localizedCalendarYear(l, date.year()));
}

std::string fastingHijriDateText(const AppLocalizations& l, const core::DateTime& date) {
  // The offset is a literal 0, so this text can differ from hijriDateText for the same day when
  // the user has an offset.
  platform::HijriDate h = hijriFor(date, 0);
  // This message takes the month before the day, the reverse of calendarHijriDate. All three
  // arguments are strings, so a wrong order would compile and show up only in the text.
  return l.fastingHijriDate(localizedHijriMonth(l, h.month), localizedCalendarDecimal(l, h.day),
                            localizedCalendarYear(l, h.year));
}

// The view-context forms.
std::string localizedCalendarDecimal(ui::BuildContext& c, int64_t value) {
  // calendarTexts returns an AppLocalizations, so this picks the catalogue overload and does not
  // call itself. The same holds for the forms below, and each of them throws core::StateError when
  // the context has no catalogue.
  return localizedCalendarDecimal(calendarTexts(c), value);
}
std::string localizedCalendarYear(ui::BuildContext& c, int64_t year) { return localizedCalendarYear(calendarTexts(c), year); }
std::string hijriMonthName(ui::BuildContext& c, int month) { return hijriMonthName(calendarTexts(c), month); }
std::string gregorianMonthName(ui::BuildContext& c, const core::DateTime& date) {
  return gregorianMonthName(calendarTexts(c), date);
}
std::string hijriCalendarDateText(ui::BuildContext& c, const platform::HijriDate& date, bool withYear) {
  return hijriCalendarDateText(calendarTexts(c), date, withYear);
}
std::string hijriDateText(ui::BuildContext& c, const core::DateTime& date, int64_t hijriOffset, bool withYear) {
  // The defaults for the offset and the year are declared in the header, once per overload, and
  // must be kept equal there.
  return hijriDateText(calendarTexts(c), date, hijriOffset, withYear);
}
std::string hijriMonthYearText(ui::BuildContext& c, int hijriYear, int hijriMonth) {
  return hijriMonthYearText(calendarTexts(c), hijriYear, hijriMonth);
}
std::string gregorianDayMonthText(ui::BuildContext& c, const core::DateTime& date) {
  return gregorianDayMonthText(calendarTexts(c), date);
}
std::string gregorianDateText(ui::BuildContext& c, const core::DateTime& date) {
  return gregorianDateText(calendarTexts(c), date);
}
std::string gregorianMonthYearText(ui::BuildContext& c, const core::DateTime& date) {
  return gregorianMonthYearText(calendarTexts(c), date);
}
std::string gregorianShortDayMonthText(ui::BuildContext& c, const core::DateTime& date) {
  return gregorianShortDayMonthText(calendarTexts(c), date);
}
std::string gregorianShortDateText(ui::BuildContext& c, const core::DateTime& date) {
  return gregorianShortDateText(calendarTexts(c), date);
}
std::string fastingHijriDateText(ui::BuildContext& c, const core::DateTime& date) {
  return fastingHijriDateText(calendarTexts(c), date);
}

}  // namespace tessarin
