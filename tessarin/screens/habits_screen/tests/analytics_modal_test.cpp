// The tracker's analytics sheet over the real stores, opened in Muharram 1447.

#include "tessarin/components/analytics_modal/analytics_modal.h"

#include <gtest/gtest.h>

#include "platform/intl.h"
#include "tessarin/screens/habits_screen/tests/tracker_view_test_support.h"
#include "tessarin/screens/habits_screen/trends/prayer_stats_metric.h"
#include "tessarin/screens/habits_screen/trends/trend_card_frame.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::DateTime;
namespace find = ui::find;

// Tests store their fasts or prayer statuses before open(), then switch pages with choose(), which
// settles the tree so that the expectations see the finished page.
class AnalyticsModalTest : public testing::TrackerViewTest {
 protected:
  // The date is given in the Hijri calendar and converted, so the expected month names and seasons
  // follow directly from 1447/1/10. Noon keeps the instant well away from either midnight.
  void SetUp() override {
    TrackerViewTest::SetUp();
    auto g = platform::UmmAlQura::toGregorian(1447, 1, 10);
    prepareTracker(DateTime::local(g.year, g.month, g.day, 12));
  }
  void open() { showTracker(AnalyticsModal(today(), false)); }
  void choose(const std::string& button) {
    tester->tap(find::bySemanticsLabel(button));
    settle();
  }
  // The accent squares of the Shawwal ticker, the white dots of the year ticker.
  size_t filled(const std::string& row, ui::Color colour) {
    // The search is limited to descendants of the keyed row, since the same colour may be used
    // elsewhere in the sheet. Only a colour set through a Container's decoration is counted.
    return tester->count(find::descendant(find::byKey(ui::Key(row)), find::byWidgetPredicate([colour](const ui::Widget& w) {
      auto* c = dynamic_cast<const ui::Container*>(&w);
      return c && c->args.decoration && c->args.decoration->color == colour;
    })));
  }
  // Asset names of the white-day pictures in the order the finder yields them; other images are
  // dropped by the "assets/Day" prefix.
  std::vector<std::string> dayImages() {
    std::vector<std::string> out;
    for (auto* e : tester->elements(find::byWidgetPredicate([](const ui::Widget& w) { return dynamic_cast<const ui::Image*>(&w); }))) {
      const auto& name = dynamic_cast<const ui::Image&>(e->widget()).assetName;
      if (name.find("assets/Day") == 0) out.push_back(name);
    }
    return out;
  }
};

// The window runs backwards from the given month and crosses the year when it passes month 1: (1,
// 1447) is followed by (12, 1446) and ends at (2, 1446). Starting from month 12, all twelve
// entries stay in one year.
TEST(AnalyticsModalRules, TheWindowThePlacesAndTheShawwalSeason) {
  auto w = AnalyticsModal::monthWindow(1, 1447);
  ASSERT_EQ(w.size(), 12u);
  EXPECT_EQ(w[0], (std::pair<int, int64_t>{1, 1447}));
  EXPECT_EQ(w[1], (std::pair<int, int64_t>{12, 1446}));
  EXPECT_EQ(w[11], (std::pair<int, int64_t>{2, 1446}));
  auto d = AnalyticsModal::monthWindow(12, 1446);
  EXPECT_EQ(d[11], (std::pair<int, int64_t>{1, 1446}));
  struct Place {
    const char* day;
    int place;
  };
  // Days 13, 14 and 15 take places 1, 2 and 3. The outer two cases pin what happens to other days:
  // "12" goes to the first place, but "05" to the last, so this is not a plain clamp to the range.
  for (auto p : {Place{"12", 1}, Place{"13", 1}, Place{"14", 2}, Place{"15", 3}, Place{"05", 3}}) {
    EXPECT_EQ(AnalyticsModal::whiteDayPlace(p.day), p.place) << p.day;
  }
  // The season is the latest Shawwal (month 10) that has begun: months 1 to 9 still belong to the
  // previous year's, and month 10 switches to the current one.
  EXPECT_EQ(AnalyticsModal::shawwalSeasonYear(1, 1447), 1446);
  EXPECT_EQ(AnalyticsModal::shawwalSeasonYear(9, 1446), 1445);
  EXPECT_EQ(AnalyticsModal::shawwalSeasonYear(10, 1446), 1446);
}

// The two white-day fasts fall after the 10th, the day the tracker is prepared for, and are still
// shown: the 13th as Day1, the 15th as Day3.
TEST_F(AnalyticsModalTest, TheFastingPageShowsTheMonthsWhiteDaysTheYearTickerAndThisSeasonsShawwal) {
  addSunnahFast(1447, 1, 13);
  addSunnahFast(1447, 1, 15);
  for (int d = 2; d <= 8; ++d) addSunnahFast(1446, 10, d);  // seven of last Shawwal
  open();
  EXPECT_TRUE(tester->any(find::byType<PrayerStatsMetric>()));
  EXPECT_TRUE(tester->any(find::text("Analytics")));
  EXPECT_FALSE(tester->any(find::byKey(ui::Key("badgesPanelStandIn")))) << "no badges without the flag";
  choose("FASTING");
  EXPECT_FALSE(tester->any(find::byType<PrayerStatsMetric>()));
  EXPECT_TRUE(tester->any(find::text("WHITE DAYS FASTS - MUHARRAM ")));
  EXPECT_EQ(dayImages(), (std::vector<std::string>{"assets/Day1.png", "assets/Day3.png"}));
  EXPECT_EQ(filled("analyticsYearTicker", ui::Color(0xFFFFFFFF)), 2u) << "two white dots for Muharram";
  // Seven fasts are stored but six squares are filled, so the ticker stops at six.
  EXPECT_EQ(filled("analyticsShawwal", trend_card::kAccent), 6u);
  EXPECT_EQ(filled("analyticsMonthDots", ui::Color(0xFFFFFFFF)), 1u);
}

// Opened in month 1 of 1447, the sheet looks at Shawwal 1446. Counting both years would fill the
// row to six; only the two fasts of 1446 may show.
TEST_F(AnalyticsModalTest, OnlyTheSeasonsShawwalFastsCount) {
  for (int d = 2; d <= 7; ++d) addSunnahFast(1445, 10, d);
  addSunnahFast(1446, 10, 2);
  addSunnahFast(1446, 10, 3);
  open();
  choose("FASTING");
  EXPECT_EQ(filled("analyticsShawwal", trend_card::kAccent), 2u);
}

TEST_F(AnalyticsModalTest, TheSummaryLoadsOnceAndAFastingChangeDropsItOnlyOnceLoaded) {
  open();
  fasting->notifyListeners();  // before any summary: nothing to drop, nothing read
  settle();
  EXPECT_EQ(flaky->whiteReads, 0);
  choose("FASTING");
  // Twelve reads match the twelve months of the window. They happen when the fasting page is first
  // chosen, not when the sheet opens.
  EXPECT_EQ(flaky->whiteReads, 12);
  choose("PRAYERS");
  choose("PRAYERS");  // the shown page's button does nothing
  choose("FASTING");
  EXPECT_EQ(flaky->whiteReads, 12) << "switching back and forth reads once";
  choose("PRAYERS");
  // The change only discards the loaded summary. The next visit to the fasting page reads it
  // again, which takes the count from 12 to 24.
  fasting->notifyListeners();
  settle();
  EXPECT_EQ(flaky->whiteReads, 12) << "dropped, not read again on the prayers page";
  choose("FASTING");
  EXPECT_EQ(flaky->whiteReads, 24);
}

TEST_F(AnalyticsModalTest, TheBadgesFlagBringsThePanelAndTheLongestStreak) {
  FeatureFlagManager::setOverride(FeatureFlag::streakBadges, true);
  std::optional<int64_t> longest;
  auto standIn = AnalyticsModal::badgesPanel();
  // badgesPanel() returns a reference to a shared builder, so the replacement would outlast this
  // test. It captures locals by reference, which is why the saved builder is put back before they
  // go out of scope.
  AnalyticsModal::badgesPanel() = [&](runtime::Future<std::optional<int64_t>> pending, std::string source) -> ui::WidgetPtr {
    EXPECT_EQ(source, "analytics_modal");
    // The coroutine takes the future and the output pointer as parameters and captures nothing:
    // parameters are copied into the coroutine frame, while captures would die with the temporary
    // lambda at the first suspension.
    runtime::unawaited([](runtime::Future<std::optional<int64_t>> p, std::optional<int64_t>* out) -> runtime::Future<void> {
      *out = co_await p;
    }(pending, &longest));
    return ui::SizedBox({.height = 10, .key = ui::Key("panel")});
  };
  // One day, yesterday, with all five prayers marked gives a longest streak of 1.
  setStatuses(DateTime::now() - core::Duration::days(1), {1, 1, 1, 1, 1});
  open();
  EXPECT_TRUE(tester->any(find::byKey(ui::Key("panel"))));
  EXPECT_EQ(longest, 1);
  AnalyticsModal::badgesPanel() = standIn;
}

}  // namespace
}  // namespace tessarin
