// The calendar's date texts: the Hijri date under an offset and the digits of Arabic texts.

#include "tessarin/utils/calendar/calendar_date_text.h"

#include <gtest/gtest.h>

#include "tessarin/l10n/arabic_digits.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/localizations.h"

namespace tessarin {
namespace {

class DigitSettingGuard {
 public:
  explicit DigitSettingGuard(ArabicDigits d) : before_(ArabicDigitSetting::current()) { ArabicDigitSetting::apply(d); }
  ~DigitSettingGuard() { ArabicDigitSetting::apply(before_); }

 private:
  ArabicDigits before_;
};

TEST(HijriFor, MovesByCalendarDaysOfTheOffset) {
  // 1 March 2026 with offset -1 is the Hijri date of 28 February 2026.
  EXPECT_EQ(hijriFor(core::DateTime::local(2026, 3, 1), -1), hijriFor(core::DateTime::local(2026, 2, 28)));
  EXPECT_EQ(hijriFor(core::DateTime::local(2026, 2, 28), 1), hijriFor(core::DateTime::local(2026, 3, 1)));
  // 18 February 2026 is 1 Ramadan 1447 in the Umm al-Qura table.
  EXPECT_EQ(hijriFor(core::DateTime::local(2026, 2, 18, 23, 59)), (platform::HijriDate{1447, 9, 1}));
  EXPECT_EQ(hijriFor(core::DateTime::local(2026, 3, 3), 0), (platform::HijriDate{1447, 9, 14}));
}

TEST(HijriFor, FailsOutsideTheTable) {
  EXPECT_THROW(hijriFor(core::DateTime::local(1800, 1, 1)), core::ArgumentError);
}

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
           seen = localizeCalendarDigits(c, "15");
           return ui::SizedBox({});
         })}));
    EXPECT_EQ(seen, expected) << code;
  }
}

}  // namespace
}  // namespace tessarin
