// The v9 glyphs (their resting pictures, the poses that matter, the mirror flag) and the icon
// view's entrance, activation and reduced motion, driven on virtual time.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "tessarin/screens/onboarding_v9/icons/zandrel_icon_v9.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {

using G = ZandrelGlyphV9;
using Points = std::vector<std::vector<ui::Offset>>;

Points pointsOf(const GlyphMarkV9& m) { return m.path.flatten(8); }

double distance(ui::Offset a, ui::Offset b) { return std::hypot(a.dx - b.dx, a.dy - b.dy); }

bool samePoints(const Points& a, const Points& b, double eps) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].size() != b[i].size()) return false;
    for (size_t j = 0; j < a[i].size(); ++j)
      if (distance(a[i][j], b[i][j]) > eps) return false;
  }
  return true;
}

// The marks' outlines as one set of points, whatever their order: the pictures of two phases
// that draw the same lines in another order or direction.
bool samePicture(const std::vector<GlyphMarkV9>& a, const std::vector<GlyphMarkV9>& b, double eps) {
  std::vector<ui::Offset> pa, pb;
  for (const auto& m : a)
    for (const auto& poly : pointsOf(m)) pa.insert(pa.end(), poly.begin(), poly.end());
  for (const auto& m : b)
    for (const auto& poly : pointsOf(m)) pb.insert(pb.end(), poly.begin(), poly.end());
  auto covered = [eps](const std::vector<ui::Offset>& x, const std::vector<ui::Offset>& y) {
    for (ui::Offset p : x) {
      bool found = false;
      for (ui::Offset q : y) found = found || distance(p, q) <= eps;
      if (!found) return false;
    }
    return true;
  };
  return covered(pa, pb) && covered(pb, pa);
}

TEST(ZandrelGlyphV9Test, DampedMotionsStartAndEndInTheRestingPicture) {
  // These end elsewhere, or turn by whole steps: checked on their own below.
  const std::set<G> others{G::sunrise, G::crescent, G::liveActivity, G::clock, G::sun, G::hourglass};
  for (G g : allZandrelGlyphsV9()) {
    SCOPED_TRACE(int(g));
    const auto start = glyphMarksV9(g, 0), rest = glyphMarksV9(g, 1), mid = glyphMarksV9(g, 0.37);
    ASSERT_FALSE(rest.empty());
    EXPECT_LE(rest.size(), 11u);
    ASSERT_EQ(start.size(), rest.size());
    ASSERT_EQ(mid.size(), rest.size());
    if (others.count(g)) continue;
    for (size_t i = 0; i < rest.size(); ++i) {
      EXPECT_TRUE(samePoints(pointsOf(start[i]), pointsOf(rest[i]), 1e-9)) << "mark " << i;
      EXPECT_NEAR(start[i].opacity, rest[i].opacity, 1e-12);
      EXPECT_EQ(start[i].filled, rest[i].filled);
    }
  }
  // Whole steps: the sun's rays one ray on, the hourglass turned over, the watch hand round once.
  EXPECT_TRUE(samePicture(glyphMarksV9(G::sun, 0), glyphMarksV9(G::sun, 1), 1e-9));
  EXPECT_TRUE(samePicture(glyphMarksV9(G::hourglass, 0), glyphMarksV9(G::hourglass, 1), 1e-9));
  // The bouncing dots sit on their baseline at both ends.
  for (double t : {0.0, 1.0})
    for (const auto& dot : glyphMarksV9(G::more, t)) EXPECT_NEAR(dot.path.getBounds().center().dy, 12, 1e-9);
}

TEST(ZandrelGlyphV9Test, PosesThatEndElsewhere) {
  // The live activity's progress ends at 55 % of its track.
  const auto live = glyphMarksV9(G::liveActivity, 1);
  EXPECT_NEAR(live.back().path.getBounds().right, 12.55, 1e-9);
  EXPECT_NEAR(glyphMarksV9(G::liveActivity, 0).back().path.getBounds().right, 6.5 + 2.2, 1e-9);
  EXPECT_NEAR(live[3].opacity, 0.38, 1e-12);

  // The clock's minute hand rests pointing up, its hour hand turned 30° from (15.5, 14).
  const auto clock = glyphMarksV9(G::clock, 1);
  const double a = std::numbers::pi / 6;
  const ui::Offset hour{12 + 3.5 * std::cos(a) - 2 * std::sin(a), 12 + 3.5 * std::sin(a) + 2 * std::cos(a)};
  EXPECT_LT(distance(pointsOf(clock[2]).front().back(), hour), 1e-9);
  EXPECT_LT(distance(pointsOf(clock[1]).front().back(), {12, 6.5}), 1e-9);

  // The sunrise rays grow from nothing to length 2; the crescent widens.
  const auto ray = [](double t) {
    const auto p = pointsOf(glyphMarksV9(G::sunrise, t)[4]).front();
    return distance(p.front(), p.back());
  };
  EXPECT_NEAR(ray(0), 0, 1e-9);
  EXPECT_NEAR(ray(1), 2, 1e-9);
  EXPECT_LT(glyphMarksV9(G::crescent, 1).front().path.getBounds().right, 21.01);
  EXPECT_FALSE(glyphMarksV9(G::crescent, 0).front().path.contains({20.5, 12}));
  EXPECT_TRUE(glyphMarksV9(G::crescent, 0).front().path.contains({3.5, 12}));
}

TEST(ZandrelGlyphV9Test, TasbihHasNineBeadsAndAGapUnderItsCentre) {
  const auto marks = glyphMarksV9(G::tasbih, 1);
  ASSERT_EQ(marks.size(), 11u);
  int beads = 0;
  for (const auto& m : marks) {
    if (!m.filled) continue;
    ++beads;
    EXPECT_GT(distance(m.path.getBounds().center(), {12, 16}), 1);
    EXPECT_NEAR(m.path.getBounds().width(), 2.8, 1e-6);
  }
  EXPECT_EQ(beads, 9);
  // Mid-motion the first beads have swollen and shrunk back while later ones still swell.
  const auto mid = glyphMarksV9(G::tasbih, 0.5);
  EXPECT_GT(mid[5].path.getBounds().width(), 2.8 + 1e-6);
}

TEST(ZandrelGlyphV9Test, TheCloudHidesPartOfTheSunAndIsOneOutline) {
  const auto marks = glyphMarksV9(G::cloudSun, 1);
  ASSERT_EQ(marks.size(), 6u);
  EXPECT_EQ(marks.back().path.flatten().size(), 1u);  // three bumps, one flat base
  EXPECT_NEAR(marks.back().path.getBounds().bottom, 20.5, 1e-3);
  // The sun's lower right, behind the cloud, is cut away.
  EXPECT_FALSE(marks.front().path.contains({10.5, 10.8}));
  EXPECT_TRUE(marks.front().path.contains({7, 7}));
}

ui::WidgetPtr framed(ui::WidgetPtr child, bool rtl = false, bool reduceMotion = false) {
  ui::MediaQueryData data;
  data.size = {400, 800};
  data.disableAnimations = reduceMotion;
  return ui::MediaQuery({.data = data,
                         .child = ui::Directionality({.textDirection = rtl ? ui::TextDirection::rtl : ui::TextDirection::ltr,
                                                      .child = ui::Center({.child = std::move(child)})})});
}

const ZandrelIconPainterV9& painter(ui::WidgetTester& t) {
  return static_cast<const ZandrelIconPainterV9&>(*t.widget<ui::CustomPaint>(ui::find::byType<ui::CustomPaint>()).painter);
}

TEST(ZandrelGlyphV9Test, OnlyTheBackChevronMirrorsInRightToLeftText) {
  for (bool rtl : {false, true}) {
    ui::WidgetTester t;
    ui::WidgetList icons;
    for (G g : allZandrelGlyphsV9()) icons.push_back(ZandrelIconV9({.glyph = g}));
    t.pumpWidget(framed(ui::Wrap({.children = icons}), rtl));
    for (auto* e : t.elements(ui::find::byType<ui::CustomPaint>())) {
      const auto& p = static_cast<const ZandrelIconPainterV9&>(*static_cast<const ui::CustomPaint&>(e->widget()).painter);
      EXPECT_EQ(p.mirrored, rtl && p.glyph == G::chevronBack) << int(p.glyph);
    }
  }
}

constexpr ui::Color kPeach{0xFFFBBC91};

ui::WidgetPtr icon(bool landed, ZandrelIconEntranceV9 entrance = ZandrelIconEntranceV9::onLanding, bool active = false,
                   bool reduceMotion = false) {
  return framed(ZandrelIconLandingV9(landed, ZandrelIconV9({.glyph = G::bell, .size = 40, .color = kPeach, .entrance = entrance, .active = active})),
                false, reduceMotion);
}

size_t builders(ui::WidgetTester& t) { return t.count(ui::find::byType<ui::AnimatedBuilder>()); }

TEST(ZandrelIconV9Test, AnOnLandingIconWaitsForItsPageThenDrawsOnAndMovesOnce) {
  ui::WidgetTester t;
  t.pumpWidget(icon(false));
  t.pump(core::Duration::seconds(2));
  EXPECT_EQ(painter(t).progress, 0);  // hidden while the stage moves

  t.pumpWidget(icon(true));
  t.pump(core::Duration::milliseconds(325));
  EXPECT_GT(painter(t).progress, 0.5);  // fast-out-slow-in: past half at half time
  EXPECT_LT(painter(t).progress, 1);
  EXPECT_EQ(painter(t).phase, 0);
  EXPECT_EQ(painter(t).color, kPeach);  // the frames keep the icon's colour
  t.pump(core::Duration::milliseconds(325));
  EXPECT_EQ(painter(t).progress, 1);
  t.pump(core::Duration::milliseconds(475));
  EXPECT_NEAR(painter(t).phase, 0.5, 0.02);
  t.pump(core::Duration::milliseconds(475));
  EXPECT_EQ(painter(t).phase, 1);
  t.pump();
  EXPECT_FALSE(t.hasScheduledFrame());

  // Losing the flag later leaves it drawn; landing again does not replay.
  t.pumpWidget(icon(false));
  EXPECT_EQ(painter(t).progress, 1);
  t.pumpWidget(icon(true));
  EXPECT_FALSE(t.hasScheduledFrame());
  EXPECT_EQ(painter(t).phase, 1);
}

TEST(ZandrelIconV9Test, WithoutAFlagAboveAnIconCountsAsLanded) {
  ui::WidgetTester t;
  t.pumpWidget(framed(ZandrelIconV9({.glyph = G::check, .entrance = ZandrelIconEntranceV9::onLanding})));
  t.pump(core::Duration::milliseconds(100));
  EXPECT_GT(painter(t).progress, 0);
}

TEST(ZandrelIconV9Test, ActivationPlaysOnlyOnAChangeToTrue) {
  ui::WidgetTester t;
  // Made active: still, and no controller at all.
  t.pumpWidget(icon(true, ZandrelIconEntranceV9::none, true));
  EXPECT_EQ(builders(t), 0u);
  EXPECT_FALSE(t.hasScheduledFrame());
  EXPECT_EQ(painter(t).phase, 1);

  t.pumpWidget(icon(true, ZandrelIconEntranceV9::none, false));
  t.pumpWidget(icon(true, ZandrelIconEntranceV9::none, true));
  t.pump(core::Duration::milliseconds(475));
  EXPECT_NEAR(painter(t).phase, 0.5, 0.02);
  EXPECT_EQ(painter(t).progress, 1);
  t.pump(core::Duration::milliseconds(475));
  EXPECT_EQ(painter(t).phase, 1);
}

TEST(ZandrelIconV9Test, AnActivationCuttingADrawOnStartsTheMotionOnce) {
  ui::WidgetTester t;
  t.pumpWidget(icon(true));
  t.pump(core::Duration::milliseconds(200));
  t.pumpWidget(icon(true, ZandrelIconEntranceV9::onLanding, true));
  EXPECT_EQ(painter(t).progress, 1);
  t.pump(core::Duration::milliseconds(950));
  EXPECT_EQ(painter(t).phase, 1);
  t.pump(core::Duration::milliseconds(16));
  EXPECT_FALSE(t.hasScheduledFrame());  // the cut draw-on never starts a second motion
  EXPECT_EQ(painter(t).phase, 1);
}

TEST(ZandrelIconV9Test, ReducedMotionIsStillDrawnAndMakesNoController) {
  ui::WidgetTester t;
  t.pumpWidget(icon(true, ZandrelIconEntranceV9::onLanding, false, true));
  EXPECT_EQ(builders(t), 0u);
  EXPECT_FALSE(t.hasScheduledFrame());
  EXPECT_EQ(painter(t).progress, 1);
  EXPECT_EQ(painter(t).phase, 1);

  // Turned on mid-entrance: the resting picture from the next frame.
  t.pumpWidget(icon(true));
  t.pump(core::Duration::milliseconds(100));
  t.pumpWidget(icon(true, ZandrelIconEntranceV9::onLanding, false, true));
  EXPECT_EQ(painter(t).progress, 1);
  EXPECT_EQ(painter(t).phase, 1);
}

TEST(ZandrelIconV9Test, EveryFrameOfEveryGlyphIsFinite) {
  for (G g : allZandrelGlyphsV9()) {
    for (int step = 0; step <= 20; ++step) {
      const double v = step / 20.0;
      ui::RecordingCanvas canvas;
      ZandrelIconPainterV9(g, ui::Colors::white, v, v, false).paint(canvas, {36, 36});
      for (const auto& d : canvas.draws())
        for (const auto& poly : d.path.flatten(4))
          for (ui::Offset p : poly) ASSERT_TRUE(std::isfinite(p.dx) && std::isfinite(p.dy)) << int(g) << " at " << v;
    }
  }
}

TEST(ZandrelIconV9Test, ThePainterDrawsMarksOnInTurn) {
  auto drawn = [](G g, double progress) {
    ui::RecordingCanvas canvas;
    ZandrelIconPainterV9(g, ui::Colors::white, progress, 1, false).paint(canvas, {24, 24});
    return canvas.draws();
  };
  // One mark: complete at 0.5. Several: the last starts at 0.5.
  EXPECT_EQ(drawn(G::check, 0.5).size(), 1u);
  EXPECT_TRUE(drawn(G::check, 0).empty());
  const size_t n = glyphMarksV9(G::alarm, 1).size();
  EXPECT_EQ(drawn(G::alarm, 0.5).size(), n - 1);
  EXPECT_EQ(drawn(G::alarm, 0.51).size(), n);
  // A filled mark fades in: the minaret's dot at half its own progress is at half alpha.
  const auto mosque = drawn(G::mosque, 0.65);
  ASSERT_GE(mosque.size(), 5u);
  EXPECT_NEAR(mosque[4].paint.color.opacity(), 0.5, 0.01);

  ZandrelIconPainterV9 a(G::bell, ui::Colors::white, 1, 1, false);
  EXPECT_FALSE(ZandrelIconPainterV9(G::bell, ui::Colors::white, 1, 1, false).shouldRepaint(a));
  EXPECT_TRUE(ZandrelIconPainterV9(G::bell, ui::Colors::white, 1, 0.5, false).shouldRepaint(a));
  EXPECT_TRUE(ZandrelIconPainterV9(G::bell, ui::Colors::white, 1, 1, true).shouldRepaint(a));
}

// A page state holding the entrance, as the routine pages do.
class EntrancePage : public ui::StatefulWidget {
 public:
  EntrancePage(bool landed, int* landings) : landed(landed), landings(landings) {}
  bool landed;
  int* landings;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class EntrancePageState final : public ui::State<EntrancePage> {
 public:
  void didChangeDependencies() override { start(); }
  void didUpdateWidget(const EntrancePage&) override { start(); }
  void dispose() override { entrance_.dispose(); }
  ui::WidgetPtr build(ui::BuildContext&) override { return ui::SizedBox({}); }
  double value() { return entrance_.entrance()->value(); }

 private:
  void start() {
    if (entrance_.startIfLanded(widget().landed, ui::MediaQuery::disableAnimationsOf(context()))) ++*widget().landings;
  }
  EntranceOnLandingV9 entrance_{vsync()};
};

std::unique_ptr<ui::StateBase> EntrancePage::createState() const { return std::make_unique<EntrancePageState>(); }

TEST(EntranceOnLandingV9Test, StartsOnceWhenThePageLands) {
  for (bool reduce : {false, true}) {
    SCOPED_TRACE(reduce);
    ui::WidgetTester t;
    int landings = 0;
    t.pumpWidget(framed(EntrancePage(false, &landings), false, reduce));
    auto value = [&] { return t.state<EntrancePageState>(ui::find::byType<EntrancePage>()).value(); };
    EXPECT_EQ(landings, 0);
    EXPECT_EQ(value(), 0);
    t.pumpWidget(framed(EntrancePage(true, &landings), false, reduce));
    EXPECT_EQ(landings, 1);
    if (!reduce) {
      t.pump(core::Duration::milliseconds(600));
      EXPECT_NEAR(value(), 0.5, 0.02);
      t.pump(core::Duration::milliseconds(600));
    }
    EXPECT_EQ(value(), 1);
    // Landing again does not replay a completed entrance.
    t.pumpWidget(framed(EntrancePage(false, &landings), false, reduce));
    t.pumpWidget(framed(EntrancePage(true, &landings), false, reduce));
    EXPECT_EQ(landings, 1);
    EXPECT_EQ(value(), 1);
  }
}

}  // namespace
}  // namespace tessarin
