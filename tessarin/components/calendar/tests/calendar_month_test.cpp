// The calendar panel: the month value and row counts, the month grid's cells, the month
// scroller's snapping and reports, and the month and year pickers.

#include <gtest/gtest.h>

#include <unordered_set>

#include "platform/testing/device_zone.h"
#include "tessarin/components/calendar/calendar_month_grid.h"
#include "tessarin/components/calendar/calendar_month_scroller.h"
#include "tessarin/components/calendar/calendar_period_picker.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/l10n/arabic_digits.h"
#include "tessarin/services/islamic_events/islamic_events_service.h"
#include "ui/controls/app.h"
#include "ui/controls/controls.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

using core::DateTime;

using DeviceZone = platform::testing::ScopedDeviceZone;

ui::WidgetPtr app(ui::WidgetPtr child, const char* lang = "en") {
  return ui::App({.home = ui::Align({.alignment = ui::Alignment::topLeft(), .child = std::move(child)}),
                  .locale = ui::Locale(lang),
                  .supportedLocales = {ui::Locale(lang)},
                  .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                  .debugShowCheckedModeBanner = false});
}

const ui::SemanticsNode* nodeLabelled(const ui::SemanticsNode& tree, const std::string& label) {
  return tree.find([&](const ui::SemanticsNode& n) { return n.label == label; });
}

TEST(CalendarMonthRef, StepsComparesAndHashes) {
  using M = CalendarMonthRef;
  EXPECT_EQ((M{1447, 12}.step(1)), (M{1448, 1}));
  EXPECT_EQ((M{2026, 1}.step(-1)), (M{2025, 12}));
  EXPECT_EQ((M{2026, 1}.step(-25)), (M{2023, 12}));
  EXPECT_EQ((M{2025, 3}.monthsUntil({2026, 2})), 11);
  EXPECT_EQ((M{2026, 2}.monthsUntil({2025, 3})), -11);
  EXPECT_LT((M{2025, 12}.compareTo({2026, 1})), 0);
  EXPECT_GT((M{2026, 1}.compareTo({2025, 12})), 0);
  EXPECT_EQ((M{2026, 1}.compareTo({2026, 1})), 0);
  std::unordered_set<M, CalendarMonthRefHash> set{{2026, 1}, {2026, 1}, {2025, 13 - 1}};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_EQ(toString(CalendarSystem::hijri), "CalendarSystem.hijri");
}

TEST(CalendarRows, LeadingCellsAndRowsByFirstWeekdayAndOffset) {
  DeviceZone zone("UTC");
  struct Case {
    CalendarSystem system;
    int year, month, firstWeekday;
    int64_t offset;
    int leading, rows;
  } cases[] = {
      // February 2015: 28 days from a Sunday.
      {CalendarSystem::gregorian, 2015, 2, 0, 0, 0, 4},
      {CalendarSystem::gregorian, 2015, 2, 1, 0, 6, 5},
      // August 2026: 31 days from a Saturday.
      {CalendarSystem::gregorian, 2026, 8, 0, 0, 6, 6},
      {CalendarSystem::gregorian, 2026, 8, 6, 0, 0, 5},
      // Ramadan 1447 begins on Wednesday 18 February 2026; 30 days.
      {CalendarSystem::hijri, 1447, 9, 0, 0, 3, 5},
      // An offset of -1 shows it from Thursday: one more leading cell.
      {CalendarSystem::hijri, 1447, 9, 0, -1, 4, 5},
      {CalendarSystem::hijri, 1447, 9, 6, 1, 3, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(calendarLeadingCells(c.system, c.year, c.month, c.firstWeekday, c.offset), c.leading)
        << c.year << "-" << c.month << " first " << c.firstWeekday << " offset " << c.offset;
    EXPECT_EQ(calendarRowsForMonth(c.year, c.month, c.system, c.firstWeekday, c.offset), c.rows)
        << c.year << "-" << c.month << " first " << c.firstWeekday << " offset " << c.offset;
  }
  EXPECT_EQ(calendarMonthFirstDay(CalendarSystem::hijri, 1447, 9, -1), DateTime::local(2026, 2, 19));
  EXPECT_EQ(calendarMonthBlockHeight(), calendarDayCircleSize() + 6 * calendarRowHeight());
}

class GridTest : public ::testing::Test {
 protected:
  DeviceZone zone{"UTC"};
  IslamicEventsService events{IslamicEventObservance::fixedNight};
  ui::WidgetTester t;
  std::vector<DateTime> taps;

  CalendarMonthGrid::Args args(CalendarSystem system, int year, int month) {
    return {.calendarSystem = system,
            .firstDate = DateTime::local(2026, 2, 10),
            .lastDate = DateTime::local(2026, 3, 31),
            .year = year,
            .month = month,
            .selectedDate = DateTime::local(2026, 2, 18),
            .today = DateTime::local(2026, 2, 18),
            .hijriOffset = 0,
            .eventsService = &events,
            .onDaySelected = [this](const DateTime& d) { taps.push_back(d); },
            .label = "February"};
  }
};

TEST_F(GridTest, CellsTheirLooksAndTheirLabels) {
  t.pumpWidget(app(ui::SizedBox({.width = 350, .child = CalendarMonthGrid(args(CalendarSystem::gregorian, 2026, 2))})));
  // Six rows whatever the month needs, only this month's days.
  EXPECT_EQ(t.getSize(ui::find::byType<CalendarMonthGrid>()).height, calendarMonthBlockHeight());
  EXPECT_EQ(t.count(ui::find::text("1")), 1u);
  EXPECT_FALSE(t.any(ui::find::text("29")));
  auto tree = t.semantics();
  // Selected and today: one button read as its full date with "today" and "has events" (1 Ramadan).
  const auto* selected = nodeLabelled(tree, "Wednesday, February 18, 2026, today, has events");
  ASSERT_NE(selected, nullptr) << tree.dump();
  EXPECT_TRUE(selected->flags.isButton);
  EXPECT_EQ(selected->flags.isSelected, std::optional<bool>(true));
  // Before the first date: dimmed, not enabled, untappable.
  const auto* early = nodeLabelled(tree, "Monday, February 9, 2026");
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(early->flags.isEnabled, std::optional<bool>(false));
  t.tap(ui::find::text("9"));
  EXPECT_TRUE(taps.empty());
  bool dimmed = false;
  for (auto* e : t.elements(ui::find::ancestor(ui::find::text("9"), ui::find::byType<ui::Opacity>()))) {
    dimmed = dimmed || dynamic_cast<const ui::Opacity&>(e->widget()).opacity == 0.28;
  }
  EXPECT_TRUE(dimmed);
  // Anywhere in an enabled cell selects its day.
  ui::Rect cell = t.getRect(ui::find::bySemanticsLabel("Friday, February 20, 2026"));
  t.tapAt(cell.topLeft() + ui::Offset(2, 2));
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0], DateTime::local(2026, 2, 20));
}

// A cell's label (formatted when the semantics are read) in the view's language, and for Arabic
// in the digits the device writes.
TEST_F(GridTest, ACellReadsItsFullDateInTheViewsLanguage) {
  struct Case {
    const char* lang;
    ArabicDigits digits;
    std::string today, early;
  } cases[] = {
      {"en", ArabicDigits::western, "Wednesday, February 18, 2026, today, has events", "Monday, February 9, 2026"},
      {"de", ArabicDigits::arabicIndic, "Mittwoch, 18. Februar 2026, heute, mit Ereignissen", "Montag, 9. Februar 2026"},
      {"ar", ArabicDigits::western, "الأربعاء، 18 فبراير 2026, اليوم, فيه مناسبات", "الاثنين، 9 فبراير 2026"},
      {"ar", ArabicDigits::arabicIndic, "الأربعاء، ١٨ فبراير ٢٠٢٦, اليوم, فيه مناسبات", "الاثنين، ٩ فبراير ٢٠٢٦"},
  };
  for (const auto& c : cases) {
    ArabicDigitSetting::apply(c.digits);
    t.pumpWidget(app(ui::SizedBox({.width = 350, .child = CalendarMonthGrid(args(CalendarSystem::gregorian, 2026, 2))}), c.lang));
    auto tree = t.semantics();
    EXPECT_NE(nodeLabelled(tree, c.today), nullptr) << c.lang << "\n" << tree.dump();
    EXPECT_NE(nodeLabelled(tree, c.early), nullptr) << c.lang;
  }
  ArabicDigitSetting::apply(ArabicDigits::western);
}

TEST_F(GridTest, AHijriCellReadsBothDates) {
  auto a = args(CalendarSystem::hijri, 1447, 9);
  t.pumpWidget(app(ui::SizedBox({.width = 350, .child = CalendarMonthGrid(a)})));
  EXPECT_TRUE(t.any(ui::find::bySemanticsLabel("1 Ramadan 1447; Wednesday, February 18, 2026, today, has events")))
      << t.dumpSemantics();
  EXPECT_TRUE(t.any(ui::find::text("30")));
  t.tap(ui::find::text("2"));
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0], DateTime::local(2026, 2, 19));
  // With an offset of 1 the month starts a day earlier: 17 February is 1 Ramadan.
  a.hijriOffset = 1;
  t.pumpWidget(app(ui::SizedBox({.width = 350, .child = CalendarMonthGrid(a)})));
  EXPECT_TRUE(t.any(ui::find::bySemanticsLabelContaining("1 Ramadan 1447; Tuesday, February 17, 2026")));
}

// A scroller of `months` Gregorian months from January 2026 in a panel of five rows.
struct ScrollerHost {
  CalendarMonthScrollController controller;
  std::vector<CalendarMonthRef> reports;

  ui::WidgetPtr view(CalendarMonthRef initial, CalendarMonthRef last, ui::Key key = ui::Key("scroller")) {
    return app(scroller(initial, last, std::move(key)));
  }
  ui::WidgetPtr scroller(CalendarMonthRef initial, CalendarMonthRef last, ui::Key key) {
    return ui::SizedBox({.width = 350,
                             .height = 5 * calendarRowHeight(),
                             .child = CalendarMonthScroller(
                                 {.calendarSystem = CalendarSystem::gregorian,
                                  .initialMonth = initial,
                                  .firstMonth = {2026, 1},
                                  .lastMonth = last,
                                  .firstDate = DateTime::local(2026, 1, 1),
                                  .lastDate = DateTime::local(2027, 12, 31),
                                  .selectedDate = DateTime::local(2026, 2, 18),
                                  .today = DateTime::local(2026, 2, 18),
                                  .onVisibleMonthChanged = [this](const CalendarMonthRef& m) { reports.push_back(m); },
                                  .controller = &controller,
                                  .key = key})});
  }
};

class ScrollerTest : public ::testing::Test {
 protected:
  DeviceZone zone{"UTC"};
  ScrollerHost host;
  ui::WidgetTester t;
  CalendarMonthScrollerState& state() {
    return t.state<CalendarMonthScrollerState>(ui::find::byType<CalendarMonthScroller>());
  }
  double offset() { return state().scrollController().offset(); }
  void dragBy(double dy, double speed = 0) {
    ui::Offset centre = t.getCenter(ui::find::byType<CalendarMonthScroller>());
    if (speed > 0) {
      t.flingFrom(centre, {0, dy}, speed);
    } else {
      t.dragFrom(centre, {0, dy});
    }
    t.pumpAndSettle();
  }
};

TEST_F(ScrollerTest, OpensOnItsMonthAndSettlesOnWholeMonths) {
  t.pumpWidget(host.view({2026, 3}, {2027, 12}));
  const double block = calendarMonthBlockHeight(), circle = calendarDayCircleSize();
  EXPECT_EQ(offset(), 2 * block + circle);
  EXPECT_EQ(state().itemCount(), 24);
  // The scroller reads its "to" month's weeks: its label row sits above the panel.
  EXPECT_TRUE(t.any(ui::find::bySemanticsLabel("Sunday, March 1, 2026")));

  struct Case {
    double fraction, speed;
    int index;  // where the list comes to rest, from month 2 (March)
  } cases[] = {
      {0.49, 0, 2}, {0.51, 0, 3}, {-0.51, 0, 1},
      // A fling moves on from a tenth of the way, but never past the next month.
      {0.1, 2000, 3}, {0.9, 8000, 3},
  };
  for (const auto& c : cases) {
    t.pumpWidget(host.view({2026, 3}, {2027, 12}, ui::Key(std::to_string(c.fraction) + std::to_string(c.speed))));
    ASSERT_EQ(offset(), 2 * block + circle);
    // Drags move the content the other way.
    dragBy(-c.fraction * block - (c.fraction > 0 ? ui::kTouchSlop : -ui::kTouchSlop), c.speed);
    EXPECT_DOUBLE_EQ(offset(), c.index * block + circle) << c.fraction << " at " << c.speed;
  }
}

TEST(CalendarSnapPhysics, BoundariesAndTargets) {
  struct Metrics final : ui::ScrollMetrics {
    double px = 0;
    double minScrollExtent() const override { return 0; }
    double maxScrollExtent() const override { return 10000; }
    double pixels() const override { return px; }
    double viewportDimension() const override { return 250; }
    ui::AxisDirection axisDirection() const override { return ui::AxisDirection::down; }
    double devicePixelRatio() const override { return 3; }
    bool hasContentDimensions() const override { return true; }
    bool hasPixels() const override { return true; }
    bool hasViewportDimension() const override { return true; }
  } m;
  CalendarSnapPhysics physics(334, 34, 34, 34 + 3 * 334);
  const double tolerance = physics.toleranceFor(m).velocity;
  // The list cannot be moved above its first month nor below its last.
  m.px = 34;
  EXPECT_EQ(physics.applyBoundaryConditions(m, 20), -14);
  m.px = 100;
  EXPECT_EQ(physics.applyBoundaryConditions(m, 20), -14);
  EXPECT_EQ(physics.applyBoundaryConditions(m, 120), 0);
  m.px = 1036;
  EXPECT_EQ(physics.applyBoundaryConditions(m, 1100), 64);
  // A backward fling released nine tenths of the way on settles on the month it left.
  m.px = 34 + 0.9 * 334;
  EXPECT_EQ(physics.targetPixels(m, physics.toleranceFor(m), -tolerance - 1), 34);
  EXPECT_EQ(physics.targetPixels(m, physics.toleranceFor(m), tolerance + 1), 34 + 334);
  // Resting on an edge or on a month: no simulation.
  m.px = 34;
  EXPECT_EQ(physics.createBallisticSimulation(m, -500), nullptr);
  m.px = 34 + 334;
  EXPECT_EQ(physics.createBallisticSimulation(m, 0), nullptr);
  // Past an edge: back to it.
  m.px = 10;
  auto back = physics.createBallisticSimulation(m, 0);
  ASSERT_NE(back, nullptr);
  EXPECT_NEAR(back->x(10), 34, 1);
  // One month only: nothing moves.
  CalendarSnapPhysics one(334, 34, 34, 34);
  m.px = 34;
  EXPECT_EQ(one.applyBoundaryConditions(m, 60), 26);
  EXPECT_EQ(one.createBallisticSimulation(m, 3000), nullptr);
}

TEST_F(ScrollerTest, ReportsTheMonthPastHalfABlock) {
  // Opened before its first month: the list shows January, the first report names it.
  t.pumpWidget(host.view({2025, 11}, {2026, 12}));
  EXPECT_EQ(offset(), calendarDayCircleSize());
  EXPECT_EQ(state().visibleMonth(), (CalendarMonthRef{2025, 11}));
  auto gesture = t.startGesture(t.getCenter(ui::find::byType<CalendarMonthScroller>()));
  gesture.moveBy({0, -ui::kTouchSlop - 1});  // the drag starts
  gesture.moveBy({0, -1});
  t.pump();
  ASSERT_EQ(host.reports.size(), 1u);
  EXPECT_EQ(host.reports[0], (CalendarMonthRef{2026, 1}));
  // Past half a block, during the drag: February.
  gesture.moveBy({0, -calendarMonthBlockHeight() * 0.55});
  t.pump();
  ASSERT_EQ(host.reports.size(), 2u);
  EXPECT_EQ(host.reports[1], (CalendarMonthRef{2026, 2}));
  // Stopped on the spot: no snapping afterwards.
  const double stoppedAt = offset();
  host.controller.cancelActivity();
  gesture.up();
  t.pumpAndSettle();
  EXPECT_EQ(offset(), stoppedAt);
}

TEST_F(ScrollerTest, TheControllerFollowsTheNewestScroller) {
  host.controller.cancelActivity();  // nothing attached: nothing happens
  t.pumpWidget(host.view({2026, 1}, {2026, 1}, ui::Key("a")));
  auto* first = host.controller.attached();
  ASSERT_NE(first, nullptr);
  // A range of one month: no drag moves it, no fling starts.
  dragBy(-200, 3000);
  EXPECT_EQ(offset(), calendarDayCircleSize());
  // A second scroller attaches; the first one's closing leaves it attached.
  t.pumpWidget(app(ui::Column({.children = {host.scroller({2026, 1}, {2026, 1}, ui::Key("a")),
                                            host.scroller({2026, 2}, {2026, 6}, ui::Key("b"))}})));
  auto* second = host.controller.attached();
  EXPECT_NE(second, nullptr);
  t.pumpWidget(app(ui::Column({.children = {ui::SizedBox({}), host.scroller({2026, 2}, {2026, 6}, ui::Key("b"))}})));
  EXPECT_EQ(host.controller.attached(), second);
  t.pumpWidget(ui::SizedBox({}));
  EXPECT_EQ(host.controller.attached(), nullptr);
}

TEST(CalendarMonthPicker, PagesOfYearsInTheRange) {
  DeviceZone zone("UTC");
  ui::WidgetTester t;
  std::vector<int> years;
  std::vector<std::pair<int, int>> picked;
  const double extent = 240;
  t.pumpWidget(app(ui::SizedBox({.width = 330,
                                 .height = extent,
                                 .child = CalendarMonthPicker({.initialYear = 2025,
                                                               .firstMonth = {2025, 6},
                                                               .lastMonth = {2026, 3},
                                                               .highlightedYear = 2025,
                                                               .highlightedMonth = 2,
                                                               .pageExtent = extent,
                                                               .onMonthSelected = [&](int y, int m) { picked.push_back({y, m}); },
                                                               .onVisibleYearChanged = [&](int y) { years.push_back(y); }})})));
  auto tree = t.semantics();
  // The highlight is drawn even outside the range, dimmed and untappable.
  const auto* february = nodeLabelled(tree, "February");
  ASSERT_NE(february, nullptr) << tree.dump();
  EXPECT_EQ(february->flags.isSelected, std::optional<bool>(true));
  EXPECT_EQ(february->flags.isEnabled, std::optional<bool>(false));
  EXPECT_EQ(nodeLabelled(tree, "May")->flags.isEnabled, std::optional<bool>(false));
  EXPECT_EQ(nodeLabelled(tree, "June")->flags.isEnabled, std::optional<bool>(true));
  // The first of each name is 2025's (the next page is built below the fold).
  t.tap(ui::find::text("May").first());
  t.tap(ui::find::text("July").first());
  ASSERT_EQ(picked, (std::vector<std::pair<int, int>>{{2025, 7}}));
  // Half a page on, the next year is reported before the list settles; back again, the first.
  auto gesture = t.startGesture(t.getCenter(ui::find::byType<CalendarMonthPicker>()));
  gesture.moveBy({0, -ui::kTouchSlop - 1});  // the drag starts
  gesture.moveBy({0, -extent * 0.55});
  t.pump();
  EXPECT_EQ(years, (std::vector<int>{2026}));
  gesture.moveBy({0, extent * 0.3});
  t.pump();
  EXPECT_EQ(years, (std::vector<int>{2026, 2025}));
  gesture.moveBy({0, -extent * 0.5});
  gesture.up();
  t.pumpAndSettle();
  tree = t.semantics();
  ASSERT_NE(nodeLabelled(tree, "April"), nullptr);
  EXPECT_EQ(nodeLabelled(tree, "April")->flags.isEnabled, std::optional<bool>(false));
  // 2026's March is in the range (2025's, still built above, is not).
  EXPECT_NE(tree.find([](const ui::SemanticsNode& n) { return n.label == "March" && n.flags.isEnabled == std::optional<bool>(true); }),
            nullptr);
}

TEST(CalendarYearPicker, RowsOfThreeOpenedOnTheHighlightedRow) {
  DeviceZone zone("UTC");
  ui::WidgetTester t;
  std::vector<int> picked;
  auto view = [&](int highlighted, int last) {
    return app(ui::SizedBox({.width = 330,
                             .height = 4 * 60,
                             .child = CalendarYearPicker({.highlightedYear = highlighted,
                                                          .firstYear = 1440,
                                                          .lastYear = last,
                                                          .rowExtent = 60,
                                                          .onYearSelected = [&](int y) { picked.push_back(y); },
                                                          .key = ui::Key(std::to_string(highlighted))})}));
  };
  t.pumpWidget(view(1441, 1450));
  // 1440-1450: the fourth row holds 1449, 1450 and an empty cell.
  EXPECT_TRUE(t.any(ui::find::text("1449")));
  EXPECT_TRUE(t.any(ui::find::text("1450")));
  EXPECT_FALSE(t.any(ui::find::text("1451")));
  EXPECT_EQ(t.getRect(ui::find::text("1440")).top < 60, true);
  t.tap(ui::find::text("1450"));
  EXPECT_EQ(picked, (std::vector<int>{1450}));
  EXPECT_EQ(nodeLabelled(t.semantics(), "1441")->flags.isSelected, std::optional<bool>(true));
  // A highlighted year in the fifth row opens the list with the fourth row on top.
  t.pumpWidget(view(1453, 1470));
  EXPECT_GT(t.getRect(ui::find::text("1449")).top, 0);
  EXPECT_LT(t.getRect(ui::find::text("1449")).top, 60);
  EXPECT_GT(t.getRect(ui::find::text("1453")).top, 60);
  EXPECT_LT(t.getRect(ui::find::text("1453")).top, 120);
}

}  // namespace
}  // namespace tessarin
