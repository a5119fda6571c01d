// The texts that follow CLDR, compared with ICU's data: the Gregorian month names, the weekday
// initials and the short name of Palestine.

#include <gtest/gtest.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/putil.h>
#include <unicode/ures.h>
#include <unicode/ustring.h>
#include <unicode/uversion.h>

#include <memory>
#include <string>
#include <vector>

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "ui/foundation/locale.h"

namespace {

using tessarin::AppLocalizations;

std::string utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// ICU's weekday array has eight slots and leaves the first unused, so the weekday loop starts at
// 1: Sunday is 1, Saturday is 7, and seven initials come out. Months start at 0 with January. The
// array belongs to dfs, so its strings are copied into out before dfs is destroyed.
std::vector<std::string> symbols(const char* lang, bool months) {
  UErrorCode e = U_ZERO_ERROR;
  icu::DateFormatSymbols dfs(icu::Locale(lang), e);
  EXPECT_TRUE(U_SUCCESS(e));
  int32_t n = 0;
  const icu::UnicodeString* s =
      months ? dfs.getMonths(n, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE)
             : dfs.getWeekdays(n, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::NARROW);
  std::vector<std::string> out;
  for (int32_t i = months ? 0 : 1; i < n; ++i) out.push_back(utf8(s[i]));
  return out;
}

// ICU calls do nothing once e holds a failure, so one test after the three calls covers them all.
// A failure gives an empty string, which the caller sees as a mismatch with a non-empty catalogue
// name.
std::string shortRegion(const char* lang, const char* region) {
  UErrorCode e = U_ZERO_ERROR;
  // The version macro puts the ICU version of the headers into the package name, so the name
  // follows an ICU upgrade.
  UResourceBundle* b = ures_open("icudt" U_ICU_VERSION_SHORT "l-region", lang, &e);
  UResourceBundle* c = ures_getByKey(b, "Countries%short", nullptr, &e);
  int32_t len = 0;
  const UChar* s = ures_getStringByKey(c, region, &len, &e);
  // s points into the bundle's data, so the text is copied before the bundles are closed.
  std::string out = U_SUCCESS(e) ? utf8(icu::UnicodeString(s, len)) : std::string();
  ures_close(c);
  ures_close(b);
  return out;
}

class Cldr : public ::testing::TestWithParam<const char*> {};

TEST_P(Cldr, MonthsWeekdayInitialsAndRegionFollowIcu) {
  const char* lang = GetParam();
  // The shared pointer must outlive c, which only refers to the object it holds.
  std::shared_ptr<AppLocalizations> l10n = tessarin::lookupAppLocalizations(std::string_view(lang));
  const auto& c = *l10n;
  std::vector<std::string> months = {
      c.calendarGregorianJanuary(), c.calendarGregorianFebruary(), c.calendarGregorianMarch(),
      c.calendarGregorianApril(),   c.calendarGregorianMay(),      c.calendarGregorianJune(),
      c.calendarGregorianJuly(),    c.calendarGregorianAugust(),   c.calendarGregorianSeptember(),
      c.calendarGregorianOctober(), c.calendarGregorianNovember(), c.calendarGregorianDecember()};
  EXPECT_EQ(months, symbols(lang, true));
  // ICU counts from Sunday; the catalogue's week starts on Monday.
  std::vector<std::string> days = {c.sundayInitial(),   c.mondayInitial(), c.tuesdayInitial(),
                                   c.wednesdayInitial(), c.thursdayInitial(), c.fridayInitial(),
                                   c.saturdayInitial()};
  EXPECT_EQ(days, symbols(lang, false));
  EXPECT_EQ(c.countryNamePalestine(), shortRegion(lang, "PS"));
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, Cldr,
                         ::testing::Values("ar", "de", "en", "es", "fr", "it", "nl", "tr"));

}  // namespace
