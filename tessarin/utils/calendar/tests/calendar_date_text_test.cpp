// The calendar's date texts: the Hijri date under an offset and the digits of Arabic texts.

#include "tessarin/utils/calendar/calendar_date_text.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "core/errors.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/l10n/arabic_digits.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/localizations.h"

namespace tessarin {
namespace {

// Sets the digit choice for one scope. The choice is shared by the whole process, so without the
// restore it would carry over into the tests that run next.
class DigitSettingGuard {
 public:
  // before_ is initialized ahead of the constructor body, so it holds the choice in force before
  // `d` is applied.
  explicit DigitSettingGuard(ArabicDigits d) : before_(ArabicDigitSetting::current()) { ArabicDigitSetting::apply(d); }
  ~DigitSettingGuard() { ArabicDigitSetting::apply(before_); }

 private:
  ArabicDigits before_;
};

TEST(HijriFor, MovesByCalendarDaysOfTheOffset) {
  // 1 March 2026 with offset -1 is the Hijri date of 28 February 2026.
  EXPECT_EQ(hijriFor(core::DateTime::local(2026, 3, 1), -1), hijriFor(core::DateTime::local(2026, 2, 28)));
  // The opposite direction over the same month end: 28 February plus one day is 1 March, as 2026
  // is not a leap year.
  EXPECT_EQ(hijriFor(core::DateTime::local(2026, 2, 28), 1), hijriFor(core::DateTime::local(2026, 3, 1)));
  // 18 February 2026 is 1 Ramadan 1447 in the Umm al-Qura table.
  EXPECT_EQ(hijriFor(core::DateTime::local(2026, 2, 18, 23, 59)), (platform::HijriDate{1447, 9, 1}));
  // Counting on from 1 Ramadan on 18 February: 28 February is the 11th, 1 March the 12th and 3
  // March the 14th.
  EXPECT_EQ(hijriFor(core::DateTime::local(2026, 3, 3), 0), (platform::HijriDate{1447, 9, 14}));
}

TEST(HijriFor, FailsOutsideTheTable) {
  // hijriFor has no range check of its own; the error comes up from the table lookup.
  EXPECT_THROW(hijriFor(core::DateTime::local(1800, 1, 1)), core::ArgumentError);
}

// The cases cover both separators, a grouped number, letters that must survive, a code that merely
// begins with "ar", and an empty code.
TEST(LocalizeCalendarDigits, OnlyArabicLanguagesFollowTheSetting) {
  DigitSettingGuard guard(ArabicDigits::arabicIndic);
  struct Case {
    const char* code;
    const char* text;
    const char* expected;
  } cases[] = {
      {"ar", "14 رمضان 1447", "١٤ رمضان ١٤٤٧"},
      {"ar_SA", "1,447", "١٬٤٤٧"},
      {"ar-EG", "2 h", "٢ h"},
      {"arz", "14", "14"},
      {"en", "14 Ramadan 1447", "14 Ramadan 1447"},
      {"", "14", "14"},
  };
  for (const auto& c : cases) EXPECT_EQ(localizeCalendarDigitsForLanguage(c.code, c.text), c.expected) << c.code;
}

// The rewriting works in both directions: Arabic-Indic digits turn western, and text that is
// western already comes back unchanged.
TEST(LocalizeCalendarDigits, WesternSettingTurnsArabicIndicDigitsBack) {
  DigitSettingGuard guard(ArabicDigits::western);
  EXPECT_EQ(localizeCalendarDigitsForLanguage("ar", "١٤ / ١٥"), "14 / 15");
  EXPECT_EQ(localizeCalendarDigitsForLanguage("ar", "14 / 15"), "14 / 15");
}

TEST(LocalizeCalendarDigits, ReadsTheLanguageOfTheContextsCatalogue) {
  DigitSettingGuard guard(ArabicDigits::arabicIndic);
  for (auto [code, expected] : {std::pair{"ar", "١٥"}, std::pair{"de", "15"}}) {
    ui::WidgetTester t;
    std::string seen;
    t.pumpWidget(ui::Localizations(
        {.locale = ui::Locale(code),
         .delegates = {appLocalizationsDelegate()},
         .child = ui::Builder([&](ui::BuildContext& c) -> ui::WidgetPtr {
           // Runs while pumpWidget builds the tree, so `seen` is filled by the time it is
           // compared.
           seen = localizeCalendarDigits(c, "15");
           return ui::SizedBox({});
         })}));
    EXPECT_EQ(seen, expected) << code;
  }
}

// Loads a catalogue once per code. The static map shares ownership, so the returned reference
// stays valid across tests.
const AppLocalizations& catalogue(const char* code) {
  static std::map<std::string, std::shared_ptr<AppLocalizations>> loaded;
  auto& slot = loaded[code];
  if (!slot) slot = ArabicDigitLocalizations::load(ui::Locale(code));
  return *slot;
}

TEST(CalendarDateTexts, GregorianAndHijriTextsInTheirLanguages) {
  DigitSettingGuard guard(ArabicDigits::western);
  const core::DateTime march15 = core::DateTime::local(2026, 3, 15, 20);
  // In German and French the short date equals the full one, since the abbreviation expected for
  // March is the whole word; English and Spanish show a real difference.
  struct Case {
    const char* code;
    const char* date;
    const char* dayMonth;
    const char* monthYear;
    const char* shortDate;
  } cases[] = {
      {"en", "15 March 2026", "15 March", "March 2026", "15 Mar 2026"},
      {"de", "15. M\u00e4rz 2026", "15. M\u00e4rz", "M\u00e4rz 2026", "15. M\u00e4rz 2026"},
      {"es", "15 de marzo de 2026", "15 de marzo", "marzo de 2026", "15 mar 2026"},
      {"fr", "15 mars 2026", "15 mars", "mars 2026", "15 mars 2026"},
  };
  for (const auto& c : cases) {
    const auto& l = catalogue(c.code);
    EXPECT_EQ(gregorianDateText(l, march15), c.date) << c.code;
    EXPECT_EQ(gregorianDayMonthText(l, march15), c.dayMonth) << c.code;
    EXPECT_EQ(gregorianMonthYearText(l, march15), c.monthYear) << c.code;
    EXPECT_EQ(gregorianShortDateText(l, march15), c.shortDate) << c.code;
  }
  EXPECT_EQ(gregorianShortDayMonthText(catalogue("en"), march15), "15 Mar");

  const auto& en = catalogue("en");
  // 3 March 2026 is 14 Ramadan 1447.
  EXPECT_EQ(hijriDateText(en, core::DateTime::local(2026, 3, 3)), "14 Ramadan 1447");
  EXPECT_EQ(hijriDateText(en, core::DateTime::local(2026, 3, 3), 0, false), "14 Ramadan");
  // The offset moves 3 March to 4 March, hence the 15th instead of the 14th.
  EXPECT_EQ(hijriDateText(en, core::DateTime::local(2026, 3, 3), 1), "15 Ramadan 1447");
  EXPECT_EQ(hijriMonthYearText(en, 1447, 9), "Ramadan 1447");
  EXPECT_EQ(hijriMonthName(catalogue("es"), 9), "Ramad\u00e1n");
  EXPECT_EQ(hijriMonthName(catalogue("fr"), 11), "Dhou al-Qi\u2019da");
  EXPECT_EQ(hijriCalendarDateText(catalogue("de"), {1447, 9, 5}), "5. Ramadan 1447");
  // The fasting line ignores the offset.
  EXPECT_EQ(fastingHijriDateText(en, core::DateTime::local(2025, 3, 5)), "Ramadan 5, 1446 AH");
  // The same Hijri day as in English, but the German message puts the day first, which shows that
  // the order belongs to the catalogue.
  EXPECT_EQ(fastingHijriDateText(catalogue("de"), core::DateTime::local(2025, 3, 5)), "5. Ramadan 1446 n. H.");
  // 0 and 13 are the nearest values on either side of the valid range.
  for (int month : {0, 13}) {
    try {
      hijriMonthName(en, month);
      // Reached only if nothing was thrown; without it a missing check would pass unnoticed.
      FAIL() << month;
    } catch (const core::ArgumentError& e) {
      EXPECT_EQ(e.name(), "month");
    }
  }
}

TEST(CalendarDateTexts, ArabicNumbersFollowTheDigitSetting) {
  const auto& ar = catalogue("ar");
  {
    // The inner scope ends this guard before the western one starts, so each restores the choice
    // it found. `ar` is used under both, which shows that digits are chosen when a text is built
    // and not when the catalogue is loaded.
    DigitSettingGuard guard(ArabicDigits::arabicIndic);
    EXPECT_EQ(hijriCalendarDateText(ar, {1447, 9, 14}), "\u0661\u0664 \u0631\u0645\u0636\u0627\u0646 \u0661\u0664\u0664\u0667");
    // The grouping mark changes along with the digits, to U+066C; the year below has no mark at
    // all.
    EXPECT_EQ(localizedCalendarDecimal(ar, 1447), "\u0661\u066c\u0664\u0664\u0667");
    EXPECT_EQ(localizedCalendarYear(ar, 1447), "\u0661\u0664\u0664\u0667");
  }
  DigitSettingGuard guard(ArabicDigits::western);
  EXPECT_EQ(hijriCalendarDateText(ar, {1447, 9, 14}), "14 \u0631\u0645\u0636\u0627\u0646 1447");
  // The same number grouped as a decimal and ungrouped as a year.
  EXPECT_EQ(localizedCalendarDecimal(catalogue("en"), 1447), "1,447");
  EXPECT_EQ(localizedCalendarYear(catalogue("en"), 1447), "1447");
}

}  // namespace
}  // namespace tessarin
