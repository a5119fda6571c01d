// The prayers screen's rules without views: the list's rows in its four views, the current and
// finished rows and separators, the time texts, the countdown and label, the theme palette, the
// tick, the pagers' pages and the calendar's range.

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/loop.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/l10n/arabic_digits.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/prayers_screen/mosque_discovery_hints.h"
#include "tessarin/screens/prayers_screen/prayer_countdown_text.h"
#include "tessarin/screens/prayers_screen/prayer_list_layout.h"
#include "tessarin/screens/prayers_screen/prayer_screen_navigation.h"
#include "tessarin/screens/prayers_screen/prayer_screen_tick.h"
#include "tessarin/screens/prayers_screen/prayer_theme.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;

// --- the list ---

// One row of a view: what the row builder makes of list index i.
struct Row {
  const char* what;  // prayer name, "duha", "middle", "third" or "toggle"
  // p is the standard prayer index, 0 for Fajr to 5 for Isha. Duha, the two night rows and the
  // toggle hold a 0 there that is not compared. rowNumber can differ from the list index: in the
  // expanded view with one Asr, Duha sits at index 2 but carries number 6, the same number as
  // Isha.
  int p, rowNumber, notification;
  bool inert;  // opens nothing, shows no notification state
};

// Names a row by asking the layout the same questions in a fixed order: toggle first, then the
// extra rows, then the standard prayers. The toggle has to come first because it is no prayer and
// has no meaningful prayer index.
std::string whatOf(const PrayerListLayout& l, int i) {
  // The order must match prayerIndex, which runs from 0 (fajr) to 5 (isha).
  static const char* names[] = {"fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha"};
  if (i == l.toggleIndex()) return "toggle";
  // Isha needs the exception because takesExtraPath is true for its row in the expanded views
  // (index 6 with one Asr, 7 with both), although it is still a standard prayer with prayerIndex
  // 5.
  if (l.takesExtraPath(i) && i != l.ishaListIndex()) {
    // Number 7 is not among the expected ones. It or another stray number gives "?", which equals
    // no label in the tables, so the comparison fails at that row.
    switch (l.extraPrayerNumber(i)) {
      case 6: return "duha";
      case 8: return "middle";
      case 9: return "third";
      default: return "?";
    }
  }
  return names[l.prayerIndex(i)];
}

// Writes out the whole list for each combination of expanded and both-Asr. Duha at index 2 pushes
// the later rows down by one, and the second Asr row pushes those after it by one more, so the
// toggle ends up at index 6, 7, 9 or 10.
TEST(PrayerListLayout, TheFourViews) {
  struct View {
    bool expanded, bothAsr;
    std::vector<Row> rows;
  } views[] = {
      {false, false, {{"fajr", 0, 0, 0, false}, {"sunrise", 1, 1, 1, false}, {"dhuhr", 2, 2, 2, false},
                      {"asr", 3, 3, 3, false}, {"maghrib", 4, 4, 4, false}, {"isha", 5, 5, 5, false},
                      {"toggle", 0, 0, 0, false}}},
      {false, true, {{"fajr", 0, 0, 0, false}, {"sunrise", 1, 1, 1, false}, {"dhuhr", 2, 2, 2, false},
                     {"asr", 3, 3, 3, false}, {"asr", 3, 4, 3, true}, {"maghrib", 4, 5, 4, false},
                     {"isha", 5, 6, 5, false}, {"toggle", 0, 0, 0, false}}},
      {true, false, {{"fajr", 0, 0, 0, false}, {"sunrise", 1, 1, 1, false}, {"duha", 0, 6, 5, true},
                     {"dhuhr", 2, 3, 2, false}, {"asr", 3, 4, 3, false}, {"maghrib", 4, 5, 4, false},
                     {"isha", 5, 6, 5, false}, {"middle", 0, 7, 7, true}, {"third", 0, 8, 8, true},
                     {"toggle", 0, 0, 0, false}}},
      {true, true, {{"fajr", 0, 0, 0, false}, {"sunrise", 1, 1, 1, false}, {"duha", 0, 6, 4, true},
                    {"dhuhr", 2, 3, 2, false}, {"asr", 3, 4, 3, false}, {"asr", 3, 5, 3, true},
                    {"maghrib", 4, 6, 4, false}, {"isha", 5, 7, 5, false}, {"middle", 0, 8, 8, true},
                    {"third", 0, 9, 9, true}, {"toggle", 0, 0, 0, false}}},
  };
  for (const auto& v : views) {
    // With earlierAsr set, the first Asr row is the user's own and the second is the inert one,
    // which is why the tables mark the second "asr" as inert.
    PrayerListLayout l{.expanded = v.expanded, .showBothAsr = v.bothAsr, .earlierAsr = true};
    // This has to stop the test on a mismatch, since the loop below reads v.rows[i] for every row
    // the layout reports and would run past the end of a shorter table.
    ASSERT_EQ(l.rowCount(), int(v.rows.size())) << v.expanded << v.bothAsr;
    for (int i = 0; i < l.rowCount(); ++i) {
      const Row& r = v.rows[i];
      SCOPED_TRACE(testing::Message() << "expanded " << v.expanded << " both " << v.bothAsr << " i " << i);
      EXPECT_EQ(whatOf(l, i), r.what);
      // The toggle's numbers in the table are placeholders, so nothing but its position is
      // checked.
      if (std::string(r.what) == "toggle") continue;
      bool extra = std::string(r.what) == "duha" || std::string(r.what) == "middle" || std::string(r.what) == "third";
      // Duha and the two night rows have no standard prayer index, so p is compared for the six
      // standard prayers alone.
      if (!extra) EXPECT_EQ(l.prayerIndex(i), r.p);
      EXPECT_EQ(l.rowNumber(i), r.rowNumber);
      EXPECT_EQ(l.notificationIndex(i), r.notification);
      // The expected value is true for the inert rows and false for the rows with a live
      // notification. Go by this when using the result, not by the function's name.
      EXPECT_EQ(l.showNotificationModal(i), r.inert);
      EXPECT_EQ(l.isDuhaRow(i), std::string(r.what) == "duha");
    }
  }
}

TEST(PrayerListLayout, MaghribKeepsItsOwnTimeWithBothAsrExpanded) {
  // Read literally, "i > 5" would send Maghrib's row (6) down the extra path and give it Isha's
  // time; it stays on the standard path.
  PrayerListLayout l{.expanded = true, .showBothAsr = true};
  EXPECT_FALSE(l.takesExtraPath(6));
  EXPECT_EQ(l.prayerIndex(6), 4);
  EXPECT_TRUE(l.takesExtraPath(7));
  EXPECT_EQ(l.ishaListIndex(), 7);
  EXPECT_EQ(l.extraPrayerNumber(8), 8);
  EXPECT_EQ(l.extraPrayerNumber(9), 9);
  // With a single Asr the extra rows sit one place higher, so the number is the list index plus
  // one: 7 gives 8 and 8 gives 9. With both Asr rows, index and number are equal, as checked
  // above.
  PrayerListLayout one{.expanded = true};
  EXPECT_FALSE(one.takesExtraPath(5));
  EXPECT_TRUE(one.takesExtraPath(6));
  EXPECT_EQ(one.extraPrayerNumber(7), 8);
  EXPECT_EQ(one.extraPrayerNumber(8), 9);
}

// The two Asr rows are at 3 and 4 when collapsed and at 4 and 5 when expanded, because Duha comes
// before them. earlierAsr makes the first of the pair live; without it the second is live.
TEST(PrayerListLayout, TheOtherMadhabsAsrRow) {
  struct Case {
    bool earlierAsr, expanded;
    int inertRow, liveRow;
  } cases[] = {{true, false, 4, 3}, {false, false, 3, 4}, {true, true, 5, 4}, {false, true, 4, 5}};
  for (const auto& c : cases) {
    PrayerListLayout l{.expanded = c.expanded, .showBothAsr = true, .earlierAsr = c.earlierAsr};
    EXPECT_TRUE(l.isOtherMadhabAsr(c.inertRow)) << c.earlierAsr << c.expanded;
    EXPECT_FALSE(l.isOtherMadhabAsr(c.liveRow)) << c.earlierAsr << c.expanded;
    // Whichever of the two rows is live, it must keep notification index 3, so that switching
    // madhab does not move the Asr setting to another slot.
    EXPECT_EQ(l.notificationIndex(c.liveRow), 3);
  }
  EXPECT_FALSE(isOtherMadhabAsrRow(true, 4, false, false));
}

// Maps row numbers, not list indexes, to notification indexes. The table also covers numbers that
// no row of a view carries, such as 2 in the expanded views, where Duha uses 6 and Dhuhr 3.
TEST(PrayerNotificationListIndex, Mappings) {
  // expanded one Asr; expanded both; collapsed one; collapsed both.
  int expected[4][10] = {{0, 1, 2, 2, 3, 4, 5, 7, 8, 9},
                         {0, 1, 2, 2, 3, 3, 4, 5, 8, 9},
                         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                         {0, 1, 2, 3, 3, 4, 5, 6, 7, 8}};
  // Each pair is expanded, then both Asr. The call below takes the two in the opposite order,
  // hence the [1] before the [0].
  bool views[4][2] = {{true, false}, {true, true}, {false, false}, {false, true}};
  for (int v = 0; v < 4; ++v)
    for (int row = 0; row < 10; ++row)
      EXPECT_EQ(prayerNotificationListIndex(row, views[v][1], views[v][0]), expected[v][row]) << v << " " << row;
}

// --- the current row ---

struct Day {
  // One fixed local date for all the times, so the comparisons do not depend on the clock of the
  // machine and 23:59 and 6:00 belong to the same calendar day.
  DateTime at(int h, int m, int s = 0) const { return DateTime::local(2026, 3, 3, h, m, s); }
};

TEST(ScreenCurrentPrayerTime, SunriseThenDuhaWhenExpanded) {
  Day d;
  // currentPrayerIndex runs one above the row's prayer index, since 0 is kept for the time before
  // Fajr: 2 is sunrise, 3 Dhuhr, 4 Asr and 6 Isha.
  CurrentTimeInputs in{.currentPrayerIndex = 2, .managerTime = d.at(6, 0), .duha = d.at(6, 15)};
  PrayerListLayout expanded{.expanded = true}, collapsed{};
  in.now = d.at(6, 15);
  EXPECT_EQ(screenCurrentPrayerTime(expanded, in), d.at(6, 0));  // up to and including Duha
  in.now = d.at(6, 15, 1);
  EXPECT_EQ(screenCurrentPrayerTime(expanded, in), d.at(6, 15));
  // The collapsed list has no Duha row to highlight, so the manager's sunrise time has to stay,
  // even after Duha has begun.
  EXPECT_EQ(screenCurrentPrayerTime(collapsed, in), d.at(6, 0));
}

TEST(ScreenCurrentPrayerTime, NightTimesOnlyOnTodaysPage) {
  Day d;
  CurrentTimeInputs in{.currentPrayerIndex = 6, .managerTime = d.at(19, 30), .middleOfNight = d.at(23, 0),
                       .lastThirdOfNight = d.at(23, 59)};
  PrayerListLayout expanded{.expanded = true};
  // The start of the night's middle is exclusive too: at 23:00 sharp Isha's 19:30 is still the
  // answer, and 23:00 takes over only after that instant.
  in.now = d.at(23, 0);
  EXPECT_EQ(screenCurrentPrayerTime(expanded, in), d.at(19, 30));
  in.now = d.at(23, 30);
  EXPECT_EQ(screenCurrentPrayerTime(expanded, in), d.at(23, 0));
  in.now = d.at(23, 59, 30);
  EXPECT_EQ(screenCurrentPrayerTime(expanded, in), d.at(23, 59));
  // The clock is past both night times here, yet a page of another day gets the manager's time
  // back unchanged.
  in.pageIsToday = false;
  EXPECT_EQ(screenCurrentPrayerTime(expanded, in), d.at(19, 30));
}

TEST(ScreenCurrentPrayerTime, BothAsrFollowsTheShadowLengths) {
  Day d;
  CurrentTimeInputs in{.managerTime = d.at(12, 30), .asrShafiToday = d.at(15, 30), .asrHanafiToday = d.at(16, 20)};
  PrayerListLayout both{.showBothAsr = true, .earlierAsr = false};
  in.currentPrayerIndex = 3;  // the manager still says Dhuhr (Hanafi user)
  in.now = d.at(15, 30);
  EXPECT_EQ(screenCurrentPrayerTime(both, in), d.at(12, 30));
  // One minute into the earlier Asr the screen moves to 15:30 while the manager is still at 12:30,
  // so the highlighted row may run ahead of the manager when both rows are shown.
  in.now = d.at(15, 31);
  EXPECT_EQ(screenCurrentPrayerTime(both, in), d.at(15, 30));
  // Now the manager itself stands at the earlier Asr, 15:30. Once the later one has begun at
  // 16:20, the screen's time moves on to it.
  in.currentPrayerIndex = 4;
  in.managerTime = d.at(15, 30);
  in.now = d.at(16, 21);
  EXPECT_EQ(screenCurrentPrayerTime(both, in), d.at(16, 20));
}

// A madhab without an Asr that day (far north in December): its row never begins, so the
// screen's current time stays the manager's until the other Asr row begins, and the separators
// follow the row that is current.
TEST(ScreenCurrentPrayerTime, AnAsrTheMadhabDoesNotHaveNeverBegins) {
  Day d;
  // In the inputs below one of the two Asr times is left unset. That absent time must be skipped,
  // not treated as one that has already passed.
  PrayerListLayout both{.showBothAsr = true, .earlierAsr = false};
  // A Hanafi user without a one-shadow Asr: the manager says Dhuhr until the later Asr.
  CurrentTimeInputs in{.currentPrayerIndex = 3, .managerTime = d.at(11, 13), .asrHanafiToday = d.at(11, 15)};
  in.now = d.at(11, 14);
  EXPECT_EQ(screenCurrentPrayerTime(both, in), d.at(11, 13));
  in.currentPrayerIndex = 4;
  in.managerTime = d.at(11, 15);
  in.now = d.at(11, 16);
  EXPECT_EQ(screenCurrentPrayerTime(both, in), d.at(11, 15));
  // A Shafi user without a two-shadow Asr: the one-shadow row stays current until Maghrib.
  CurrentTimeInputs shafi{.currentPrayerIndex = 4, .managerTime = d.at(12, 50), .asrShafiToday = d.at(12, 50)};
  shafi.now = d.at(14, 0);
  EXPECT_EQ(screenCurrentPrayerTime(both, shafi), d.at(12, 50));
  SeparatorInputs sep{.currentPrayerIndex = 4, .now = d.at(14, 0), .managerTime = d.at(12, 50),
                      .asrShafiToday = d.at(12, 50)};
  // A list index can stand in for the row number here because the two agree in the collapsed view.
  // Expanded, they differ for Duha (index 2, number 6).
  sep.rowNumber = both.dhuhrListIndex();
  EXPECT_TRUE(isBeforeCurrentPrayer(both, sep));
  sep.rowNumber = both.firstAsrListIndex();
  EXPECT_FALSE(isBeforeCurrentPrayer(both, sep));
}

// The rows whose bottom separator goes for the expanded view with Isha current.
std::vector<int> rowsBeforeCurrent(const PrayerListLayout& l, SeparatorInputs in, DateTime current) {
  std::vector<int> out;
  in.screenCurrentTime = current;
  // Stops before the toggle, which is the last row and has no separator to decide.
  for (int i = 0; i < l.toggleIndex(); ++i) {
    in.rowNumber = l.rowNumber(i);
    // Needed next to the row number: with one Asr shown, Duha and Isha both have number 6 in the
    // expanded view, and this flag alone tells them apart.
    in.isDuhaRow = l.isDuhaRow(i);
    // Set to false for each row, so the result can also list the highlighted row itself. With the
    // middle of the night current, index 7 is returned although it is that very row; the real
    // screen passes true there and keeps the separator.
    in.rowIsCurrent = false;
    if (isBeforeCurrentPrayer(l, in)) out.push_back(i);
  }
  return out;
}

TEST(IsBeforeCurrentPrayer, ExpandedIshaSeparators) {
  Day d;
  PrayerListLayout l{.expanded = true};
  // The manager's time stays at Isha's 19:30 throughout. The night rows count as current only
  // through the screen time passed to the helper, which is 23:00 or 23:59 in the later checks.
  SeparatorInputs in{.currentPrayerIndex = 6, .now = d.at(23, 30), .managerTime = d.at(19, 30)};
  EXPECT_EQ(rowsBeforeCurrent(l, in, d.at(19, 30)), (std::vector<int>{5}));     // under Maghrib
  EXPECT_EQ(rowsBeforeCurrent(l, in, d.at(23, 0)), (std::vector<int>{6, 7}));   // middle highlighted
  // The middle-of-the-night row keeps its separator when it is itself the current row.
  in.screenCurrentTime = d.at(23, 0);
  in.rowNumber = 7;
  in.rowIsCurrent = true;
  EXPECT_FALSE(isBeforeCurrentPrayer(l, in));
  PrayerListLayout both{.expanded = true, .showBothAsr = true};
  // The rowIsCurrent and rowNumber set above do not carry over, as the helper overwrites both in
  // its own copy. The second Asr row moves each result down by one: Maghrib is 6, Isha 7 and the
  // middle of the night 8.
  EXPECT_EQ(rowsBeforeCurrent(both, in, d.at(19, 30)), (std::vector<int>{6}));
  EXPECT_EQ(rowsBeforeCurrent(both, in, d.at(23, 59)), (std::vector<int>{7, 8}));
}

TEST(IsBeforeCurrentPrayer, StandardAndOtherPages) {
  Day d;
  PrayerListLayout l{};
  SeparatorInputs in{.currentPrayerIndex = 4, .now = d.at(16, 0), .managerTime = d.at(15, 30)};
  EXPECT_EQ(rowsBeforeCurrent(l, in, d.at(15, 30)), (std::vector<int>{2}));  // under Dhuhr
  // A page of another day has no current row, so every separator stays.
  in.pageIsToday = false;
  EXPECT_TRUE(rowsBeforeCurrent(l, in, d.at(15, 30)).empty());
  // Expanded, sunrise current: the separator under Fajr, then under sunrise once Duha begins.
  PrayerListLayout ex{.expanded = true};
  SeparatorInputs s{.currentPrayerIndex = 2, .now = d.at(6, 10), .managerTime = d.at(6, 0)};
  EXPECT_EQ(rowsBeforeCurrent(ex, s, d.at(6, 0)), (std::vector<int>{0}));
  // The clock is 6:10 in both checks, before Duha. The answer changes because the screen's current
  // time no longer equals the manager's, not because of now.
  EXPECT_EQ(rowsBeforeCurrent(ex, s, d.at(6, 15)), (std::vector<int>{1}));
}

// --- texts ---

TEST(FormatPrayerTimeForDisplay, NoonIsAlwaysTwentyFourHour) {
  // The default locale is shared by the whole process, and the AM and PM texts below depend on it,
  // so the test sets it itself.
  FormattingLocale::setDefaultLocale("en");
  EXPECT_EQ(formatPrayerTimeForDisplay(false, DateTime::local(2026, 3, 3, 12, 0)), "12:00");
  EXPECT_EQ(formatPrayerTimeForDisplay(false, DateTime::local(2026, 3, 3, 12, 5)), "12:05 PM");
  // The last argument drops the AM/PM suffix but keeps the twelve-hour form.
  EXPECT_EQ(formatPrayerTimeForDisplay(false, DateTime::local(2026, 3, 3, 12, 5), false), "12:05");
  EXPECT_EQ(formatPrayerTimeForDisplay(true, DateTime::local(2026, 3, 3, 17, 7)), "17:07");
  EXPECT_EQ(formatPrayerTimeForDisplay(false, DateTime::local(2026, 3, 3, 5, 7)), "5:07 AM");
}

// Seconds show only below one minute, and parts are cut off, not rounded: 3,719 seconds is 1 hr 1
// min, with 59 seconds dropped, and 999 ms is 0 secs. Zero minutes are left out, so 7,230 seconds
// reads "2 hrs".
TEST(PrayerCountdownText, FormsAtTheirEdges) {
  auto en = lookupAppLocalizations("en");
  struct Case {
    Duration d;
    const char* expected;
  } cases[] = {
      {Duration::seconds(59), "59 secs until Dhuhr"},
      {Duration::seconds(60), "1 min until Dhuhr"},
      {Duration::seconds(2 * 3600 + 30), "2 hrs until Dhuhr"},
      {Duration::seconds(2 * 3600 + 5 * 60), "2 hrs 5 mins until Dhuhr"},
      {Duration::seconds(3600 + 60 + 59), "1 hr 1 min until Dhuhr"},
      {Duration::milliseconds(999), "0 secs until Dhuhr"},
  };
  for (const auto& c : cases) EXPECT_EQ(prayerCountdownText(*en, c.d, en->dhuhr()), c.expected);
  EXPECT_EQ(countdownPrayerName(*en, 0), en->fajr());  // after Isha the count goes to Fajr
  EXPECT_EQ(countdownPrayerName(*en, 6), en->isha());
}

TEST(PrayerCountdownText, DigitsOnlyForArabic) {
  // The digit setting is global, so it is saved here and put back as soon as both texts are built;
  // otherwise later tests would format with Arabic-Indic digits.
  ArabicDigits before = ArabicDigitSetting::current();
  ArabicDigitSetting::apply(ArabicDigits::arabicIndic);
  auto ar = lookupAppLocalizations("ar");
  auto de = lookupAppLocalizations("de");
  std::string a = prayerCountdownText(*ar, Duration::seconds(2 * 3600 + 5 * 60), ar->dhuhr());
  std::string g = prayerCountdownText(*de, Duration::seconds(2 * 3600 + 5 * 60), de->dhuhr());
  ArabicDigitSetting::apply(before);
  EXPECT_NE(a.find("٥"), std::string::npos) << a;
  EXPECT_EQ(a.find("5"), std::string::npos) << a;
  EXPECT_NE(g.find("5"), std::string::npos) << g;
}

// indexFor takes the manager's index, which starts at 1 for Fajr, and returns the zero-based one:
// 2 gives 1, 6 gives 5, and 0 wraps to Isha's 5. Duha's name starts at exactly 6:15:00, whereas
// the highlighted row changes only after that instant.
TEST(CurrentPrayerName, DuhaAfterFifteenWholeMinutes) {
  Day d;
  EXPECT_EQ(CurrentPrayerName::indexFor(2, d.at(6, 0), d.at(6, 14, 59)), 1);
  EXPECT_EQ(CurrentPrayerName::indexFor(2, d.at(6, 0), d.at(6, 15, 0)), CurrentPrayerName::kDuha);
  EXPECT_EQ(CurrentPrayerName::indexFor(0, d.at(6, 0), d.at(3, 0)), 5);  // before Fajr: Isha
  EXPECT_EQ(CurrentPrayerName::indexFor(1, d.at(6, 0), d.at(5, 0)), 0);
  EXPECT_EQ(CurrentPrayerName::indexFor(6, d.at(6, 0), d.at(21, 0)), 5);
  auto en = lookupAppLocalizations("en");
  EXPECT_EQ(CurrentPrayerName::text(*en, CurrentPrayerName::kDuha), en->duha());
}

// --- the theme ---

TEST(ComputeIsNight, ThemesAndMissingTimes) {
  // AUTO is night strictly after Maghrib or before sunrise: 18:00:00 is still day and 18:00:01 is
  // night. Without a Maghrib time even noon counts as night, while the NIGHT and DAY themes ignore
  // the clock.
  Day d;
  auto maghrib = d.at(18, 0), sunrise = d.at(6, 30);
  EXPECT_TRUE(computeIsNight(PrayerPageTheme::NIGHT, d.at(12, 0), maghrib, sunrise));
  EXPECT_FALSE(computeIsNight(PrayerPageTheme::DAY, d.at(23, 0), maghrib, sunrise));
  EXPECT_FALSE(computeIsNight(PrayerPageTheme::AUTO, d.at(18, 0), maghrib, sunrise));
  EXPECT_TRUE(computeIsNight(PrayerPageTheme::AUTO, d.at(18, 0, 1), maghrib, sunrise));
  EXPECT_TRUE(computeIsNight(PrayerPageTheme::AUTO, d.at(6, 29), maghrib, sunrise));
  EXPECT_TRUE(computeIsNight(PrayerPageTheme::AUTO, d.at(12, 0), std::nullopt, sunrise));
  EXPECT_EQ(nightFallbackInstant(), DateTime::local(2024, 4, 4, 4, 4, 4));
}

TEST(PrayerThemePalette, ColoursOfTheThreeLooks) {
  // The fajr snapshot also has isNight set, because Fajr falls before sunrise. showFajrTheme must
  // win over it, which is why its page is white and not the night's dark blue.
  PrayerThemeSnapshot night{.isNight = true}, day{}, fajr{.isNight = true, .showFajrTheme = true};
  EXPECT_EQ(PrayerThemePalette::pageBackground(night), ui::Color(0xFF062447));
  EXPECT_EQ(PrayerThemePalette::pageBackground(fajr), ui::Color(0xFFFFFFFF));
  EXPECT_EQ(PrayerThemeTextColors::of(day)[3], ui::Color(0xFFF9A68E));
  EXPECT_EQ(PrayerThemeTextColors::of(fajr)[2], ui::Color(0xFF002449));
  EXPECT_EQ(PrayerThemeTextColors::of(night)[1], ui::Color(0xFFFFFFFF).withOpacity(0.8));
  EXPECT_EQ(PrayerThemePalette::gradient(night, false).colors, (std::vector<ui::Color>{ui::Color(0xFF031831), ui::Color(0xFF062447)}));
  auto cloudy = PrayerThemePalette::gradient(PrayerThemeSnapshot{.conditionCode = "mostlyCloudy"}, true);
  EXPECT_EQ(cloudy.colors.front(), ui::Color(0xFFABD5F0));
  EXPECT_EQ(cloudy.stops, (std::vector<double>{0.0, 0.39, 0.46, 1.0}));
  EXPECT_EQ(PrayerThemePalette::gradient(PrayerThemeSnapshot{.conditionCode = "rain"}, true).colors.front(),
            ui::Color(0xFF539BCA));
  EXPECT_EQ(PrayerThemePalette::navBar(night), (NavBarColors{ui::Color(0xFF062447), ui::Color(0xFF062447),
                                                             ui::Color(0xFFFF8F6E), ui::Color(0xFFC0C0C0)}));
  // Progress 0 must give the source's bar and 1 the target's, exactly, so the bar does not jump
  // when a transition starts or ends.
  auto mid = PrayerThemePalette::navBarDuring(day, night, 0.0);
  EXPECT_EQ(mid, PrayerThemePalette::navBar(day));
  EXPECT_EQ(PrayerThemePalette::navBarDuring(day, night, 1.0), PrayerThemePalette::navBar(night));
}

TEST(PrayerThemePalette, TintsFromNightToFajrStartAtThreePercentWhite) {
  PrayerThemeSnapshot night{.isNight = true}, day{}, fajr{.isNight = true, .showFajrTheme = true};
  // Applies when leaving night for Fajr. A transition that ends in night arrives at 4 percent
  // white instead, so the two values must not be merged into one constant.
  ui::Color white3 = ui::Color(0xFFFFFFFF).withOpacity(0.03);
  EXPECT_EQ(PrayerThemePalette::countdownTint(night, fajr, 0), white3);
  EXPECT_EQ(PrayerThemePalette::listTint(night, fajr, 0), white3);
  EXPECT_EQ(PrayerThemePalette::listTint(night, fajr, 1), ui::Color(0xFF062447).withOpacity(0.04));
  EXPECT_EQ(PrayerThemePalette::countdownTint(day, day, 1), ui::Color(0xFF0E233C).withOpacity(0.04));
  EXPECT_EQ(PrayerThemePalette::listTint(day, night, 0), ui::Color(0xFF062447).withOpacity(0.04));
}

TEST(ThemeTransitionValues, TheFourPhasesAtTheirBoundaries) {
  // The fractions are points of a 1,340 ms run: 260 / 1340 = 0.19403, 780 / 1340 = 0.58209, 330 /
  // 1340 = 0.24627 and 1040 / 1340 = 0.77612. The new sky fades in over the remaining 300 ms.
  EXPECT_NEAR(themePhaseIntervals.exitEnd, 0.19403, 1e-5);
  EXPECT_NEAR(themePhaseIntervals.backgroundEnd, 0.58209, 1e-5);
  EXPECT_NEAR(themePhaseIntervals.textStart, 0.24627, 1e-5);
  EXPECT_NEAR(themePhaseIntervals.textEnd, 0.77612, 1e-5);
  // At each boundary (ms of 1,340): exit opacity, background, text, enter opacity.
  struct Case {
    double ms;
    ThemeTransitionValues v;
  } cases[] = {
      {0, {1, 0, 0, 0}},       {260, {0, 0, 0.0, 0}}, {780, {0, 1, -1, 0}},
      {1040, {0, 1, 1, 0}},    {1340, {0, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ms);
    auto v = ThemeTransitionValues::at(c.ms / 1340);
    EXPECT_NEAR(v.exitOpacity, c.v.exitOpacity, 1e-9);
    EXPECT_NEAR(v.background, c.v.background, 1e-9);
    // A negative text value in the table means "do not check": at 780 ms the text is partway along
    // its curve and has no round number to compare with.
    if (c.v.text >= 0) EXPECT_NEAR(v.text, c.v.text, 1e-9);
    EXPECT_NEAR(v.enterOpacity, c.v.enterOpacity, 1e-9);
  }
  // Inside the phases: the text has begun at 330 ms while the background runs; between 260 ms
  // and 1,040 ms neither sky shows.
  EXPECT_NEAR(ThemeTransitionValues::at(330.0 / 1340).text, 0, 1e-9);
  EXPECT_GT(ThemeTransitionValues::at(400.0 / 1340).text, 0);
  EXPECT_GT(ThemeTransitionValues::at(400.0 / 1340).background, 0);
  auto mid = ThemeTransitionValues::at(650.0 / 1340);
  EXPECT_EQ(mid.exitOpacity, 0);
  EXPECT_EQ(mid.enterOpacity, 0);
  // The curves: ease-out leaves fast, ease-in arrives slowly.
  EXPECT_LT(ThemeTransitionValues::at(130.0 / 1340).exitOpacity, 0.5);
  // 1,190 ms is halfway through the last phase, 1,040 to 1,340 ms, so a linear fade would give
  // exactly 0.5 here.
  EXPECT_LT(ThemeTransitionValues::at(1190.0 / 1340).enterOpacity, 0.5);
  // The default value equals the finished state at 1,340 ms, so a default-built one shows the new
  // look in full.
  EXPECT_EQ(ThemeTransitionValues{}, (ThemeTransitionValues{0, 1, 1, 1}));
}

TEST(PrayerThemeFrame, BlendsFromSourceToTarget) {
  PrayerThemeSnapshot day{}, night{.isNight = true};
  // Without a source and a target there is nothing to blend, so the progress of 0.3 has no effect
  // and the current look is used as it is.
  auto idle = PrayerThemeFrame::make(day, std::nullopt, std::nullopt, 0.3);
  EXPECT_FALSE(idle.transitioning);
  EXPECT_EQ(idle.background, ui::Color(0xFFFFFFFF));
  EXPECT_EQ(idle.text, PrayerThemeTextColors::of(day));
  auto start = PrayerThemeFrame::make(day, day, night, 0);
  EXPECT_TRUE(start.transitioning);
  EXPECT_EQ(start.background, ui::Color(0xFFFFFFFF));
  EXPECT_EQ(start.values.exitOpacity, 1);
  auto end = PrayerThemeFrame::make(day, day, night, 1);
  EXPECT_EQ(end.background, ui::Color(0xFF062447));
  EXPECT_EQ(end.text, PrayerThemeTextColors::of(night));
  EXPECT_EQ(end.countdownTint, ui::Color(0xFFFFFFFF).withOpacity(0.04));
}

// --- the tick ---

TEST(PrayerScreenTick, FirstTickSetsTheThemeButRebuildsNothing) {
  PrayerScreenTick tick;
  Day d;
  // The first tick has no earlier prayer to compare with, so it cannot report a change, but it
  // does hand out the page theme. The next tick gives no theme because the value is still the
  // same.
  auto a = tick.tick({.now = d.at(10, 0), .night = false, .shownNight = false, .current = mirvex::Prayer::sunrise});
  EXPECT_FALSE(a.rebuild);
  EXPECT_EQ(a.pageTheme, PrayerPageTheme::DAY);
  EXPECT_FALSE(a.askForTheme);
  auto b = tick.tick({.now = d.at(10, 0, 1), .night = false, .shownNight = false, .current = mirvex::Prayer::sunrise});
  EXPECT_FALSE(b.rebuild);
  EXPECT_FALSE(b.pageTheme.has_value());
  // Into Dhuhr: a rebuild without a theme request.
  auto c = tick.tick({.now = d.at(12, 0), .night = false, .shownNight = false, .current = mirvex::Prayer::dhuhr});
  EXPECT_TRUE(c.rebuild);
  EXPECT_FALSE(c.askForTheme);
}

TEST(PrayerScreenTick, NightAndFajrChangesAskForTheTheme) {
  PrayerScreenTick tick;
  Day d;
  // This tick only seeds the remembered prayer. Without it, the Fajr tick would be the first one
  // and would count as no change.
  tick.tick({.now = d.at(4, 0), .night = true, .shownNight = true, .current = mirvex::Prayer::isha});
  auto fajr = tick.tick({.now = d.at(5, 0), .night = true, .shownNight = true, .current = mirvex::Prayer::fajr});
  EXPECT_TRUE(fajr.askForTheme);  // the night value did not change
  EXPECT_FALSE(fajr.setShownNight);
  EXPECT_TRUE(fajr.rebuild);
  // Here the computed night (false) differs from the one shown (true), so the shown value has to
  // be updated as well. At Fajr both were true, and only the theme request was needed.
  auto day = tick.tick({.now = d.at(6, 31), .night = false, .shownNight = true, .current = mirvex::Prayer::sunrise});
  EXPECT_TRUE(day.askForTheme);
  EXPECT_TRUE(day.setShownNight);
  EXPECT_EQ(day.pageTheme, PrayerPageTheme::DAY);
}

TEST(PrayerScreenTick, MinuteChangesRebuildOnlyWithMosqueAccess) {
  Day d;
  for (bool active : {false, true}) {
    // A new object for each pass, so the prayer and minute remembered in the first do not affect
    // the second.
    PrayerScreenTick tick;
    PrayerScreenTickInputs in{.now = d.at(10, 0, 58), .mosqueAccessActive = active, .current = mirvex::Prayer::sunrise};
    tick.tick(in);
    in.now = d.at(10, 0, 59);
    EXPECT_FALSE(tick.tick(in).rebuild);
    // From 10:00:59 to 10:01:00 the prayer and the night value stay the same, so the minute is the
    // one thing that can cause the rebuild.
    in.now = d.at(10, 1, 0);
    EXPECT_EQ(tick.tick(in).rebuild, active);
  }
}

// --- pagers and the calendar ---

TEST(SourcePagerLayout, PageCountsAndInitialPage) {
  // Pages run nearby (if enabled), location, then saved mosques, or the welcome page when none is
  // saved. Here that is 0, 1 and 2; without nearby, location moves to 0 and welcome to 1.
  SourcePagerLayout nearbyNoneSaved{.nearbyEnabled = true, .welcomeEnabled = true, .savedCount = 0};
  EXPECT_EQ(nearbyNoneSaved.pageCount(), 3);
  EXPECT_EQ(nearbyNoneSaved.locationPage(), 1);
  EXPECT_EQ(nearbyNoneSaved.stackWelcomePage(), 2);
  SourcePagerLayout noNearby{.welcomeEnabled = true};
  EXPECT_EQ(noNearby.pageCount(), 2);
  EXPECT_EQ(noNearby.stackWelcomePage(), 1);
  SourcePagerLayout three{.nearbyEnabled = true, .savedCount = 3};
  EXPECT_EQ(three.pageCount(), 5);
  // Source index 0 is the location and the mosques count from 1, so a page is the source index
  // plus 1 for the nearby page: 2 + 1 = 3. Index 7 is first cut to the 3 saved mosques, giving 3 +
  // 1 = 4.
  EXPECT_EQ(three.initialPage(false, 2), 3);
  EXPECT_EQ(three.initialPage(true, 2), 0);
  EXPECT_EQ(three.initialPage(false, 7), 4);  // a removed mosque's index is clamped to n + o
  EXPECT_EQ(three.savedMosqueOf(3), 2);
  EXPECT_EQ(three.savedMosqueOf(1), 0);
}

TEST(DayPages, CalendarRangeAndPickedDays) {
  DayPages pages{.startIndex = AdditionalPrayersService::calendarStartIndex()};
  DateTime today = DateTime::local(2026, 12, 17, 10, 0);
  // A page is the start index plus the distance in days from today, so 14 December, seen from the
  // 17th, is three pages earlier.
  EXPECT_EQ(pages.pageFor(today, DateTime::local(2026, 12, 14)), pages.startIndex - 3);
  EXPECT_EQ(pages.pageFor(today, pages.firstDate(today)), 0);
  EXPECT_EQ(pages.firstDate(today).hour(), 0);
  // Dates before the first page stop at page 0, so a very early pick cannot give a negative index.
  // The upper end is held in the same way at 31 December ten years ahead.
  EXPECT_EQ(pages.pageFor(today, DateTime::local(1990, 1, 1)), 0);
  EXPECT_EQ(DayPages::lastDate(today), DateTime::local(2036, 12, 31));
  // 20 years ahead by the arrows: the calendar opens on 31 December of the year + 10.
  EXPECT_EQ(pages.initialDate(today, pages.startIndex + 20 * 366), DateTime::local(2036, 12, 31));
  EXPECT_EQ(pages.pageFor(today, DateTime::local(2050, 1, 1)), pages.pageFor(today, DateTime::local(2036, 12, 31)));
  EXPECT_EQ(pages.initialDate(today, pages.startIndex + 1), DateTime::local(2026, 12, 18));
}

TEST(PrayerScreenshotProperties, Situations) {
  SourcePagerLayout nearbyTwo{.nearbyEnabled = true, .savedCount = 2};
  // The page index comes from the layout: source 2 behind the nearby page gives 2 + 1 = 3. Key
  // order matters too, because the dumped text is compared as a whole.
  auto mosque = prayerScreenshotProperties({.mosqueAccessActive = true, .activeSourceIndex = 2, .layout = nearbyTwo});
  EXPECT_EQ(mosque.dump(), R"({"screen":"prayers","view":"mosque_timetable","source_type":"mosque","page_index":3})");
  auto inactive = prayerScreenshotProperties({});
  EXPECT_EQ(inactive.dump(), R"({"screen":"prayers","view":"location_prayer_times","source_type":"location","page_index":0})");
  auto nearby = prayerScreenshotProperties({.mosqueAccessActive = true, .onNearbyPage = true, .layout = nearbyTwo});
  EXPECT_EQ(nearby["view"], "nearby_mosque");
}

TEST(MosqueDiscoveryHints, MarksOnce) {
  runtime::TestLoop loop;
  // The in-memory store starts empty, so both dots begin as unseen whatever ran before.
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  MosqueDiscoveryHints hints;
  EXPECT_TRUE(hints.showCalendarDot());
  EXPECT_TRUE(hints.markCalendarSeen());
  // The return value tells whether this call changed anything, so a second mark gives false. The
  // list dot is kept separately and still shows afterwards.
  EXPECT_FALSE(hints.markCalendarSeen());
  EXPECT_FALSE(hints.showCalendarDot());
  EXPECT_TRUE(hints.showListDot());
  // Lets work queued by the marks finish while the store is still installed, before reset removes
  // it.
  loop.runUntilIdle();
  platform::SharedPrefs::reset();
  // With the store gone, marking must report false rather than claim a change.
  EXPECT_FALSE(MosqueDiscoveryHints().markListDotSeen());
}

}  // namespace
}  // namespace tessarin
