// The tracker's trend cards over the real stores and metrics, on a virtual clock on Wednesday
// 4 March 2026 at noon.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessarin/screens/habits_screen/tests/tracker_view_test_support.h"
#include "tessarin/backend/managers/haptic_experiment_manager.h"
#include "tessarin/components/fasting_tracker_modal/fasting_tracker_modal.h"
#include "tessarin/screens/habits_screen/progress_dialog.h"
#include "tessarin/screens/habits_screen/trends/day_view_metric.h"
#include "tessarin/screens/habits_screen/trends/fasting_tracker_tally.h"
#include "tessarin/screens/habits_screen/trends/prayer_stats_metric.h"
#include "tessarin/screens/habits_screen/trends/prayer_trends_metric.h"
#include "tessarin/screens/habits_screen/trends/trend_card_frame.h"
#include "tessarin/screens/habits_screen_old/day_view_metric_old.h"
#include "tessarin/utils/day_key_helper.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::DateTime;
namespace find = ui::find;

// This fixture starts each test at the same Wednesday noon, the third day of a week counted from
// Monday. The week cards therefore have two past days, today, and four days still to come.
class TrendCardsTest : public testing::TrackerViewTest {
 protected:
  void SetUp() override {
    TrackerViewTest::SetUp();
    prepareTracker(DateTime::local(2026, 3, 4, 12));
  }
  // Gives local midnight of a day in March 2026. A date outside March is reached by calendar
  // subtraction from one of these, as in the squares test.
  DateTime day(int d) { return DateTime::local(2026, 3, d); }
  // Collects the ring widgets in the order the finder yields them, which the tests read as Monday
  // at index 0 to Sunday at index 6. The pointers are borrowed from the element tree, so a test
  // asks again after a reload instead of keeping the old list.
  std::vector<const DayViewMetricDay*> rings() {
    std::vector<const DayViewMetricDay*> out;
    for (auto* e : tester->elements(find::byType<DayViewMetricDay>())) out.push_back(dynamic_cast<const DayViewMetricDay*>(&e->widget()));
    return out;
  }
  // Picks the ring by position and matches it by address, so only text below that one element is
  // looked at, and the first text found is taken as the label. That text must carry an explicit
  // style and colour, because both are dereferenced unchecked.
  ui::Color labelColour(int ring) {
    auto rs = tester->elements(find::byType<DayViewMetricDay>());
    auto& text = dynamic_cast<const ui::Text&>(tester->elements(find::descendant(find::byElementPredicate([&](ui::Element& e) { return &e == rs[size_t(ring)]; }),
                                                                                  find::byType<ui::Text>()))[0]->widget());
    return *text.args.style->color;
  }
};

// On-time (1) and excused (3) prayers count a fifth each; late (2) and unmarked (0) count nothing.
// Today's {3, 1, 1, 2, 0} therefore gives 3 / 5 = 0.6. The card is shown before loadMetrics runs,
// so it is checked first while loading and again with its figures in.
TEST_F(TrendCardsTest, TheWeekRingsCountOnTimeAndExcusedPrayersAndMarkTodayOnceLoaded) {
  setStatuses(day(2), {1, 1, 1, 1, 1});  // Monday
  setStatuses(day(3), {2, 2, 2, 2, 2});  // Tuesday: late counts nothing
  setStatuses(day(4), {3, 1, 1, 2, 0});  // today
  showTracker(DayViewMetric({.showNewBadge = true}));
  auto before = rings();
  ASSERT_EQ(before.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_TRUE(before[size_t(i)]->args.allWhiteLabels);
    EXPECT_EQ(labelColour(i), ui::Color(0xFFFFFFFF)) << "white labels while loading";
  }
  EXPECT_TRUE(tester->any(find::byKey(ui::Key("dayViewDiscoveryDot"))));

  loadMetrics();
  auto after = rings();
  // Monday has 5 of 5, Tuesday 0 because all five were late, Wednesday 0.6, and the four days to
  // come 0. Index 2 is today, the one label that leaves white.
  std::vector<double> want{1.0, 0.0, 0.6, 0, 0, 0, 0};
  for (int i = 0; i < 7; ++i) {
    EXPECT_NEAR(after[size_t(i)]->args.progress, want[size_t(i)], 1e-9) << i;
    EXPECT_EQ(labelColour(i), i == 2 ? trend_card::kRingAccent : ui::Color(0xFFFFFFFF)) << i;
  }
  EXPECT_TRUE(tester->any(find::text("7 DAY TREND")));

  showTracker(DayViewMetric({.isDetailView = true, .showNewBadge = true}), "ar");
  EXPECT_FALSE(tester->any(find::byKey(ui::Key("dayViewDiscoveryDot")))) << "never in detail view";
  // The element order does not follow the language: index 0 is still Monday, and only its place on
  // screen moves.
  auto rs = tester->elements(find::byType<DayViewMetricDay>());
  EXPECT_GT(tester->getRect(find::byElementPredicate([&](ui::Element& e) { return &e == rs[0]; })).left,
            tester->getRect(find::byElementPredicate([&](ui::Element& e) { return &e == rs[6]; })).left)
      << "Monday at the right in Arabic";
}

TEST_F(TrendCardsTest, ThePreviousWeekCardReadsItsOwnFiguresFromThisCalendarWeeksMonday) {
  setStatuses(day(2), {1, 1, 1, 1, 0});
  setStatuses(day(8), {1, 1, 1, 1, 1});  // Sunday
  // 1 March is the day before this week's Monday. A rolling window of seven days ending today
  // would include it and leave out Sunday the 8th, so these dates tell the calendar week from such
  // a window.
  setStatuses(day(1), {1, 1, 1, 1, 1});  // last week's Sunday stays out
  // This card is handed the store itself and is read without a loadMetrics call. Four of five
  // prayers make Monday 0.8, and Sunday the 8th counts in full although the clock is still at the
  // 4th.
  showTracker(DayViewMetricOld({.repository = store.get()}));
  auto r = rings();
  ASSERT_EQ(r.size(), 7u);
  EXPECT_NEAR(r[0]->args.progress, 0.8, 1e-9);
  EXPECT_NEAR(r[6]->args.progress, 1.0, 1e-9);
  EXPECT_FALSE(r[0]->args.allWhiteLabels);
  EXPECT_TRUE(tester->any(find::byWidgetPredicate([](const ui::Widget& w) {
    auto* i = dynamic_cast<const ui::Image*>(&w);
    return i && i->assetName == trend_card::kNewFeatureIcon;
  })));
}

TEST_F(TrendCardsTest, TrendSquaresStrengthAndPlace) {
  struct Case {
    int64_t status;
    double opacity;
  };
  // On-time and excused squares are full, late ones half and unmarked ones faint. The 9 checks a
  // value outside 0 to 3, which has to come out at half strength.
  for (auto c : {Case{0, 0.1}, Case{1, 1.0}, Case{2, 0.5}, Case{3, 1.0}, Case{9, 0.5}}) {
    EXPECT_DOUBLE_EQ(PrayerTrendsMetric::squareOpacity(c.status), c.opacity) << c.status;
  }
  DateTime now = DateTime::local(2026, 3, 4, 12);
  // A strip has 26 squares, indexes 0 to 25. From left to right the last index is today and index
  // 0 lies 25 days back, on 7 February. From right to left index 0 is today, since the row then
  // starts at the right edge.
  EXPECT_EQ(PrayerTrendsMetric::squareDate(now, 25, false), day(4));
  EXPECT_EQ(PrayerTrendsMetric::squareDate(now, 0, true), day(4));
  EXPECT_EQ(PrayerTrendsMetric::squareDate(now, 0, false), subtractCalendarDays(day(4), 25));

  // Only today's Fajr is on time: its square is the rightmost of the strips in both directions.
  setStatuses(day(4), {1, 0, 0, 0, 0});
  loadMetrics();
  // Asking for a width as well as the colour keeps out containers that merely share the accent,
  // which the exact counts below depend on.
  auto fullSquare = find::byWidgetPredicate([](const ui::Widget& w) {
    auto* c = dynamic_cast<const ui::Container*>(&w);
    return c && c->args.decoration && c->args.decoration->color == trend_card::kAccent && c->args.width;
  });
  auto faintSquare = find::byWidgetPredicate([](const ui::Widget& w) {
    auto* c = dynamic_cast<const ui::Container*>(&w);
    return c && c->args.decoration && c->args.decoration->color == trend_card::kAccent.withOpacity(0.1) && c->args.width;
  });
  for (const char* lang : {"en", "ar"}) {
    showTracker(PrayerTrendsMetric({}), lang);
    ASSERT_EQ(tester->count(fullSquare), 1u) << lang;
    // Five prayers by 26 days make 130 squares. One is full, which leaves 129 faint.
    EXPECT_EQ(tester->count(faintSquare), 5u * 26 - 1) << lang;
    double right = tester->getRect(fullSquare).right;
    for (auto* e : tester->elements(faintSquare)) {
      // Today's squares of the other four prayers share the full square's right edge. The extra
      // 0.01 lets equal edges pass the strict comparison, while a square one column further right
      // would still fail.
      EXPECT_LT(tester->getRect(find::byElementPredicate([e](ui::Element& x) { return &x == e; })).right, right + 0.01) << lang;
    }
  }
}

TEST_F(TrendCardsTest, StatisticsShowPlaceholdersUntilLoadedThenStreakAndShare) {
  showTracker(ui::Column({.children = {PrayerStatsMetric(), PrayerStreakBanner({.streakDays = 0})}}));
  EXPECT_TRUE(tester->any(find::text("--%")));
  EXPECT_TRUE(tester->any(find::text("loading...")));
  EXPECT_TRUE(tester->any(find::bySemanticsLabel("0 days prayed on-time")));

  // One excused prayer among four on-time ones still completes the day, so the share is 100% and
  // the streak 1.
  setStatuses(day(4), {1, 1, 3, 1, 1});
  loadMetrics();
  EXPECT_TRUE(tester->any(find::text("100%")));
  EXPECT_TRUE(tester->any(find::text("over the last 1 days")));
  // The banner was given a fixed streak of 0, so this "1" has to come from the statistics card.
  EXPECT_TRUE(tester->any(find::text("1")));

  int taps = 0;
  showTracker(PrayerStreakBanner({.streakDays = 3, .onTap = [&] { ++taps; }}));
  tester->tap(find::bySemanticsLabel("3 days prayed on-time"));
  EXPECT_EQ(taps, 1);
}

TEST_F(TrendCardsTest, TheTallysSentencePlacesTheCountPhraseInTheFullAccent) {
  struct Case {
    int64_t count;
    std::vector<std::string> parts;
    double restOpacity;
  };
  auto en = lookupAppLocalizations("en");
  // With a count of 0 there is no phrase to pick out, so the whole sentence takes the full accent.
  // The cases for 1 and 12 differ in both pieces, the phrase and the words after it.
  for (const auto& c : {Case{0, {"You're all caught up!"}, 1.0}, Case{1, {"1 day", " to make up"}, 0.5},
                        Case{12, {"12 days", " remaining to make up"}, 0.5}}) {
    auto span = std::dynamic_pointer_cast<const ui::TextSpan>(fastingTallySpan(*en, c.count));
    ASSERT_TRUE(span);
    EXPECT_EQ(span->style->color, trend_card::kAccent.withOpacity(c.restOpacity)) << c.count;
    std::vector<std::string> parts;
    for (const auto& child : span->children) {
      auto t = std::dynamic_pointer_cast<const ui::TextSpan>(child);
      // Empty pieces are skipped, so the count phrase is recognised as the first piece that has
      // text, even when an empty one comes before it.
      if (t->text.empty()) continue;
      parts.push_back(t->text);
      bool phrase = c.count > 0 && parts.size() == 1;
      if (phrase) EXPECT_EQ(t->style->color, trend_card::kAccent) << "the count phrase at full strength";
    }
    EXPECT_EQ(parts, c.parts) << c.count;
  }
}

TEST_F(TrendCardsTest, AFailingCountKeepsTheLastOneAndWithNoneYetShowsTheTitleAlone) {
  // The failure is switched on before the card is first built, so there is no earlier count it
  // could fall back on.
  flaky->failCount = true;
  showTracker(FastingTallyTracker({.dayPageIndex = today()}));
  EXPECT_TRUE(tester->any(find::text("FASTING TALLY")));
  EXPECT_FALSE(tester->any(find::textContaining("caught up"))) << "a failure is not all caught up";
  EXPECT_TRUE(logged("Failed to get missed fasting days counter: "));

  flaky->failCount = false;
  addMissedFasts(2);
  // The notification makes the card count again, and settle lets that read finish before the text
  // is checked.
  fasting->notifyListeners();
  settle();
  EXPECT_TRUE(tester->any(find::text("2 days remaining to make up")));
  flaky->failCount = true;
  fasting->notifyListeners();
  settle();
  EXPECT_TRUE(tester->any(find::text("2 days remaining to make up"))) << "the last count stays";
}

TEST_F(TrendCardsTest, ATapOpensTheSheetForThePageAndClearsTheDotAfterItCloses) {
  int seen = 0;
  showTracker(FastingTallyTracker({.dayPageIndex = today() - 2, .showNewBadge = true, .onNewBadgeSeen = [&] { ++seen; }}));
  EXPECT_TRUE(tester->any(find::text("You're all caught up!")));
  tester->tap(find::bySemanticsLabel("Open fasting tally"));
  settle();
  ASSERT_EQ(tester->openSheets().size(), 1u);
  auto opened = events("fasting_modal_opened");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]["source"], "fasting_tally_trends_widget");
  // The day comes from the page, two before today, and the hour from the clock. Sixteen characters
  // reach as far as the minutes, so seconds and anything after them are not compared.
  EXPECT_EQ(opened[0]["date"].get<std::string>().substr(0, 16), "2026-03-02T12:00") << "dated by the page";
  EXPECT_EQ(events("new_feature_indicator_tapped").size(), 1u);
  // The tap event is already reported here, but the badge does not count as seen while the sheet
  // is still open.
  EXPECT_EQ(seen, 0);
  ui::Navigator::pop(tester->element(find::byType<FastingTrackerModal>()));
  settle();
  EXPECT_EQ(seen, 1);

  showTracker(FastingTallyTracker({.dayPageIndex = today(), .isDetailView = true}));
  tester->tap(find::bySemanticsLabel("Open fasting tally"));
  settle();
  EXPECT_EQ(events("new_feature_indicator_tapped").size(), 1u) << "the detail view has no dot to report";
}

TEST_F(TrendCardsTest, TheRingDialogWaitsForTheAnimationAndTheHapticsThenCloses) {
  // The manager is shared by the whole process, so it is reset here and again at the end;
  // otherwise the animation setting would carry over into other tests.
  HapticExperimentManager::resetForTesting();
  await(HapticExperimentManager::instance().setCheckpointAnimationEnabled(true));
  int64_t s = HapticExperimentManager::instance().currentCheckpointAnimationSpeedMs();
  showTracker(ui::SizedBox({.key = ui::Key("page")}));
  runtime::Completer<void> haptics;
  bool shown = true;
  showProgressDialog(tester->element(find::byKey(ui::Key("page"))), haptics.future(), 0.4, 0.6, [&] { return shown; });
  tester->pump();
  ASSERT_EQ(tester->routes().back().kind, "dialog");
  auto& blur = tester->widget<ui::BackdropBlur>(find::byType<ui::BackdropBlur>());
  EXPECT_DOUBLE_EQ(blur.sigma, 10);
  // A tap near the corner of the screen must not dismiss the dialog, which the check after the
  // pump confirms.
  tester->tapAt(ui::Offset(5, 5));
  // This goes 200 ms past the animation's own length, so the unfinished haptics future is what
  // still holds the dialog open.
  tester->pump(core::Duration::milliseconds(s + 200));
  EXPECT_EQ(tester->routes().back().kind, "dialog") << "the haptics are still playing";
  haptics.complete();
  tester->pump();
  tester->pump();
  EXPECT_NE(tester->routes().back().kind, "dialog");
  HapticExperimentManager::resetForTesting();
}

}  // namespace
}  // namespace tessarin
