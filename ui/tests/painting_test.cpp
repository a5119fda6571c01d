// Painting: what render objects and custom painters record on the canvas (shapes,
// gradients, text, decorations, layers, clips and transforms), when a custom paint is asked
// to repaint, and playback of a recording.

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/change_notifier.h"
#include "ui/animation/animation.h"
#include "ui/painting/text_layout.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace ui {
namespace {

constexpr double kPi = 3.141592653589793;

// These tests pump widgets without an app, so the text direction has to be supplied here.
WidgetPtr paintLtr(WidgetPtr child) {
  return Directionality({.textDirection = TextDirection::ltr, .child = std::move(child)});
}
// Align lets the child keep its own size at the origin instead of being stretched to the view, so
// expected coordinates can be read straight from the paddings and sizes.
WidgetPtr paintTopLeft(WidgetPtr child) {
  return paintLtr(Align({.alignment = Alignment::topLeft(), .child = std::move(child)}));
}

// A progress ring as the screens draw it: a track circle, a swept arc with a sweep gradient,
// and a centred label.
class RingPainter final : public CustomPainter {
 public:
  // The counter is optional and not owned: null means paints are not counted, otherwise it must
  // live as long as the painter can paint. The listenable goes to the base class, which repaints
  // on its ticks.
  RingPainter(double progress, int* paints = nullptr, Listenable repaint = {})
      : CustomPainter(std::move(repaint)), progress(progress), paints(paints) {}
  double progress;
  int* paints;
  void paint(Canvas& canvas, Size size) const override {
    if (paints) ++*paints;
    Offset c(size.width / 2, size.height / 2);
    // The stroke is 8 wide and centred on the radius, so taking off 4 keeps its outer edge inside
    // the box: a size of 100 gives radius 46 and an edge at 50.
    double r = size.shortestSide() / 2 - 4;
    canvas.drawCircle(c, r, Paint::stroke(Color(0x33FFFFFF), 8));
    Paint arc = Paint::stroke(Color(0xFFFFFFFF), 8);
    arc.strokeCap = StrokeCap::round;
    arc.shader = SweepGradient{.colors = {Color(0xFF00AA88), Color(0xFF0066CC)}}.createShader(Rect::fromCircle(c, r));
    // Angles start at the right-hand side, so -kPi / 2 puts the start at the top. A progress of
    // 0.25 sweeps kPi / 2, a quarter turn clockwise; false leaves the arc unjoined to the centre.
    canvas.drawArc(Rect::fromCircle(c, r), -kPi / 2, 2 * kPi * progress, false, arc);
    TextPainter label(textSpan("42%", TextStyle{.fontSize = 20}));
    // Layout must come first, since the width and height that centre the label are read from its
    // result.
    label.layout();
    label.paint(canvas, c - Offset(label.width() / 2, label.height() / 2));
  }
  // The cast is unchecked, so the old painter must be a RingPainter too. Only progress is
  // compared; a different counter or listenable does not cause a repaint.
  bool shouldRepaint(const CustomPainter& old) const override {
    return static_cast<const RingPainter&>(old).progress != progress;
  }
};

TEST(Painting, ACustomPainterRecordsItsShapesGradientAndTextAtItsPlace) {
  WidgetTester t;
  t.pumpWidget(paintTopLeft(Padding(
      {.padding = EdgeInsets::only(10, 20, 0, 0),
       .child = CustomPaint({.painter = std::make_shared<RingPainter>(0.25), .size = Size(100, 100)})})));
  RecordingCanvas rec = t.paint();
  auto circles = rec.draws(DrawOp::circle);
  ASSERT_EQ(circles.size(), 1u);
  // The circle is recorded at (50, 50) in the painter's own space, and its matrix adds the padding
  // of (10, 20).
  EXPECT_EQ(circles[0].matrix.apply(circles[0].p1), Offset(60, 70)) << "the centre in view coordinates";
  EXPECT_DOUBLE_EQ(circles[0].radius, 46);
  EXPECT_EQ(circles[0].paint.style, PaintingStyle::stroke);
  auto arcs = rec.draws(DrawOp::arc);
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_DOUBLE_EQ(arcs[0].startAngle, -kPi / 2);
  EXPECT_DOUBLE_EQ(arcs[0].sweepAngle, kPi / 2);
  EXPECT_EQ(arcs[0].paint.strokeCap, StrokeCap::round);
  ASSERT_TRUE(arcs[0].paint.shader.has_value());
  EXPECT_EQ(arcs[0].paint.shader->kind, Shader::Kind::sweep);
  // The shader stays in the painter's own space, so its centre does not include the padding.
  EXPECT_EQ(arcs[0].paint.shader->center, Offset(50, 50));
  EXPECT_EQ(rec.texts(), (std::vector<std::string>{"42%"}));
  EXPECT_EQ(t.getSize(find::byType<CustomPaint>()), Size(100, 100));
}

TEST(Painting, CustomPaintRepaintsOnlyWhenThePainterSaysSoOrItsListenableTicks) {
  WidgetTester t;
  int paints = 0;
  // Each call makes a new painter object, so the picture can be kept only because shouldRepaint
  // finds the progress equal.
  auto pumpWith = [&](double progress) {
    t.pumpWidget(paintTopLeft(CustomPaint({.painter = std::make_shared<RingPainter>(progress, &paints), .size = Size(50, 50)})));
  };
  pumpWith(0.5);
  t.paint();
  EXPECT_EQ(paints, 1);
  // The same widget type at the same place is updated, not rebuilt from nothing, so this reference
  // holds across the next pumps.
  RenderObject& ro = t.renderObject(find::byType<CustomPaint>());
  EXPECT_FALSE(ro.needsPaint());
  pumpWith(0.5);
  EXPECT_FALSE(ro.needsPaint()) << "an equal painter keeps the picture";
  pumpWith(0.75);
  EXPECT_TRUE(ro.needsPaint());
  t.paint();
  // The first paint and the one for 0.75 make two; the equal painter in between added none.
  EXPECT_EQ(paints, 2);

  // A painter tied to an animation repaints on its ticks without any rebuild.
  runtime::ValueNotifier<double> progress(0.0);
  auto painter = std::make_shared<RingPainter>(0.0, &paints, Listenable(progress));
  t.pumpWidget(paintTopLeft(CustomPaint({.painter = painter, .size = Size(50, 50)})));
  t.paint();
  RenderObject& ro2 = t.renderObject(find::byType<CustomPaint>());
  EXPECT_FALSE(ro2.needsPaint());
  // The painter's own progress stays at 0.0 and no widget is pumped, so the notification alone
  // marks the object for painting.
  progress.setValue(0.5);
  EXPECT_TRUE(ro2.needsPaint());
  EXPECT_TRUE(t.hasScheduledFrame());
  // Locals are destroyed in reverse order, so the notifier goes before the tester. Pumping another
  // tree takes the custom paint off it first.
  t.pumpWidget(paintLtr(SizedBox({.width = 1.0, .height = 1.0})));
}

TEST(Painting, DecorationsPaintShadowFillAndBorderInOrder) {
  WidgetTester t;
  BoxDecoration d{.color = Color(0xFF112233),
                  .border = Border::all(Color(0xFFFFFFFF), 2),
                  .borderRadius = BorderRadius::circular(12),
                  .boxShadow = {BoxShadow{.color = Color(0x40000000), .offset = Offset(0, 4), .blurRadius = 10}}};
  t.pumpWidget(paintTopLeft(Container({.decoration = d, .width = 100, .height = 60})));
  auto draws = t.paint().draws();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].op, DrawOp::rrect);
  // The shadow comes first, beneath the fill, with the box's size moved down by its offset of 4.
  EXPECT_EQ(draws[0].rrect.rect, Rect::fromLTWH(0, 4, 100, 60));
  // A blur radius of 10 becomes a sigma of 10 * 0.57735 + 0.5, about 6.27.
  EXPECT_NEAR(draws[0].paint.maskBlurSigma, 10 * 0.57735 + 0.5, 1e-9);
  EXPECT_EQ(draws[1].op, DrawOp::rrect);
  EXPECT_EQ(draws[1].paint.color, Color(0xFF112233));
  EXPECT_EQ(draws[2].paint.style, PaintingStyle::stroke);
  EXPECT_DOUBLE_EQ(draws[2].paint.strokeWidth, 2);

  // A gradient fill becomes a shader over the box; a circle shape draws a circle.
  t.pumpWidget(paintTopLeft(Container({.decoration = BoxDecoration{.gradient = LinearGradient{.begin = Alignment::topCenter(),
                                                                                         .end = Alignment::bottomCenter(),
                                                                                         .colors = {Colors::black, Colors::white}},
                                                               .shape = BoxShape::circle},
                                  .width = 40, .height = 40})));
  auto g = t.paint().draws();
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].op, DrawOp::circle);
  ASSERT_TRUE(g[0].paint.shader.has_value());
  // Alignments resolve against the 40 × 40 box: top centre is (20, 0) and bottom centre (20, 40).
  EXPECT_EQ(g[0].paint.shader->from, Offset(20, 0));
  EXPECT_EQ(g[0].paint.shader->to, Offset(20, 40));
}

// A decoration is hit within its shape as drawn: a pill's radii (999 on a 100 × 40 box) shrink to
// half its height, as they are painted.
TEST(Painting, ADecorationIsHitWithinItsShapeAsDrawn) {
  struct Case {
    BorderRadius radius;
    Offset at;
    bool hit;
  };
  const Case cases[] = {
      {BorderRadius::circular(999), {50, 20}, true},   // a pill's middle
      {BorderRadius::circular(999), {20, 20}, true},   // within its left end's half circle
      {BorderRadius::circular(999), {2, 2}, false},    // outside that half circle's corner
      {BorderRadius::circular(999), {99, 39}, false},
      {BorderRadius::circular(12), {2, 2}, false},     // a rounded box's corner
      {BorderRadius::circular(12), {12, 2}, true},
      {BorderRadius::circular(12), {50, 20}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.at.dx) + ", " + ::testing::PrintToString(c.at.dy));
    // The pill's radius shrinks to 20, so its left end is a circle around (20, 20); (2, 2) is
    // about 25.5 away and misses. With radius 12 the corner's centre is (12, 12), about 14.1 from
    // (2, 2), which misses as well, while (12, 2) is 10 away and hits.
    EXPECT_EQ(BoxDecoration{.borderRadius = c.radius}.hitTest(Size(100, 40), c.at), c.hit);
  }
}

TEST(Painting, OpacityPaintsThroughALayerAndNothingAtZero) {
  WidgetTester t;
  t.pumpWidget(paintTopLeft(Opacity({.opacity = 0.5,
                                .child = ColoredBox({.color = Color(0xFFFF0000),
                                                     .child = SizedBox({.width = 10.0, .height = 10.0})})})));
  RecordingCanvas rec = t.paint();
  auto layers = rec.commands();
  bool sawLayer = false;
  // 0.5 of 255 is 127.5, which rounds to an alpha of 128.
  for (const auto& c : layers) sawLayer |= c.op == DrawOp::saveLayer && c.paint.color.alpha() == 128;
  EXPECT_TRUE(sawLayer);
  auto rects = rec.draws(DrawOp::rect);
  ASSERT_EQ(rects.size(), 1u);
  // The rectangle's opacity is that of the layer after rounding, 128 / 255 or about 0.502, not
  // exactly 0.5.
  EXPECT_DOUBLE_EQ(rects[0].opacity, 128 / 255.0);

  t.pumpWidget(paintTopLeft(Opacity({.opacity = 0.0,
                                .child = ColoredBox({.color = Color(0xFFFF0000),
                                                     .child = SizedBox({.width = 10.0, .height = 10.0})})})));
  // At zero the child is not painted at all, so there is not even a transparent rectangle.
  EXPECT_TRUE(t.paint().draws().empty());
}

TEST(Painting, ClipsAndTransformsApplyToWhatIsDrawnInside) {
  WidgetTester t;
  t.pumpWidget(paintTopLeft(
      Padding({.padding = EdgeInsets::all(10),
               .child = ClipRRect(
                   {.borderRadius = BorderRadius::circular(8),
                    .child = Transform::translate(
                        Offset(5, 0), ColoredBox({.color = Colors::white,
                                                  .child = SizedBox({.width = 50.0, .height = 20.0})}))})})));
  RecordingCanvas rec = t.paint();
  bool clipped = false;
  for (const auto& c : rec.commands()) clipped |= c.op == DrawOp::clipRRect;
  EXPECT_TRUE(clipped);
  auto rects = rec.draws(DrawOp::rect);
  ASSERT_EQ(rects.size(), 1u);
  // The padding of 10 and the shift of 5 put the left edge at 15.
  EXPECT_EQ(rects[0].matrix.apply(rects[0].rect), Rect::fromLTWH(15, 10, 50, 20));
  ASSERT_TRUE(rects[0].clip.has_value());
  // The clip is outside the transform and does not move with it. It ends at x = 60, so the last 5
  // of the shifted child, up to 65, are cut off.
  EXPECT_EQ(*rects[0].clip, Rect::fromLTWH(10, 10, 50, 20));
}

TEST(Painting, APictureReplaysOntoAnotherCanvas) {
  RecordingCanvas a;
  // The save and restore limit the shift to the rectangle and the path; the line after them is
  // drawn unshifted.
  a.save();
  a.translate(10, 0);
  a.drawRect(Rect::fromLTWH(0, 0, 5, 5), Paint::fill(Colors::black));
  Path p;
  p.moveTo(0, 0);
  p.lineTo(10, 0);
  p.lineTo(10, 10);
  p.close();
  a.drawPath(p, Paint::fill(Colors::white));
  a.restore();
  a.drawLine(Offset(0, 0), Offset(1, 1), Paint::stroke(Colors::black, 1));
  RecordingCanvas b;
  a.endRecording().playback(b);
  auto da = a.draws(), db = b.draws();
  // Stops here unless there are three draws, because the checks below index into this list.
  ASSERT_EQ(db.size(), 3u);
  for (size_t i = 0; i < da.size(); ++i) {
    EXPECT_EQ(da[i].op, db[i].op);
    // Mapping the origin compares the replayed transforms: (10, 0) for the first two draws and (0,
    // 0) for the line.
    EXPECT_EQ(da[i].matrix.apply(Offset(0, 0)), db[i].matrix.apply(Offset(0, 0)));
  }
  // The triangle covers the half of its bounds where y is less than x, so (8, 2) is inside and (2,
  // 8) is not, though both lie within the bounds checked below.
  EXPECT_TRUE(db[1].path.contains(Offset(8, 2)));
  EXPECT_FALSE(db[1].path.contains(Offset(2, 8)));
  EXPECT_EQ(db[1].path.getBounds(), Rect::fromLTWH(0, 0, 10, 10));
}

TEST(Painting, TextIsDrawnAsParagraphsWithItsStyle) {
  WidgetTester t;
  t.pumpWidget(paintTopLeft(Column(
      {.children = {
           Text("Maghrib", {.style = TextStyle{.color = Color(0xFFABCDEF), .fontSize = 30}}),
           Text::rich(textSpan(
               "", {}, {textSpan("18:"), textSpan("42", TextStyle{.fontWeight = FontWeight::w700})}))}})));
  RecordingCanvas rec = t.paint();
  // The two spans differ in weight but form one paragraph, so they read as a single "18:42".
  EXPECT_EQ(rec.texts(), (std::vector<std::string>{"Maghrib", "18:42"}));
  auto paras = rec.draws(DrawOp::paragraph);
  ASSERT_EQ(paras.size(), 2u);
  ASSERT_NE(paras[0].paragraph, nullptr);
  // One line at font size 30 is 36 high, 1.2 times the size.
  EXPECT_DOUBLE_EQ(paras[0].paragraph->height, 36);
}

}  // namespace
}  // namespace ui
