// The Hijri date picker and the typed date entry: the Hijri pair and its underline, the entry
// format, hint, filters and strict reading, and both dialogs driven through the tester.

#include <gtest/gtest.h>

#include <map>

#include "platform/testing/device_zone.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/components/calendar_picker/hijri_date_picker_dialog.h"
#include "tessarin/components/calendar_picker/manual_date_input_dialog.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/l10n/arabic_digits.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "ui/controls/app.h"
#include "ui/controls/controls.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using core::DateTime;

const AppLocalizations& catalogue(const char* code) {
  static std::map<std::string, std::shared_ptr<AppLocalizations>> loaded;
  auto& slot = loaded[code];
  if (!slot) slot = ArabicDigitLocalizations::load(ui::Locale(code));
  return *slot;
}

using DeviceZone = platform::testing::ScopedDeviceZone;

std::string joined(const std::vector<HijriDateSpanText>& pieces) {
  std::string s;
  for (const auto& p : pieces) s += p.text;
  return s;
}

TEST(HijriDateSpans, PairsAcrossMonthsYearsAndTheUnderline) {
  DeviceZone zone("UTC");
  const auto& en = catalogue("en");
  auto texts = [&](const HijriDayPair& p) {
    return hijriDateSpanTexts(en, p.monthsDiffer, p.yearsDiffer, p.hijri, p.next, p.isToday, p.showMaghribOffset);
  };
  const DateTime noon = DateTime::local(2026, 2, 17, 12);
  // 17 February 2026 is 29 Sha'ban: two dates, the first without its year.
  auto pieces = texts(HijriDayPair::of(DateTime::local(2026, 2, 17), noon, 0, false));
  EXPECT_EQ(joined(pieces), "29 Sha'ban / 1 Ramadan 1447");
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_TRUE(pieces[0].underlined);
  EXPECT_FALSE(pieces[2].underlined);
  // From Maghrib the next date is the one current now.
  pieces = texts(HijriDayPair::of(DateTime::local(2026, 2, 17), noon, 0, true));
  EXPECT_FALSE(pieces[0].underlined);
  EXPECT_TRUE(pieces[2].underlined);
  // Another day: nothing underlined, whatever the time; within one month five pieces.
  pieces = texts(HijriDayPair::of(DateTime::local(2026, 3, 3), noon, 0, true));
  EXPECT_EQ(pieces, (std::vector<HijriDateSpanText>{{"14", false}, {"/", false}, {"15", false}, {" Ramadan", false},
                                                    {" 1447", false}}));
  // The offset moves the pair a Hijri day on.
  EXPECT_EQ(joined(texts(HijriDayPair::of(DateTime::local(2026, 3, 3), noon, 1, false))), "15/16 Ramadan 1447");
  // Across the Hijri new year both dates carry their years.
  auto g = platform::UmmAlQura::toGregorian(1447, 12, platform::UmmAlQura::daysInMonth(1447, 12));
  EXPECT_EQ(joined(texts(HijriDayPair::of(DateTime::local(g.year, g.month, g.day), noon, 0, false))),
            std::to_string(platform::UmmAlQura::daysInMonth(1447, 12)) + " Dhu al-Hijjah 1447 / 1 Muharram 1448");

  EXPECT_EQ(hijriPickerDayText(DateTime::local(2026, 2, 17), "en"), "Tuesday, 17 Feb");
  EXPECT_EQ(hijriPickerDayText(DateTime::local(2026, 2, 17), "de"), "Di., 17. Feb.");
}

TEST(ManualDateInput, FormatHintAndFilters) {
  const auto& en = catalogue("en");
  auto us = manualDateInputFormat("en");
  EXPECT_EQ(us.resolvedPattern(), "M/d/y");
  EXPECT_EQ(manualDateInputHint(us, en), "mm/dd/yyyy");
  EXPECT_EQ(manualDateInputHint(manualDateInputFormat("fr"), catalogue("fr")), "jj/mm/aaaa");
  EXPECT_EQ(manualDateInputHint(manualDateInputFormat("de"), catalogue("de")), "tt.mm.jjjj");
  // Arabic: the marks of the locale's pattern gone, a left-to-right mark after each separator,
  // the whole isolated left to right.
  auto ar = manualDateInputFormat("ar");
  EXPECT_EQ(ar.resolvedPattern().find("\u200F"), std::string::npos);
  EXPECT_EQ(manualDateInputHint(ar, catalogue("ar")),
            "\u2066\u064a\u0648\u0645/\u200E\u0634\u0647\u0631/\u200E\u0633\u0646\u0629\u2069");

  auto filters = manualDateInputFormatters(us);
  auto typed = [&](const std::string& before, const std::string& after) {
    ui::TextEditingValue old{before, {}}, value{after, {}};
    for (const auto& f : filters) value = f->formatEditUpdate(old, value);
    return value.text;
  };
  EXPECT_EQ(typed("", "1a/ 2/2024"), "1/2/2024");
  EXPECT_EQ(typed("", "\u0661/\u0662/\u0662\u0660\u0662\u0664"), "\u0661/\u0662/\u0662\u0660\u0662\u0664");
  // At most the length of 12/28/2000: single-letter fields still take two-digit days and months.
  EXPECT_EQ(typed("", "12/28/20001"), "12/28/2000");
  EXPECT_EQ(typed("12/28/2000", "12/28/20001"), "12/28/2000");
  // A pattern with dots lets dots through, not slashes.
  auto deFilters = manualDateInputFormatters(manualDateInputFormat("de"));
  ui::TextEditingValue v{"1/2.3", {}};
  for (const auto& f : deFilters) v = f->formatEditUpdate({}, v);
  EXPECT_EQ(v.text, "12.3");
}

TEST(ManualDateInput, StrictReadingWithEitherDigits) {
  auto us = manualDateInputFormat("en");
  struct Case {
    const char* text;
    std::optional<DateTime> day;
  } cases[] = {
      {"2/29/2024", DateTime::local(2024, 2, 29)},
      {"  02/09/2024 ", DateTime::local(2024, 2, 9)},
      {"\u0662/\u0662\u0669/\u0662\u0660\u0662\u0664", DateTime::local(2024, 2, 29)},
      {"2/30/2024", std::nullopt},
      {"13/1/2024", std::nullopt},
      {"2/29", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseManualDateInput(us, c.text), c.day) << c.text;
  // The year as typed: below 1900 the dialog calls it a bad format.
  EXPECT_EQ(parseManualDateInput(us, "1/2/24"), DateTime::local(24, 1, 2));
}

// A page with a button that opens the picker and keeps its answer.
struct PickerHost {
  std::optional<std::optional<DateTime>> answer;
  std::shared_ptr<DateTimeManager> dates;

  ui::WidgetPtr app(const char* lang, HijriDatePickerDialog::Args args, bool manual = false) {
    // Fresh settings each time: a Hijri offset one test sets must not reach the next.
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    dates = std::make_shared<DateTimeManager>();
    return ui::ChangeNotifierProvider<DateTimeManager>::value(
        dates, ui::App({.home = ui::Builder([this, args, manual](ui::BuildContext& context) -> ui::WidgetPtr {
                          ui::BuildContext* page = &context;
                          return ui::Center({.child = ui::TextButton(
                                                 {.onPressed = [this, args, manual, page] {
                                                    runtime::unawaited(open(*page, args, manual));
                                                  },
                                                  .child = ui::Text("open")})});
                        }),
                        .locale = ui::Locale(lang),
                        .supportedLocales = {ui::Locale(lang)},
                        .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                        .debugShowCheckedModeBanner = false}));
  }
  runtime::Future<void> open(ui::BuildContext& context, HijriDatePickerDialog::Args args, bool manual) {
    if (manual) {
      answer = co_await showManualDateInputDialog(
          context, {.initialDate = args.initialDate, .firstDate = args.firstDate, .lastDate = args.lastDate});
    } else {
      answer = co_await showHijriDatePickerDialog(context, args);
    }
  }
};

class PickerTest : public ::testing::Test {
 protected:
  void SetUp() override { t.loop().setWallClock(DateTime::utc(2026, 2, 17, 12)); }
  DeviceZone zone{"UTC"};
  PickerHost host;
  ui::WidgetTester t;
  HijriDatePickerDialog::Args range{.initialDate = DateTime::local(2026, 2, 17),
                                    .firstDate = DateTime::local(2026, 1, 1),
                                    .lastDate = DateTime::local(2026, 12, 31)};
  void openPicker(bool manual = false, const char* lang = "en") {
    t.pumpWidget(host.app(lang, range, manual));
    t.tap(ui::find::text("open"));
    t.pumpAndSettle();
  }
};

TEST_F(PickerTest, ShowsThePairAndReturnsThePickedDay) {
  openPicker();
  EXPECT_TRUE(t.any(ui::find::text("29 Sha'ban / 1 Ramadan 1447")));
  EXPECT_TRUE(t.any(ui::find::text("Tuesday, 17 Feb")));
  // A day of the calendar is a button read as its number and full date.
  EXPECT_TRUE(t.any(ui::find::bySemanticsLabel("17, Tuesday, February 17, 2026")));
  ASSERT_TRUE(t.any(ui::find::bySemanticsLabel("Next month")));
  t.tap(ui::find::bySemanticsLabel("Next month"));
  t.pumpAndSettle();
  t.tap(ui::find::bySemanticsLabel("3, Tuesday, March 3, 2026"));
  t.pumpAndSettle();
  EXPECT_TRUE(t.any(ui::find::text("14/15 Ramadan 1447")));
  t.tap(ui::find::text("OK"));
  t.pumpAndSettle();
  ASSERT_TRUE(host.answer.has_value());
  EXPECT_EQ(*host.answer, DateTime::local(2026, 3, 3));
}

TEST_F(PickerTest, CancelAndTheOffsetRedraw) {
  openPicker();
  runtime::unawaited(host.dates->setHijriOffset(1));
  t.pumpAndSettle();
  EXPECT_TRUE(t.any(ui::find::text("1/2 Ramadan 1447")));
  t.tap(ui::find::text("Cancel"));
  t.pumpAndSettle();
  ASSERT_TRUE(host.answer.has_value());
  EXPECT_FALSE(host.answer->has_value());
}

TEST_F(PickerTest, AdjustAsksTheSettingsTabForItsSheet) {
  NavigationState::app().openSettingsOtherBottomSheet.setValue(false);
  openPicker();
  t.tap(ui::find::text("Adjust Hijri Date"));
  t.pumpAndSettle();
  ASSERT_TRUE(host.answer.has_value());
  EXPECT_FALSE(host.answer->has_value());
  EXPECT_TRUE(NavigationState::app().openSettingsOtherBottomSheet.value());
  NavigationState::app().openSettingsOtherBottomSheet.setValue(false);
}

TEST_F(PickerTest, ATypedDayGoesStraightBackToTheOpener) {
  openPicker();
  t.tap(ui::find::bySemanticsLabel("Manual Input"));
  t.pumpAndSettle();
  EXPECT_TRUE(t.any(ui::find::text("Select Date")));
  t.enterText(ui::find::byType<ui::TextField>(), "3/9/2026");
  t.pumpAndSettle();
  // The large date follows a valid typed day.
  EXPECT_TRUE(t.any(ui::find::text("Mon, Mar 9")));
  t.tap(ui::find::text("OK").last());
  t.pumpAndSettle();
  ASSERT_TRUE(host.answer.has_value());
  EXPECT_EQ(*host.answer, DateTime::local(2026, 3, 9));
  EXPECT_TRUE(t.openSheets().empty());
}

TEST_F(PickerTest, TypedErrorsAndTheCalendarView) {
  openPicker(true);
  auto field = ui::find::byType<ui::TextField>();
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"2/30/2026", "Invalid format."},
      {"1/2/24", "Invalid format."},
      {"12/31/2025", "Out of range."},
      {"1/1/2027", "Out of range."},
  };
  for (const auto& c : cases) {
    t.enterText(field, c.text);
    t.pumpAndSettle();
    // No error until OK, and the large date stays at the last valid day.
    EXPECT_FALSE(t.any(ui::find::text(c.error))) << c.text;
    EXPECT_TRUE(t.any(ui::find::text("Tue, Feb 17"))) << c.text;
    t.tap(ui::find::text("OK"));
    t.pumpAndSettle();
    EXPECT_TRUE(t.any(ui::find::text(c.error))) << c.text;
    EXPECT_FALSE(host.answer.has_value());
  }
  // The calendar view keeps the text and writes a picked day into it.
  t.tap(ui::find::bySemanticsLabel("Switch to Calendar"));
  t.pumpAndSettle();
  EXPECT_TRUE(t.any(ui::find::text("29 Sha'ban / 1 Ramadan 1447")));
  t.tap(ui::find::bySemanticsLabel("20, Friday, February 20, 2026"));
  t.pumpAndSettle();
  t.tap(ui::find::text("Manual Input"));
  t.pumpAndSettle();
  t.tap(ui::find::text("OK"));
  t.pumpAndSettle();
  ASSERT_TRUE(host.answer.has_value());
  EXPECT_EQ(*host.answer, DateTime::local(2026, 2, 20));
}

TEST(ManualDateInputRange, TheDayBeforeTheFirstIsOutAcrossAClockChange) {
  // 29 March 2026 has 23 hours in London: 86,400 seconds before the first date's midnight is
  // still 28 March.
  DeviceZone zone("Europe/London");
  PickerHost host;
  ui::WidgetTester t;
  t.loop().setWallClock(DateTime::utc(2026, 4, 2, 12));
  t.pumpWidget(host.app("en", {.initialDate = DateTime::local(2026, 4, 2),
                               .firstDate = DateTime::local(2026, 3, 30),
                               .lastDate = DateTime::local(2026, 4, 30)},
                        true));
  t.tap(ui::find::text("open"));
  t.pumpAndSettle();
  auto field = ui::find::byType<ui::TextField>();
  t.enterText(field, "3/29/2026");
  t.tap(ui::find::text("OK"));
  t.pumpAndSettle();
  EXPECT_TRUE(t.any(ui::find::text("Out of range.")));
  t.enterText(field, "3/30/2026");
  t.tap(ui::find::text("OK"));
  t.pumpAndSettle();
  ASSERT_TRUE(host.answer.has_value());
  EXPECT_EQ(*host.answer, DateTime::local(2026, 3, 30));
}

TEST(CalendarPickerArabic, DigitsAndDirection) {
  DeviceZone zone("UTC");
  ArabicDigitSetting::apply(ArabicDigits::arabicIndic);
  PickerHost host;
  ui::WidgetTester t;
  t.loop().setWallClock(DateTime::utc(2026, 2, 17, 12));
  t.pumpWidget(host.app("ar", {.initialDate = DateTime::local(2026, 2, 17),
                               .firstDate = DateTime::local(2026, 1, 1),
                               .lastDate = DateTime::local(2026, 12, 31)}));
  t.tap(ui::find::text("open"));
  t.pumpAndSettle();
  // ٢٩ شعبان / ١ رمضان ١٤٤٧
  EXPECT_TRUE(t.any(ui::find::text("\u0662\u0669 \u0634\u0639\u0628\u0627\u0646 / \u0661 \u0631\u0645\u0636\u0627\u0646 "
                                   "\u0661\u0664\u0664\u0667")));
  // Right to left: OK, the last button, stands left of Cancel (إلغاء).
  auto cancel = t.getRect(ui::find::text("\u0625\u0644\u063a\u0627\u0621"));
  EXPECT_GT(cancel.left, t.getRect(ui::find::byType<ui::TextButton>().last()).left);
  ArabicDigitSetting::apply(ArabicDigits::western);
}

}  // namespace
}  // namespace tessarin
