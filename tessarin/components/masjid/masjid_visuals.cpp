/*
 * Draws the mosque screens' small pieces and runs the animations behind them. The glyphs and the
 * pixel ring are painted from a colour and a size, with their geometry worked out again on each
 * paint. The two looping indicators each own one controller, made in initState and disposed with
 * the state, and its ticks rebuild just the inner builder. RowByRowReveal owns a controller too,
 * but that one waits: the first row passed to wrap starts it, and the rows share it through one
 * curve per interval.
 */
#include "tessarin/components/masjid/masjid_visuals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/future_utils.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/animation/curves.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/haptics.h"
#include "ui/animation/animation.h"
#include "ui/painting/canvas.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {

constexpr double kPi = std::numbers::pi;

class GlyphPainter final : public ui::CustomPainter {
 public:
  GlyphPainter(PillGlyph glyph, ui::Color color) : glyph_(glyph), color_(color) {}
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    // Coordinates are fractions of the shorter side, counted from the top-left corner. A glyph
    // therefore keeps its proportions, and a size that isn't square leaves the spare room on the
    // right or at the bottom.
    double s = std::min(size.width, size.height);
    auto at = [s](double x, double y) { return ui::Offset(x * s, y * s); };
    // The stroke scales with the glyph: at size 20 a line is 2.2 wide. Each paint makes its own p,
    // so the cases below can change its width or colour without affecting the next paint.
    ui::Paint p{.color = color_, .style = ui::PaintingStyle::stroke, .strokeWidth = s * 0.11,
                .strokeCap = ui::StrokeCap::round};
    ui::Paint dot{.color = color_};
    switch (glyph_) {
      case PillGlyph::undo: {
        ui::Path arc;
        // The arc starts at the left end of its oval, at about (0.22, 0.56), which is where the
        // two lines of the arrowhead meet.
        arc.addArc(ui::Rect::fromLTWH(0.22 * s, 0.28 * s, 0.6 * s, 0.56 * s), kPi, kPi * 1.2);
        canvas.drawPath(arc, p);
        canvas.drawLine(at(0.22, 0.58), at(0.1, 0.42), p);
        canvas.drawLine(at(0.22, 0.58), at(0.38, 0.48), p);
        break;
      }
      case PillGlyph::chatRead: {
        // The tail is left open: both its ends lie near the bubble's lower edge at 0.74, so the
        // bubble's own outline closes it.
        ui::Path bubble;
        bubble.moveTo(0.26 * s, 0.72 * s);
        bubble.lineTo(0.16 * s, 0.88 * s);
        bubble.lineTo(0.42 * s, 0.74 * s);
        canvas.drawPath(bubble, p);
        canvas.drawRRect(ui::RRect::fromRectAndRadius(ui::Rect::fromLTWH(0.08 * s, 0.14 * s, 0.84 * s, 0.6 * s),
                                                      ui::Radius::circular(0.18 * s)),
                         p);
        canvas.drawLine(at(0.32, 0.44), at(0.45, 0.56), p);
        canvas.drawLine(at(0.45, 0.56), at(0.68, 0.32), p);
        break;
      }
      case PillGlyph::warning: {
        ui::Path tri;
        tri.addPolygon({at(0.5, 0.1), at(0.92, 0.86), at(0.08, 0.86)}, true);
        ui::Paint edge = p;
        edge.strokeJoin = ui::StrokeJoin::round;
        canvas.drawPath(tri, edge);
        canvas.drawLine(at(0.5, 0.38), at(0.5, 0.58), p);
        canvas.drawCircle(at(0.5, 0.72), 0.06 * s, dot);
        break;
      }
      case PillGlyph::add:
        canvas.drawLine(at(0.5, 0.15), at(0.5, 0.85), p);
        canvas.drawLine(at(0.15, 0.5), at(0.85, 0.5), p);
        break;
      case PillGlyph::check:
        canvas.drawLine(at(0.15, 0.52), at(0.4, 0.76), p);
        canvas.drawLine(at(0.4, 0.76), at(0.86, 0.26), p);
        break;
      case PillGlyph::share: {
        ui::Path box;
        box.moveTo(0.32 * s, 0.4 * s);
        box.lineTo(0.16 * s, 0.4 * s);
        box.lineTo(0.16 * s, 0.9 * s);
        box.lineTo(0.84 * s, 0.9 * s);
        box.lineTo(0.84 * s, 0.4 * s);
        box.lineTo(0.68 * s, 0.4 * s);
        canvas.drawPath(box, p);
        canvas.drawLine(at(0.5, 0.08), at(0.5, 0.6), p);
        canvas.drawLine(at(0.5, 0.08), at(0.34, 0.24), p);
        canvas.drawLine(at(0.5, 0.08), at(0.66, 0.24), p);
        break;
      }
      case PillGlyph::location: {
        ui::Path arrow;
        arrow.addPolygon({at(0.88, 0.12), at(0.52, 0.88), at(0.44, 0.56), at(0.12, 0.48)}, true);
        canvas.drawPath(arrow, dot);
        break;
      }
      case PillGlyph::mosque: {
        // The dome is closed along y = 0.56, exactly where the hall's rectangle starts, so the two
        // fills join. The hall and both towers end at 0.9.
        ui::Path dome;
        dome.moveTo(0.22 * s, 0.56 * s);
        dome.quadraticBezierTo(0.22 * s, 0.26 * s, 0.5 * s, 0.2 * s);
        dome.quadraticBezierTo(0.78 * s, 0.26 * s, 0.78 * s, 0.56 * s);
        dome.close();
        canvas.drawPath(dome, dot);
        canvas.drawRect(ui::Rect::fromLTWH(0.2 * s, 0.56 * s, 0.6 * s, 0.34 * s), dot);
        canvas.drawLine(at(0.5, 0.06), at(0.5, 0.2), p);
        canvas.drawRect(ui::Rect::fromLTWH(0.04 * s, 0.36 * s, 0.1 * s, 0.54 * s), dot);
        canvas.drawRect(ui::Rect::fromLTWH(0.86 * s, 0.36 * s, 0.1 * s, 0.54 * s), dot);
        break;
      }
      case PillGlyph::checkCircle:
        canvas.drawCircle(at(0.5, 0.5), 0.45 * s, dot);
        // The tick lies on a disc already filled with the glyph's colour, so it needs a colour of
        // its own. It is navy whatever colour was asked for.
        p.color = ZandrelColor::navy;
        canvas.drawLine(at(0.28, 0.52), at(0.44, 0.68), p);
        canvas.drawLine(at(0.44, 0.68), at(0.74, 0.36), p);
        break;
      case PillGlyph::addCircle:
        p.strokeWidth = s * 0.08;
        canvas.drawCircle(at(0.5, 0.5), 0.42 * s, p);
        canvas.drawLine(at(0.5, 0.3), at(0.5, 0.7), p);
        canvas.drawLine(at(0.3, 0.5), at(0.7, 0.5), p);
        break;
      case PillGlyph::trash: {
        // The thinner stroke keeps the two inner lines apart: they are 0.1 apart at the foot, so
        // at the usual width of 0.11 they would run into each other.
        p.strokeWidth = s * 0.08;
        canvas.drawLine(at(0.16, 0.26), at(0.84, 0.26), p);
        canvas.drawLine(at(0.4, 0.14), at(0.6, 0.14), p);
        ui::Path bin;
        bin.addPolygon({at(0.24, 0.3), at(0.3, 0.88), at(0.7, 0.88), at(0.76, 0.3)}, true);
        canvas.drawPath(bin, p);
        canvas.drawLine(at(0.43, 0.42), at(0.45, 0.76), p);
        canvas.drawLine(at(0.57, 0.42), at(0.55, 0.76), p);
        break;
      }
    }
  }
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    const auto& o = static_cast<const GlyphPainter&>(old);
    return o.glyph_ != glyph_ || o.color_ != color_;
  }

 private:
  PillGlyph glyph_;
  ui::Color color_;
};

// The ring's cells, clockwise from the top-left corner.
constexpr std::array<int, 12> kRing{0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4};

class RadarIconState final : public ui::State<RadarIcon> {
 public:
  void initState() override {
    turn_ = ui::AnimationController::create(vsync(), {.duration = RadarIcon::kTurn, .debugLabel = "radar icon"});
    if (widget().turning) runtime::unawaited(turn_->repeat(), "radar icon");
  }
  // Only a change of the flag acts on the controller. A parent that rebuilds with the same flag,
  // say for a new colour, leaves the running turn undisturbed.
  void didUpdateWidget(const RadarIcon& old) override {
    if (old.turning == widget().turning) return;
    if (widget().turning) {
      runtime::unawaited(turn_->repeat(), "radar icon");
    } else {
      turn_->stop();
    }
  }
  void dispose() override { turn_->dispose(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    auto turn = turn_;
    // Made once per build and captured by the builder below, so a tick makes a new transform
    // around the same icon instead of a new image widget.
    ui::WidgetPtr icon = SVGImage({.assetName = "masjid_radar/radar_icon.svg",
                                   .color = widget().color,
                                   .height = widget().size,
                                   .width = widget().size});
    return ui::RepaintBoundary(ui::AnimatedBuilder(
        {.listenable = ui::Listenable(turn_),
         .builder = [turn, icon](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
           // The controller's value goes from 0 to 1, so 0.25 is a quarter turn.
           return ui::Transform({.transform = ui::Transform2D::rotation(turn->value() * 2 * std::numbers::pi),
                                 .alignment = ui::Alignment::center(),
                                 .child = icon});
         }}));
  }

 private:
  std::shared_ptr<ui::AnimationController> turn_;
};

class PixelActivityIndicatorState final : public ui::State<PixelActivityIndicator> {
 public:
  void initState() override {
    cycle_ = ui::AnimationController::create(vsync(), {.duration = PixelActivityIndicator::kCycle, .debugLabel = "pixel ring"});
    runtime::unawaited(cycle_->repeat(), "pixel ring");
  }
  void dispose() override { cycle_->dispose(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    auto cycle = cycle_;
    ui::Color color = widget().color;
    double size = widget().size;
    return ui::ExcludeSemantics({.child = ui::AnimatedBuilder(
                                     {.listenable = ui::Listenable(cycle_),
                                      .builder = [cycle, color, size](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
                                        // Each tick hands over a new painter with the current
                                        // value, and shouldRepaint sees the changed t. The builder
                                        // holds copies of colour and size; a new widget
                                        // configuration reaches it through the next build.
                                        return ui::CustomPaint({.painter = std::make_shared<PixelPainter>(cycle->value(), color),
                                                                .size = ui::Size(size, size)});
                                      }})});
  }

 private:
  std::shared_ptr<ui::AnimationController> cycle_;
};

// Keeps what a rebuild must not lose: the run itself, the curves already made, the start of each
// row and the next row to click. The rows are made afresh by the caller's builder on every build.
class RowByRowRevealState final : public ui::State<RowByRowReveal> {
 public:
  void initState() override {
    run_ = ui::AnimationController::create(vsync(), {.duration = RowByRowReveal::kRun, .debugLabel = "row reveal"});
    // Without animation the run is put at its end before the listener is added, so this jump
    // clicks nothing. With started_ already set, start() returns at once and onStarted is not
    // called.
    if (!widget().args.animate) {
      run_->setValue(1);
      started_ = true;
    }
    listener_ = run_->addListener([this] { clickPassedRows(); });
  }
  void dispose() override {
    // The listener goes first, as it captures this; the curves built on the controller are dropped
    // before the controller is disposed.
    run_->removeListener(listener_);
    fades_.clear();
    run_->dispose();
  }
  ui::WidgetPtr build(ui::BuildContext&) override {
    // The caller's builder calls this for every row it makes, on every build. It captures this, so
    // it is meant for use while this state exists.
    RowByRowReveal::Wrap wrap = [this](int i, int n, ui::WidgetPtr row) -> ui::WidgetPtr {
      start();
      auto [from, to] = RowByRowReveal::interval(i, n);
      // Rows may arrive in any order: -1 marks a place not seen yet. The first start recorded for
      // a row is kept, even if a later build passes another n and the fade itself gets a new
      // interval.
      if (size_t(i) >= starts_.size()) starts_.resize(size_t(i) + 1, -1);
      if (starts_[size_t(i)] < 0) starts_[size_t(i)] = from;
      return ui::FadeTransition({.opacity = fade(from, to), .child = std::move(row)});
    };
    return widget().args.builder ? widget().args.builder(wrap) : ui::WidgetPtr(ui::SizedBox::shrink());
  }

 private:
  // The first wrapped row starts the run; the caller hears of it after this frame.
  void start() {
    if (started_) return;
    // Set before the run begins, so the wraps that follow in this build and in later ones don't
    // start it again.
    started_ = true;
    runtime::unawaited(run_->forward(), "row reveal");
    auto alive = lifetime();
    // Wrap runs during a build, when the caller's callback could not ask for another build; hence
    // the wait. The lifetime token is tested before mounted(), because the state may be gone when
    // the callback runs.
    ui::Binding::instance().addPostFrameCallback([this, alive](core::Duration) {
      if (!alive.expired() && mounted() && widget().args.onStarted) widget().args.onStarted();
    });
  }
  // One curve per interval, made once.
  ui::AnimationPtr<double> fade(double from, double to) {
    // Comparing doubles exactly works here, as the same i and n give the very same bounds. Reusing
    // the curve keeps rebuilds from adding more curves to the controller.
    for (const auto& [key, curve] : fades_)
      if (key == std::pair{from, to}) return curve;
    auto curve = ui::CurvedAnimation::create(run_, std::make_shared<ui::Interval>(from, to, ui::Curves::easeOut));
    fades_.push_back({{from, to}, curve});
    return curve;
  }
  // A click for each row the run has reached, once, in row order.
  void clickPassedRows() {
    if (!widget().args.haptics || !widget().args.animate || !mounted()) return;
    // One tick can pass several starts, hence a loop. With seven rows the starts are 2/17 apart,
    // so a step from 0.30 to 0.50 clicks for rows 3 (0.353) and 4 (0.471). A row with no recorded
    // start stops the loop, which keeps the order.
    while (nextHapticRow_ < int(starts_.size()) && starts_[size_t(nextHapticRow_)] >= 0 &&
           run_->value() >= starts_[size_t(nextHapticRow_)]) {
      ui::HapticFeedback::selectionClick();
      ++nextHapticRow_;
    }
  }

  std::shared_ptr<ui::AnimationController> run_;
  ui::ListenerId listener_ = 0;
  std::vector<std::pair<std::pair<double, double>, std::shared_ptr<ui::CurvedAnimation>>> fades_;
  std::vector<double> starts_;
  int nextHapticRow_ = 0;
  bool started_ = false;
};

}  // namespace

std::pair<double, double> RowByRowReveal::interval(int i, int n) {
  // With n = 7 a step is 2/17 of the run, 100 ms of 850: row 0 fades from 0 to 100 ms and row 6
  // from 600 to 700 ms. An n of 0 counts as 1, and the clamps hold an i outside the range within 0
  // and kSpread.
  double step = kSpread / std::max(1, n);
  return {std::clamp(i * step, 0.0, kSpread), std::clamp((i + 1) * step, 0.0, kSpread)};
}

std::unique_ptr<ui::StateBase> RowByRowReveal::createState() const { return std::make_unique<RowByRowRevealState>(); }

ui::WidgetPtr pillGlyph(PillGlyph glyph, double size, ui::Color color) {
  // The drawing is hidden from screen readers, so any label has to come from the widget around it.
  return ui::ExcludeSemantics(
      {.child = ui::CustomPaint({.painter = std::make_shared<GlyphPainter>(glyph, color), .size = ui::Size(size, size)})});
}

ui::WidgetPtr DiscoveryDot::build(ui::BuildContext&) const {
  return ui::Container({.decoration = ui::BoxDecoration{.color = color, .shape = ui::BoxShape::circle},
                        .width = size,
                        .height = size});
}

ui::WidgetPtr DiscoveryDotBeside::build(ui::BuildContext&) const {
  if (!args.shown) return args.child;
  // With the default sizes there is 8 + 6 = 14 on the left and 6 + 8 = 14 on the right, which is
  // what keeps the child centred. The given key goes to the dot, not to the row.
  return ui::Row({.children = {ui::SizedBox({.width = args.size + args.gap}), args.child, ui::SizedBox({.width = args.gap}),
                               DiscoveryDot(args.color, args.size, args.key)},
                  .mainAxisSize = ui::MainAxisSize::min});
}

std::unique_ptr<ui::StateBase> RadarIcon::createState() const { return std::make_unique<RadarIconState>(); }

std::unique_ptr<ui::StateBase> PixelActivityIndicator::createState() const {
  return std::make_unique<PixelActivityIndicatorState>();
}

std::array<double, 16> PixelActivityIndicator::alphas(double t) {
  std::array<double, 16> a;
  a.fill(0.25);
  // At t = 1 the floor gives 12, and the remainder brings it back to ring position 0 instead of
  // past the end.
  int head = int(std::floor(12 * std::clamp(t, 0.0, 1.0))) % 12;
  // At t = 0.5 the head is at ring position 6, cell 15, the bottom-right corner; cells 14 and 13
  // get 0.75 and 0.5. The inner cells 5, 6, 9 and 10 are not in the ring and stay at 0.25.
  // Dividing by 3.0 matters: whole-number division would give all three cells 1.
  for (int k = 0; k < 3; ++k) a[size_t(kRing[size_t((head + k) % 12)])] = 1 - k / 3.0 * 0.75;
  return a;
}

void PixelPainter::paint(ui::Canvas& canvas, ui::Size size) const {
  // At width 30 a square is 6 and a step 8, so the last column runs from 24 to 30. The height is
  // not looked at: the grid is as tall as it is wide.
  double square = size.width / 5, step = square + square / 3;
  auto alpha = PixelActivityIndicator::alphas(t);
  for (int cell = 0; cell < 16; ++cell) {
    ui::Rect r = ui::Rect::fromLTWH((cell % 4) * step, (cell / 4) * step, square, square);
    // The cell's alpha multiplies the colour's own opacity, so a half-transparent colour has its
    // head at 0.5 and its resting cells at 0.125.
    canvas.drawRect(r, ui::Paint{.color = color.withOpacity(color.opacity() * alpha[size_t(cell)])});
  }
}

bool PixelPainter::shouldRepaint(const ui::CustomPainter& old) const {
  const auto* o = dynamic_cast<const PixelPainter*>(&old);
  return !o || o->t != t || o->color != color;
}

}  // namespace tessarin
