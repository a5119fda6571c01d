// The iqama countdown and the mosque timetable list on the headless tester, over ready-made
// days (no fetching): the current row, the one countdown, Friday sessions, fading and taps.

#include <gtest/gtest.h>

#include "tessarin/components/masjid/iqama_countdown.h"
#include "tessarin/components/masjid/masjid_timetable_list.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/text.h"
#include "ui/rendering/render_object.h"

namespace tessarin {
namespace {

using core::DateTime;

MasjidSummary london() {
  MasjidSummary m;
  m.id = "lon-1";
  m.name = "EAST LONDON MOSQUE";
  m.lat = 51.5175;
  m.lng = -0.0653;
  m.timezone = "Europe/London";
  return m;
}

MasjidDay day(std::string date) {
  MasjidDay d;
  d.date = std::move(date);
  d.athan = {"05:00", "06:30", "12:00", "15:30", "18:00", "19:30"};
  d.iqamah = {"05:20", "13:30", "15:45", "18:05", "19:45"};
  return d;
}

TEST(IqamaCountdownText, ClockAndSpokenForms) {
  auto en = lookupAppLocalizations("en");
  EXPECT_EQ(IqamaCountdown::secondsLeft(810, DateTime::utc(2025, 3, 3, 13, 0, 5)), 1795);
  struct Case {
    int seconds;
    std::string clock, spoken;
  };
  for (const Case& c : std::vector<Case>{{1795, "29:55", "30 minutes"},
                                         {3600, "1:00:00", "1 hour"},
                                         {59, "0:59", "1 minute"},
                                         {3601, "1:00:01", "1 hour 1 minute"},
                                         {7260, "2:01:00", "2 hours 1 minute"}}) {
    EXPECT_EQ(IqamaCountdown::clockText(c.seconds), c.clock);
    EXPECT_EQ(IqamaCountdown::durationText(*en, c.seconds), c.spoken) << c.seconds;
  }
  EXPECT_EQ(en->masjidIqamaCountdown(IqamaCountdown::durationText(*en, 1795)), "Iqama in 30 minutes");
}

class TimetableTest : public ::testing::Test {
 protected:
  ui::WidgetTester t;
  std::vector<std::string> tapped;

  void show(MasjidTimetableList::Args a, std::string lang = "en") {
    if (a.prayerNames[0].empty()) a.prayerNames = {"Fajr", "Sunrise", "Dhuhr", "Asr", "Maghrib", "Isha"};
    if (a.masjid.id.empty()) a.masjid = london();
    a.onRowTap = [this](MasjidReportTarget target) {
      tapped.push_back(target.fact());
      return runtime::Future<void>::done();
    };
    t.pumpWidget(ui::Localizations(
        {.locale = ui::Locale(lang), .delegates = {appLocalizationsDelegate()},
         .child = ui::Directionality({.textDirection = lang == "ar" ? ui::TextDirection::rtl : ui::TextDirection::ltr,
                                      .child = ui::Center({.child = MasjidTimetableList(std::move(a))})})}));
  }
  // Monday 3 March 2025 at h:m:s on the mosque's clock.
  static MasjidTimetableList::Args today(int h, int m, int s = 0, std::string date = "2025-03-03") {
    int y = std::stoi(date.substr(0, 4)), mo = std::stoi(date.substr(5, 2)), d = std::stoi(date.substr(8, 2));
    return {.date = DateTime::utc(y, mo, d), .isToday = true, .militaryTime = true, .now = DateTime::utc(y, mo, d, h, m, s),
            .day = day(date)};
  }
  std::string semantics() { return t.dumpSemantics(); }
  bool has(const std::string& s) { return semantics().find(s) != std::string::npos; }
};

TEST_F(TimetableTest, CurrentRowAndCountdownFollowTheMinutes) {
  // Before Fajr: nothing current, the headers stand, the countdown is Fajr's.
  show(today(4, 0));
  EXPECT_EQ(MasjidTimetableList::currentIndex(day("2025-03-03"), true, DateTime::utc(2025, 3, 3, 4, 0)), -1);
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("masjid_column_headers"))));
  EXPECT_TRUE(has("Fajr, athan 05:00, iqama 05:20, Iqama in 1 hour 20 minutes")) << semantics();
  // An athan minute makes its row current (≤).
  EXPECT_EQ(MasjidTimetableList::currentIndex(day("2025-03-03"), true, DateTime::utc(2025, 3, 3, 12, 0)), 2);
  EXPECT_EQ(MasjidTimetableList::currentIndex(day("2025-03-03"), true, DateTime::utc(2025, 3, 3, 11, 59)), 1);
  // At 13:00:05 the countdown is Dhuhr's, "29:55"; at the iqama minute it moves on to Asr.
  show(today(13, 0, 5));
  EXPECT_TRUE(t.any(ui::find::text("9")));
  EXPECT_TRUE(has("Dhuhr, athan 12:00, iqama 13:30, Iqama in 30 minutes")) << semantics();
  show(today(13, 30));
  EXPECT_FALSE(has("iqama 13:30, Iqama in"));
  EXPECT_TRUE(has("Asr, athan 15:30, iqama 15:45, Iqama in 2 hours 15 minutes")) << semantics();
  // One countdown only.
  EXPECT_EQ(t.count(ui::find::byKey(ui::Key("masjid_iqama_countdown"))), 1u);
}

TEST_F(TimetableTest, TheCountdownTicksAndStops) {
  auto a = today(13, 29, 57);
  t.loop().setWallClock(DateTime::utc(2025, 3, 3, 13, 29, 57));  // London is on UTC in March
  show(a);
  auto digits = [&] {
    std::string s;
    for (auto& x : t.texts()) if (x.size() == 1 && (isdigit(x[0]) || x[0] == ':')) s += x;
    return s;
  };
  EXPECT_EQ(digits(), "0:03");
  t.pump(core::Duration::seconds(1));
  EXPECT_EQ(digits(), "0:02");
  t.pump(core::Duration::seconds(3));
  EXPECT_EQ(digits(), "");  // the iqama came: hidden
}

TEST_F(TimetableTest, SunriseFadesFajrAndCurrentFajrCollapsesTheHeaders) {
  show(today(5, 10));
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("masjid_column_headers"))) == false);
  show(today(7, 0));
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("masjid_column_headers"))));
  // Fajr is faded: its texts sit under an opacity of 0.35.
  EXPECT_TRUE(t.any(ui::find::ancestor(ui::find::text("Fajr"), ui::find::byWidgetPredicate([](const ui::Widget& w) {
                      auto* o = dynamic_cast<const ui::Opacity*>(&w);
                      return o && o->opacity == 0.35;
                    }))));
  EXPECT_FALSE(t.any(ui::find::ancestor(ui::find::text("Dhuhr"), ui::find::byWidgetPredicate([](const ui::Widget& w) {
                       auto* o = dynamic_cast<const ui::Opacity*>(&w);
                       return o && o->opacity == 0.35;
                     }))));
}

TEST_F(TimetableTest, FridaySessionsFollowDhuhr) {
  auto a = today(11, 0, 0, "2025-03-07");  // a Friday
  a.day->jummah = {"13:15", "14:00"};
  show(a);
  EXPECT_TRUE(t.any(ui::find::text("Jumuah 1")));
  EXPECT_TRUE(t.any(ui::find::text("Jumuah 2")));
  EXPECT_TRUE(has("Dhuhr, athan 12:00")) << semantics();
  EXPECT_FALSE(has("Dhuhr, athan 12:00, iqama"));
  EXPECT_TRUE(has("Jumuah 1, iqama 13:15, Iqama in 2 hours 15 minutes")) << semantics();
  // The row order: Dhuhr, then the sessions, then Asr.
  auto texts = t.texts();
  auto at = [&](const std::string& s) { return std::find(texts.begin(), texts.end(), s) - texts.begin(); };
  EXPECT_LT(at("Dhuhr"), at("Jumuah 1"));
  EXPECT_LT(at("Jumuah 2"), at("Asr"));
  // One session is "Jumuah".
  a.day->jummah = {"13:15"};
  show(a);
  EXPECT_TRUE(t.any(ui::find::text("Jumuah")));
}

// A session's countdown stands where every row's does, before the athan column: under ATHAN,
// beside 12-hour times, "14:55" would read as a time of day.
TEST_F(TimetableTest, ASessionsCountdownStandsBeforeTheAthanColumn) {
  auto a = today(13, 0, 5, "2025-03-07");  // a Friday, before the first session
  a.militaryTime = false;
  a.day->jummah = {"13:15", "14:00"};
  show(a);
  const ui::Rect countdown = t.getRect(ui::find::byKey(ui::Key("masjid_iqama_countdown")));
  const ui::Rect asrAthan = t.getRect(ui::find::text("3:30 PM"));
  const ui::Rect asrIqama = t.getRect(ui::find::text("3:45 PM"));
  const ui::Rect session = t.getRect(ui::find::text("1:15 PM"));
  EXPECT_LT(countdown.right, asrAthan.left);
  EXPECT_GT(session.left, asrAthan.right) << "the session time is in the iqama column";
  EXPECT_DOUBLE_EQ(session.right, asrIqama.right);
}

TEST_F(TimetableTest, RowsTakeTapsForTodayAndTheSixDaysBefore) {
  struct Case {
    std::string shown;
    bool taps;
  };
  for (const Case& c : std::vector<Case>{{"2025-03-03", true}, {"2025-02-25", true}, {"2025-02-24", false},
                                         {"2025-03-04", false}}) {
    auto a = today(14, 0);
    a.date = DateTime::utc(std::stoi(c.shown.substr(0, 4)), std::stoi(c.shown.substr(5, 2)), std::stoi(c.shown.substr(8, 2)));
    a.isToday = c.shown == "2025-03-03";
    a.day = day(c.shown);
    show(a);
    tapped.clear();
    t.tap(ui::find::text("Asr"));
    EXPECT_EQ(tapped.size(), c.taps ? 1u : 0u) << c.shown;
    if (c.taps) EXPECT_EQ(tapped[0], "iqamah:asr");
    EXPECT_EQ(has("Confirm or correct the iqama"), c.taps) << c.shown;
    // A past day has no current row and no countdown.
    if (!a.isToday) EXPECT_FALSE(has("Iqama in"));
  }
}

TEST_F(TimetableTest, TimesAndColumns) {
  EXPECT_EQ(MasjidTimetableList::display("12:00", false), "12:00");
  EXPECT_EQ(MasjidTimetableList::display("12:00", true), "12:00");
  EXPECT_EQ(MasjidTimetableList::display("13:05", true), "13:05");
  EXPECT_EQ(MasjidTimetableList::display("13:05", false), "1:05 PM");
  EXPECT_EQ(MasjidTimetableList::display("25:00", true), "\u2014");
  EXPECT_EQ(MasjidTimetableList::display(std::nullopt, true), "\u2014");
  EXPECT_DOUBLE_EQ(MasjidTimetableList::columnWidth(true) / MasjidTimetableList::columnWidth(false), 64.0 / 86.0);
  // An unreadable time is spoken as not available and never takes the countdown.
  auto a = today(4, 0);
  a.day->iqamah[0] = "later";
  show(a);
  EXPECT_TRUE(has("Fajr, athan 05:00")) << semantics();
  EXPECT_TRUE(has("Dhuhr, athan 12:00, iqama 13:30, Iqama in")) << semantics();
  // The server's mark and the caller's override of reliability.
  a.timesReliable = false;
  show(a);
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("masjid-times-incorrect-warning"))));
}

// A time the day lacks (a reply's number or null reads as none) shows the dash in its column;
// only sunrise's iqama and Dhuhr's beside Friday sessions stay empty.
TEST_F(TimetableTest, AMissingTimeShowsADashWhereOnlyTheColumnsWithoutATimeStayEmpty) {
  auto dashes = [&] { return t.count(ui::find::text("\u2014")); };
  auto a = today(4, 0);
  show(a);
  EXPECT_EQ(dashes(), 0u);
  a.day->iqamah[1] = std::nullopt;  // Dhuhr
  a.day->athan[3] = std::nullopt;   // Asr
  show(a);
  EXPECT_EQ(dashes(), 2u);
  EXPECT_TRUE(has("Dhuhr, athan 12:00")) << semantics();
  EXPECT_TRUE(has("Asr, iqama 15:45")) << semantics();
  // A Friday with a session: Dhuhr's iqama column is empty, not a dash.
  auto friday = today(11, 0, 0, "2025-03-07");
  friday.day->jummah = {"13:15"};
  friday.day->iqamah[1] = std::nullopt;
  show(friday);
  EXPECT_EQ(dashes(), 0u);
}

TEST_F(TimetableTest, ArabicDigitsReadLeftToRight) {
  show(today(13, 0, 5), "ar");
  ASSERT_EQ(t.count(ui::find::byKey(ui::Key("masjid_iqama_countdown"))), 1u);
  // The cells, ordered by their place from the left, read "29:55".
  std::string shown;
  auto elems = t.elements(ui::find::descendant(ui::find::byKey(ui::Key("masjid_iqama_countdown")),
                                               ui::find::byType<ui::Text>()));
  std::vector<std::pair<double, std::string>> placed;
  for (auto* e : elems) {
    double left = t.getTopLeft(ui::find::byElementPredicate([e](ui::Element& x) { return &x == e; })).dx;
    placed.push_back({left, static_cast<const ui::Text&>(e->widget()).data});
  }
  std::sort(placed.begin(), placed.end());
  for (auto& p : placed) shown += p.second;
  EXPECT_EQ(shown, "29:55");
}

}  // namespace
}  // namespace tessarin
