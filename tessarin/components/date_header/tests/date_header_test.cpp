// The shared date header: the chip's words, arrows and taps, whole-word fitting, the ordinal suffix, and
// the Hijri line's texts in its callers' combinations.

#include "tessarin/components/date_header/date_header.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "platform/intl.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/utils/shown_city_name.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/localizations.h"

namespace tessarin {
namespace {

// The teens 11, 12 and 13 take "th" although they end in 1, 2 and 3, while 21, 22, 23 and 31 go
// back to the last digit.
TEST(TextFormatter, DayOfMonthSuffix) {
  std::pair<int, const char*> cases[] = {{1, "st"},  {2, "nd"},  {3, "rd"},  {4, "th"},  {11, "th"}, {12, "th"},
                                         {13, "th"}, {21, "st"}, {22, "nd"}, {23, "rd"}, {31, "st"}};
  for (auto [day, suffix] : cases) EXPECT_EQ(TextFormatter::getDayOfMonthSuffix(day), suffix) << day;
  // 0 and 32 lie just outside 1-31, so the loop pins both bounds.
  for (int bad : {0, 32}) {
    try {
      TextFormatter::getDayOfMonthSuffix(bad);
      // Reached when the call returns instead of throwing; an exception of another type would
      // escape the catch and fail the test too.
      ADD_FAILURE() << bad;
    } catch (const core::ArgumentError& e) {
      EXPECT_STREQ(e.what(), "Invalid day of month");
    }
  }
}

TEST(MosqueName, AndBecomesAmpersandOnlyAsAWord) {
  EXPECT_EQ(ampersandForAnd("Masjid and Islamic Centre"), "Masjid & Islamic Centre");
  EXPECT_EQ(ampersandForAnd("Andalus Centre"), "Andalus Centre");
  EXPECT_EQ(ampersandForAnd("Masjid AND Centre"), "Masjid AND Centre");
}

// The chip names the default location without its mark, as every view does.
TEST(ShownCityName, TheDefaultMarkIsNotShown) {
  // The mark goes even when it is repeated, outer spaces are trimmed, and a stored name that is
  // nothing but the mark gives an empty text.
  const std::pair<const char*, const char*> cases[] = {
      {"Makkah - default", "Makkah"}, {"London", "London"}, {"- default", ""}, {" Leeds - default - default ", "Leeds"}};
  for (const auto& [stored, shown] : cases) EXPECT_EQ(shownCityName(stored), shown) << stored;
}

TEST(WholeWordText, DropsWholeWords) {
  auto width = [](const std::string& s) { return double(s.size()); };  // one unit a character
  // The trimming does not depend on the width: with its outer spaces the text is 18 units and
  // would fit in 20, yet the bare 14 come back.
  EXPECT_EQ(WholeWordText::fit("  Masjid Al Noor  ", 20, width), "Masjid Al Noor");
  // "One Two Three" is 13 units and fits in 14; with " Four" it would be 18.
  EXPECT_EQ(WholeWordText::fit("One Two Three Four Five", 14, width), "One Two Three");
  // The first word is 15 units against a width of 5 and is still returned whole, because fit never
  // cuts inside a word; clipping is left to the widget.
  EXPECT_EQ(WholeWordText::fit("Extraordinarily Long", 5, width), "Extraordinarily");
}

TEST(ShouldHideMoonIndicator, Table) {
  using P = mirvex::Prayer;
  // For Fajr the follows flag decides: the indicator stays when the view follows the Fajr look,
  // night or not, and goes when it does not. Maghrib, Isha and no prayer hide it even with the
  // night theme off.
  struct Case {
    P prayer;
    bool night, follows, hidden;
  } cases[] = {{P::fajr, false, true, false}, {P::fajr, true, true, false}, {P::fajr, false, false, true},
               {P::sunrise, true, false, true}, {P::dhuhr, false, false, false}, {P::asr, true, true, true},
               {P::maghrib, false, true, true}, {P::isha, false, false, true}, {P::none, false, true, true}};
  for (const auto& c : cases)
    EXPECT_EQ(shouldHideMoonIndicator(c.prayer, c.night, c.follows), c.hidden) << int(c.prayer) << c.night << c.follows;
}

// Parts left out stay nullopt, which the defaulted comparison tells apart from an empty string, so
// an expected value also asserts that those parts are absent.
HijriDateInfo info(std::string primary, std::optional<std::string> tomorrow = std::nullopt,
                   std::optional<std::string> second = std::nullopt, std::optional<std::string> suffix = std::nullopt) {
  HijriDateInfo i;
  i.primary = std::move(primary);
  i.tomorrow = std::move(tomorrow);
  i.second = std::move(second);
  i.suffix = std::move(suffix);
  return i;
}

// Takes a Hijri date. The time is 16:00 local so that a Maghrib set two hours later still falls on
// the same Gregorian day.
core::DateTime gregorianOf(int y, int m, int d) {
  auto g = platform::UmmAlQura::toGregorian(y, m, d);
  return core::DateTime::local(g.year, g.month, g.day, 16, 0);
}

TEST(HijriDateInfo, PrayersScreenCombinations) {
  auto en = lookupAppLocalizations("en");
  int64_t today = AdditionalPrayersService::calendarStartIndex();
  HijriDateWidget screen({.pageIndex = today, .showYear = true, .showTomorrowIndicator = true, .showDayPair = true});
  // The base date and the clock are the same moment here, and the night and hide flags are passed
  // separately because the callers can combine them freely.
  auto at = [&](core::DateTime d, bool night, bool hide) {
    return screen.computeDateInfo({.baseDate = d, .islamicNight = night, .hideIndicator = hide, .now = d,
                                   .todayIndex = today},
                                  *en);
  };
  core::DateTime r14 = gregorianOf(1447, 9, 14);
  EXPECT_EQ(at(r14, false, false), (info("14 Ramadan 1447", "15")));
  // The month's last day drops the year and names both months.
  int lastShaban = platform::UmmAlQura::daysInMonth(1447, 8);
  // The length of Sha'ban is asked of the calendar, so the expected text does not assume 29 or 30
  // days.
  EXPECT_EQ(at(gregorianOf(1447, 8, lastShaban), false, false),
            (info(std::to_string(lastShaban) + " Sha'ban", "1 Ramadan")));
  // After Maghrib the coming day shows, without the indicator; where it is shown (a mosque's
  // evening while the user's own prayer is still Asr), it is the day after that one.
  EXPECT_EQ(at(r14, true, true), (info("15 Ramadan 1447")));
  EXPECT_EQ(at(r14, true, false), (info("15 Ramadan 1447", "16")));
  // Tomorrow's page during Isha: the day pair.
  HijriDateWidget tomorrow({.pageIndex = today + 1, .showYear = true, .showTomorrowIndicator = true, .showDayPair = true});
  // The line starts from baseDate as given, so 14 is not moved by the page being today + 1; the
  // page selects the pair layout. Hiding the indicator does not suppress the pair.
  EXPECT_EQ(tomorrow.computeDateInfo({.baseDate = r14, .islamicNight = true, .hideIndicator = true, .now = r14,
                                      .todayIndex = today},
                                     *en),
            (info("14/", std::nullopt, "15", "Ramadan 1447")));
  // The offset moves every date, the coming day by offset + 1.
  EXPECT_EQ(screen.computeDateInfo({.baseDate = r14, .hijriOffset = 1, .now = r14, .todayIndex = today}, *en),
            (info("15 Ramadan 1447", "16")));
}

TEST(HijriDateInfo, FastingSheetSplitsAfterMaghrib) {
  auto en = lookupAppLocalizations("en");
  // The page index and the inputs' todayIndex both keep their default 0, so the sheet counts as
  // showing today.
  HijriDateWidget sheet({.showYear = true, .splitAfterMaghrib = true});
  core::DateTime r14 = gregorianOf(1447, 9, 14);
  core::DateTime maghrib = r14 + core::Duration::hours(2);
  EXPECT_EQ(sheet.computeDateInfo({.baseDate = r14, .todaysMaghrib = maghrib, .now = r14}, *en),
            (info("14 Ramadan 1447")));
  // At 18:01, a minute past Maghrib, the line splits. islamicNight is still false, so the split
  // comes from comparing now with todaysMaghrib.
  EXPECT_EQ(sheet.computeDateInfo({.baseDate = r14, .todaysMaghrib = maghrib, .now = maghrib + core::Duration::minutes(1)},
                                  *en),
            (info("14/", std::nullopt, "15", "Ramadan 1447")));
  int lastShaban = platform::UmmAlQura::daysInMonth(1447, 8);
  core::DateTime last = gregorianOf(1447, 8, lastShaban);
  // Across a month's end the first half keeps its own month name and the slash is spaced; the year
  // appears once, after the new month.
  EXPECT_EQ(sheet.computeDateInfo({.baseDate = last, .todaysMaghrib = last, .now = last + core::Duration::minutes(1)},
                                  *en),
            (info(std::to_string(lastShaban) + " Sha'ban / ", std::nullopt, "1", "Ramadan 1447")));
}

// Two counters, one for each callback, let a test tell which action a tap reached. They are not
// reset by show, so counts add up across calls within a test.
class TodayChip : public ::testing::Test {
 protected:
  ui::WidgetTester t;
  int taps = 0, todayTaps = 0;
  void show(int64_t page, bool withTodayAction, bool night = false,
            ui::TextDirection direction = ui::TextDirection::ltr) {
    // The name holds "and" as a whole word, so the tests look for it on the chip with "&".
    TodayWidget::Args a{.borderColor = ui::Color(0xFF062447), .pageIndex = page, .isNightTheme = night,
                        .masjidName = std::string("Masjid and Islamic Centre"), .onTap = [this] { ++taps; }};
    // Otherwise onTapOnToday stays an empty function, the state in which today's page must ignore
    // taps.
    if (withTodayAction) a.onTapOnToday = [this] { ++todayTaps; };
    t.pumpWidget(ui::Localizations(
        {.locale = ui::Locale("en"),
         .delegates = {appLocalizationsDelegate()},
         .child = ui::Directionality({.textDirection = direction, .child = ui::Center({.child = TodayWidget(a)})})}));
  }
};

TEST_F(TodayChip, TodaysPageTapsOnlyWithItsOwnAction) {
  int64_t today = AdditionalPrayersService::calendarStartIndex();
  show(today, false);
  EXPECT_TRUE(t.any(ui::find::text("Masjid & Islamic Centre")));
  t.tap(ui::find::text("Masjid & Islamic Centre"));
  // onTap is set in this case too, so the sum shows that neither callback fires.
  EXPECT_EQ(taps + todayTaps, 0);
  show(today, true);
  t.tap(ui::find::text("Masjid & Islamic Centre"));
  EXPECT_EQ(todayTaps, 1);
  auto en = lookupAppLocalizations("en");
  // The closing quote is part of the search, so a longer label that merely begins with this text
  // does not match.
  EXPECT_NE(t.dumpSemantics().find("label: \"" + en->masjidTodayPrayerTimetablesLabel() + "\""), std::string::npos)
      << t.dumpSemantics();
}

TEST_F(TodayChip, OtherPagesReturnToToday) {
  int64_t today = AdditionalPrayersService::calendarStartIndex();
  // The today action is supplied as well, to show that another day's page passes it over in favour
  // of onTap.
  show(today - 1, true);
  t.tap(ui::find::text("Masjid & Islamic Centre"));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(todayTaps, 0);
  auto en = lookupAppLocalizations("en");
  EXPECT_NE(t.dumpSemantics().find("hint: \"" + en->masjidReturnToTodayHint() + "\""), std::string::npos)
      << t.dumpSemantics();
}

// The arrow points toward today: outward from the label on the side it stands, so right to left
// the later day's back arrow leads on the right pointing right.
TEST_F(TodayChip, TheArrowPointsTowardTodayInEitherDirection) {
  int64_t today = AdditionalPrayersService::calendarStartIndex();
  struct Case {
    ui::TextDirection direction;
    int64_t page;
    const char* arrow;
    bool rightOfLabel;
  } cases[] = {
      {ui::TextDirection::ltr, today + 1, "\u2190", false},
      {ui::TextDirection::ltr, today - 1, "\u2192", true},
      {ui::TextDirection::rtl, today + 1, "\u2192", true},
      {ui::TextDirection::rtl, today - 1, "\u2190", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.arrow) + (c.direction == ui::TextDirection::rtl ? " rtl" : " ltr"));
    show(c.page, true, false, c.direction);
    // ASSERT leaves the test here, so the arrow's rectangle is not asked for when there is no
    // arrow.
    ASSERT_TRUE(t.any(ui::find::text(c.arrow)));
    EXPECT_FALSE(t.any(ui::find::text(std::string(c.arrow) == "\u2190" ? "\u2192" : "\u2190")));
    auto arrow = t.getRect(ui::find::text(c.arrow));
    auto label = t.getRect(ui::find::text("TODAY | "));
    // Left and right are screen sides whatever the text direction. Checking both sides also
    // rejects an arrow that overlaps the label, since then neither comparison holds.
    EXPECT_EQ(arrow.left >= label.right, c.rightOfLabel);
    EXPECT_EQ(arrow.right <= label.left, !c.rightOfLabel);
  }
}

}  // namespace
}  // namespace tessarin
