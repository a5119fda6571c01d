// The mosque feature's small drawings: the pixel ring, the discovery dot, the radar, the today
// chip's marks, and the report wizard's painters as the canvas records them.

#include "tessarin/components/masjid/masjid_visuals.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/components/date_header/date_header.h"
#include "tessarin/components/masjid/masjid_report_widgets.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "ui/painting/canvas.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {

// The ring is the 12 outer cells of a 4 by 4 grid, clockwise from the top-left corner: 0, 1, 2, 3,
// 7, 11, 15, 14, 13, 12, 8, 4. The head's place is t times 12: 0.5 gives position 6, which is cell
// 15, and 0.95 gives 11.4, so position 11, cell 4. The two dimmer cells after it then fall on
// positions 0 and 1.
TEST(PixelActivityIndicator, TheHeadAndTheTwoAfterItRunRoundTheRing) {
  struct Case {
    double t;
    std::vector<std::pair<int, double>> lit;  // cell, alpha
  } cases[] = {
      {0.0, {{0, 1.0}, {1, 0.75}, {2, 0.5}}},
      {0.95, {{4, 1.0}, {0, 0.75}, {1, 0.5}}},  // ring position 11 wraps to the top-left corner
      {0.5, {{15, 1.0}, {14, 0.75}, {13, 0.5}}},
  };
  for (const auto& c : cases) {
    auto a = PixelActivityIndicator::alphas(c.t);
    for (int cell = 0; cell < 16; ++cell) {
      // Cells outside the lit three rest at 0.25. The inner cells 5, 6, 9 and 10 stay there at
      // each t, because the ring does not pass through them.
      double want = 0.25;
      for (auto [lit, alpha] : c.lit)
        if (lit == cell) want = alpha;
      EXPECT_DOUBLE_EQ(a[size_t(cell)], want) << "t " << c.t << " cell " << cell;
    }
  }
  // Four squares of w/5 and three gaps of a third of a square span the width exactly.
  ui::RecordingCanvas canvas;
  // For a width of 10 a square is 2 and a gap 2/3, so the last column begins at 3 * (2 + 2/3) = 8
  // and ends at 10. Thirds are not exact in a double, hence the near comparison of the right edge.
  PixelPainter(0, ui::Color(0xFFFFFFFF)).paint(canvas, ui::Size(10, 10));
  auto rects = canvas.draws(ui::DrawOp::rect);
  ASSERT_EQ(rects.size(), 16u);
  EXPECT_DOUBLE_EQ(rects[0].rect.width(), 2);
  EXPECT_NEAR(rects[15].rect.right, 10, 1e-9);
  // The painter is given opaque white, so the recorded opacity is the cell's own alpha. The
  // tolerance leaves room for an alpha held in 8 bits, where 0.25 would be 64/255, about 0.251.
  EXPECT_NEAR(rects[0].paint.color.opacity(), 1, 0.01);
  EXPECT_NEAR(rects[5].paint.color.opacity(), 0.25, 0.01);  // an inner square
}

TEST(DiscoveryDotBeside, HiddenIsTheChildAloneShownKeepsItCentred) {
  ui::WidgetTester t;
  auto child = ui::SizedBox({.width = 40, .height = 10, .key = ui::Key("child")});
  auto show = [&](bool shown) {
    t.pumpWidget(ui::Center({.child = DiscoveryDotBeside({.shown = shown, .color = ui::Color(0xFFFBBC91), .child = child,
                                                          .size = 8, .gap = 6, .key = ui::Key("dot")})}));
  };
  show(false);
  // The key passed in ends up on the dot, not on the pair: it measures 8 when shown and is absent
  // when hidden.
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("dot"))));
  EXPECT_EQ(t.getSize(ui::find::byKey(ui::Key("child"))).width, 40);
  // Measured while hidden, as the reference for the shown state. If the dot and its gap were
  // simply laid out beside the child, 14 more on one side, centring the pair would move the
  // child's centre by 7.
  double centre = t.getRect(ui::find::byKey(ui::Key("child"))).center().dx;
  show(true);
  ASSERT_TRUE(t.any(ui::find::byKey(ui::Key("dot"))));
  EXPECT_EQ(t.getSize(ui::find::byKey(ui::Key("dot"))).width, 8);
  EXPECT_EQ(t.getRect(ui::find::byKey(ui::Key("child"))).center().dx, centre);
}

TEST(RadarIcon, TurnsOnceEveryTwoPointFourSeconds) {
  ui::WidgetTester t;
  t.pumpWidget(ui::Center({.child = RadarIcon(ui::Color(0xFFFFFFFF), 12)}));
  auto angle = [&] {
    const auto& m = t.widget<ui::Transform>(ui::find::descendant(ui::find::byType<RadarIcon>(), ui::find::byType<ui::Transform>()))
                        .transform;
    // The rotation is read back from the first column of the matrix, (cos, sin), so the angle
    // comes out between -pi and pi. A turn takes 2400 ms, which puts 600 ms at a quarter, pi/2.
    return std::atan2(m.b, m.a);
  };
  EXPECT_NEAR(angle(), 0, 1e-6);
  t.pump(core::Duration::milliseconds(600));
  EXPECT_NEAR(angle(), M_PI / 2, 1e-3);
  t.pump(core::Duration::milliseconds(1800));  // a whole turn
  EXPECT_NEAR(std::fmod(angle() + 2 * M_PI, 2 * M_PI), 0, 1e-3);
}

TEST(TodayChipMarks, ALiveMosqueTurnsTheRadarASearchRunsThePixels) {
  ui::WidgetTester t;
  auto show = [&](TodayWidget::Args a) {
    // The page index is the same for each case, so what differs between the chips is only the
    // mosque fields.
    a.pageIndex = AdditionalPrayersService::calendarStartIndex();
    t.pumpWidget(ui::Localizations({.locale = ui::Locale("en"), .delegates = {appLocalizationsDelegate()},
                                    .child = ui::Center({.child = TodayWidget(a)})}));
  };
  show({.masjidName = std::string("Al-Furqan Masjid"), .isLiveMasjid = true});
  EXPECT_TRUE(t.any(ui::find::byType<RadarIcon>()));
  // The same name without the live flag: the flag, not the name, brings the radar. The tester
  // still holds the previous chip, so this also covers the radar going away on an update.
  show({.masjidName = std::string("Al-Furqan Masjid")});
  EXPECT_FALSE(t.any(ui::find::byType<RadarIcon>()));
  show({.isSearchingMasjid = true});
  EXPECT_TRUE(t.any(ui::find::byType<PixelActivityIndicator>()));
  EXPECT_TRUE(t.any(ui::find::text("Searching for nearby mosques…")));
}

// What the star draws at a moment of its run, in its own units (the canvas scaled by width / 132).
struct StarDraws {
  std::vector<ui::DrawCommand> rrects, circles, paths;
};
// At 132 by 132 the scale is 1, so the recorded radii can be compared with the star's own units
// directly.
StarDraws star(double t, bool confirmation) {
  ui::RecordingCanvas canvas;
  MasjidReportStarPainter(t, confirmation).paint(canvas, ui::Size(132, 132));
  return {canvas.draws(ui::DrawOp::rrect), canvas.draws(ui::DrawOp::circle), canvas.draws(ui::DrawOp::path)};
}

TEST(MasjidReportStarPainter, ADiscAtTheStartAndNoSparksAtTheEnd) {
  StarDraws start = star(0, true);
  EXPECT_TRUE(start.rrects.empty());
  EXPECT_TRUE(start.paths.empty());
  ASSERT_EQ(start.circles.size(), 1u);
  // The disc grows from a fifth of its size, 27 * 0.2 = 5.4, to the full 27 at the end. Its colour
  // depends on the confirmation flag: green with it, coral without.
  EXPECT_NEAR(start.circles[0].radius, 5.4, 1e-9);
  EXPECT_EQ(start.circles[0].paint.color, ui::Color(0xFF63D39E));
  EXPECT_EQ(star(0, false).circles[0].paint.color, ui::Color(0xFFFBBC91));

  StarDraws end = star(1, true);
  EXPECT_EQ(end.rrects.size(), 2u);  // the frame: upright and turned by a quarter of pi
  ASSERT_EQ(end.circles.size(), 1u);  // the disc alone: the sparks are over
  EXPECT_NEAR(end.circles[0].radius, 27, 1e-9);
  EXPECT_EQ(end.paths.size(), 1u);  // the whole check

  // Midway the ten sparks fly, coral and green in turn.
  StarDraws mid = star(0.5, false);
  ASSERT_EQ(mid.circles.size(), 11u);
  // Circle 0 is the disc, so the sparks start at index 1: 1 + 10 = 11 circles. The opacity is set
  // to 1 before comparing, so that a spark's transparency at this moment does not matter.
  EXPECT_EQ(mid.circles[1].paint.color.withOpacity(1), ui::Color(0xFFFBBC91));
  EXPECT_EQ(mid.circles[2].paint.color.withOpacity(1), ui::Color(0xFF63D39E));
}

TEST(ReportThanksRingPainter, AFullHoldIsAWholeCoralCircleOverItsTrack) {
  ui::RecordingCanvas canvas;
  ReportThanksRingPainter(1).paint(canvas, ui::Size(24, 24));
  auto circles = canvas.draws(ui::DrawOp::circle);
  ASSERT_EQ(circles.size(), 1u);
  // The track is recorded as a circle and the progress as a path, which is how the test tells them
  // apart. Both have radius 9, so a full arc is 18 wide; with no progress no path is drawn at all.
  EXPECT_NEAR(circles[0].radius, 9, 1e-9);
  auto arcs = canvas.draws(ui::DrawOp::path);
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_EQ(arcs[0].paint.color, ui::Color(0xFFFBBC91));
  EXPECT_NEAR(arcs[0].path.getBounds().width(), 18, 0.01);
  ui::RecordingCanvas empty;
  ReportThanksRingPainter(0).paint(empty, ui::Size(24, 24));
  EXPECT_TRUE(empty.draws(ui::DrawOp::path).empty());
}

}  // namespace
}  // namespace tessarin

namespace tessarin {
namespace {

TEST(RowByRowReveal, FourRowsBeginBy525MsEachWithOneClick) {
  // The interval is a pair of fractions of the 850 ms run. Rows begin 175 ms apart, so row 3
  // begins at 3 * 175 = 525 and is fully shown 175 ms later, at 700.
  EXPECT_NEAR(RowByRowReveal::interval(3, 4).first * 850, 525, 1e-9);
  EXPECT_NEAR(RowByRowReveal::interval(3, 4).second * 850, 700, 1e-9);
  ui::WidgetTester t;
  int started = 0;
  auto show = [&](bool animate) {
    t.pumpWidget(RowByRowReveal({.haptics = true,
                                 .builder = [](const RowByRowReveal::Wrap& wrap) -> ui::WidgetPtr {
                                   ui::WidgetList rows;
                                   for (int i = 0; i < 4; ++i)
                                     rows.push_back(wrap(i, 4, ui::SizedBox({.height = 10, .key = ui::Key("row" + std::to_string(i))})));
                                   return ui::Column({.children = std::move(rows)});
                                 },
                                 .animate = animate,
                                 .onStarted = [&] { ++started; }}));
  };
  auto opacity = [&](int i) {
    // The fade is looked up from the row's key upwards, and its animation's value is read at the
    // moment of the call.
    return t.widget<ui::FadeTransition>(ui::find::ancestor(ui::find::byKey(ui::Key("row" + std::to_string(i))),
                                                           ui::find::byType<ui::FadeTransition>()))
        .opacity->value();
  };
  show(true);
  t.pump();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(t.haptics().size(), 1u);  // row 0 begins at once
  // At 360 ms row 0 has finished, row 2 has just begun and row 3 waits for 525 ms, so its opacity
  // is still exactly 0.
  t.pump(core::Duration::milliseconds(360));
  EXPECT_EQ(t.haptics().size(), 3u);  // rows 1 (175 ms) and 2 (350 ms)
  EXPECT_EQ(opacity(0), 1.0);
  EXPECT_EQ(opacity(3), 0.0);
  // Now at 760 ms, past row 3's end at 700.
  t.pump(core::Duration::milliseconds(400));
  EXPECT_EQ(t.haptics(), std::vector<ui::HapticFeedbackType>(4, ui::HapticFeedbackType::selectionClick));
  EXPECT_EQ(opacity(3), 1.0);
  EXPECT_EQ(started, 1);

  // Not animated: all shown at once, no clicks, no start.
  t.pumpWidget(ui::SizedBox({}));
  // The emptied tree has dropped the finished reveal, so the next one mounts anew. The tester's
  // haptics keep adding up over the test, so the count is compared with the clicks so far.
  started = 0;
  size_t clicks = t.haptics().size();
  show(false);
  // Longer than the whole 850 ms run, so a click from a row started by mistake would show up.
  t.pump(core::Duration::milliseconds(900));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(opacity(i), 1.0);
  EXPECT_EQ(t.haptics().size(), clicks);
  EXPECT_EQ(started, 0);
}

}  // namespace
}  // namespace tessarin
