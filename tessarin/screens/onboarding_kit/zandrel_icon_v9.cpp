/*
 * Draws a glyph's marks up to a given progress and runs the two controllers behind it, one for the
 * draw-on and one for the motion phase. The icon's state reads the landed flag and the
 * reduced-motion setting, and sync then decides whether to hide the icon or start it. While
 * controllers exist, an animated builder passes their values to the painter; without them a still
 * picture is built. The draw-on hands over to the motion through a status listener and a one-shot
 * flag. The page entrance at the end waits for the same kind of landed flag with a single
 * controller of its own.
 */
#include "tessarin/screens/onboarding_kit/zandrel_icon_v9.h"

#include <algorithm>

#include "ui/painting/path_metrics.h"
#include "runtime/future_utils.h"
#include "ui/animation/animation.h"
#include "ui/animation/curves.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

bool ZandrelIconLandingV9::of(ui::BuildContext& context) {
  const auto* flag = context.dependOnInheritedWidgetOfExactType<ZandrelIconLandingV9>();
  return flag ? flag->landed : true;
}

void ZandrelIconPainterV9::paint(ui::Canvas& canvas, ui::Size size) const {
  if (progress <= 0) return;
  const double side = std::min(size.width, size.height);
  canvas.save();
  canvas.translate((size.width - side) / 2, (size.height - side) / 2);
  canvas.scale(side / kGlyphGridV9, side / kGlyphGridV9);
  // The shift comes before the flip, so x maps to 24 − x: a point at 9 lands at 15, still inside
  // the box.
  if (mirrored) {
    canvas.translate(kGlyphGridV9, 0);
    canvas.scale(-1, 1);
  }
  const auto marks = glyphMarksV9(glyph, phase);
  const size_t n = marks.size();
  for (size_t i = 0; i < n; ++i) {
    // The marks start one after another over the first half of the draw-on, each taking half.
    const double start = n == 1 ? 0 : double(i) / double(n - 1) * 0.5;
    // With three marks the starts are 0, 0.25 and 0.5, so at progress 0.5 the first is complete,
    // the second half drawn and the third not begun. A lone mark starts at 0, which avoids
    // dividing by zero, and is complete at progress 0.5.
    const double c = std::clamp((progress - start) / 0.5, 0.0, 1.0);
    if (c <= 0) continue;
    const GlyphMarkV9& mark = marks[i];
    ui::Paint paint;
    // Filled marks fade in with c, since they have no line to grow; stroked marks keep their
    // opacity and grow in length instead.
    paint.color = color.withOpacity(color.opacity() * mark.opacity * (mark.filled ? c : 1));
    if (mark.filled) {
      canvas.drawPath(mark.path, paint);
      continue;
    }
    paint.style = ui::PaintingStyle::stroke;
    paint.strokeWidth = kGlyphStrokeWidthV9;
    paint.strokeCap = ui::StrokeCap::round;
    paint.strokeJoin = ui::StrokeJoin::round;
    // A finished stroke uses its path directly, so an icon at rest measures no contours.
    if (c >= 1) {
      canvas.drawPath(mark.path, paint);
      continue;
    }
    // Each contour grows along its own direction at once.
    ui::Path part;
    for (const auto& metric : ui::computePathMetrics(mark.path)) part.addPath(metric.extractPath(0, c * metric.length()), {});
    canvas.drawPath(part, paint);
  }
  canvas.restore();
}

bool ZandrelIconPainterV9::shouldRepaint(const ui::CustomPainter& old) const {
  const auto* o = dynamic_cast<const ZandrelIconPainterV9*>(&old);
  return !o || o->glyph != glyph || o->color != color || o->progress != progress || o->phase != phase ||
         o->mirrored != mirrored;
}

namespace {

class ZandrelIconV9State final : public ui::State<ZandrelIconV9> {
 public:
  // Both fields must be fresh before sync, which reads them. The landed flag is an inherited
  // dependency, so a page's landing comes back through here.
  void didChangeDependencies() override {
    reduceMotion_ = ui::MediaQuery::disableAnimationsOf(context());
    landed_ = ZandrelIconLandingV9::of(context());
    sync();
  }

  void didUpdateWidget(const ZandrelIconV9& old) override {
    sync();
    if (widget().args.active && !old.args.active && !reduceMotion_) {
      // Fully drawn at once; a draw-on in progress never reaches its own start of the motion.
      motionAfterDraw_ = false;
      // An icon without an entrance gets its draw controller here, because build keeps to the
      // still picture while draw_ is null. The flag must already be off: a completed status with
      // it set would start the motion from the listener too.
      drawController().setValue(1);
      runtime::unawaited(motionController().forward(0.0), "icon motion");
    }
  }

  void dispose() override {
    motionAfterDraw_ = false;
    if (draw_) draw_->dispose();
    if (motion_) motion_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    const ui::Color color = a.color.value_or(ui::Colors::white);
    const bool mirrored = glyphMirrorsV9(a.glyph) && ui::Directionality::maybeOf(context) == ui::TextDirection::rtl;
    auto boxed = [glyph = a.glyph, size = a.size, color, mirrored](double progress, double phase) {
      return ui::SizedBox({.width = size,
                           .height = size,
                           .child = ui::CustomPaint({.painter = std::make_shared<ZandrelIconPainterV9>(glyph, color, progress,
                                                                                                       phase, mirrored)})});
    };
    // Reduced motion wins even over controllers that already exist.
    if (reduceMotion_ || !draw_) return boxed(1, 1);
    std::vector<ui::Listenable> parts{ui::Listenable(draw_)};
    if (motion_) parts.push_back(ui::Listenable(motion_));
    return ui::AnimatedBuilder({.listenable = ui::Listenable::merge(std::move(parts)),
                                .builder = [this, boxed](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
                                  // Only the draw-on is eased; the phase is passed on as it is,
                                  // and rests at 1 until a motion controller exists.
                                  return boxed(ui::Curves::fastOutSlowIn->transform(draw_->value()),
                                               motion_ ? motion_->value() : 1.0);
                                }});
  }

 private:
  ui::AnimationController& drawController() {
    if (!draw_) {
      const bool none = widget().args.entrance == ZandrelIconEntranceV9::none;
      draw_ = ui::AnimationController::create(vsync(), {.duration = ZandrelIconV9::kDrawOn, .value = none ? 1.0 : 0.0});
      // Only a draw-on begun by sync sets the flag, so other completions start no motion.
      draw_->addStatusListener([this](ui::AnimationStatus status) {
        if (status != ui::AnimationStatus::completed || !motionAfterDraw_) return;
        motionAfterDraw_ = false;
        runtime::unawaited(motionController().forward(0.0), "icon motion");
      });
    }
    return *draw_;
  }

  ui::AnimationController& motionController() {
    if (!motion_) {
      motion_ = ui::AnimationController::create(vsync(), {.duration = ZandrelIconV9::kMotion, .value = 1.0});
      if (mounted()) setState();  // the builder listens to the new controller from the next build
    }
    return *motion_;
  }

  // Once started_ is set, a landed flag that falls back to false no longer hides the icon. Reduced
  // motion returns without setting it, so the entrance can still play if that setting is later
  // turned off.
  void sync() {
    if (reduceMotion_ || widget().args.entrance != ZandrelIconEntranceV9::onLanding || started_) return;
    if (!landed_) {
      drawController().setValue(0);  // hidden until the page lands
      return;
    }
    started_ = true;
    // Marks are drawn on in the pose at phase 0, where the motion begins, so the glyph doesn't
    // jump when the motion takes over.
    motionController().setValue(0);
    motionAfterDraw_ = true;
    runtime::unawaited(drawController().forward(0.0), "icon draw-on");
  }

  ui::AnimationControllerPtr draw_, motion_;
  bool started_ = false;
  bool reduceMotion_ = false;
  bool landed_ = true;
  bool motionAfterDraw_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> ZandrelIconV9::createState() const { return std::make_unique<ZandrelIconV9State>(); }

const ui::AnimationControllerPtr& EntranceOnLandingV9::entrance() {
  if (!entrance_) entrance_ = ui::AnimationController::create(*vsync_, {.duration = kDuration});
  return entrance_;
}

// Returns before making the controller while the page hasn't landed. Repeated calls are expected,
// and the running or completed check lets just one of them start it.
bool EntranceOnLandingV9::startIfLanded(bool landed, bool disableAnimations) {
  if (!landed) return false;
  auto& e = *entrance();
  if (e.isAnimating() || e.isCompleted()) return false;
  if (disableAnimations) e.setValue(1);
  else runtime::unawaited(e.forward(), "page entrance");
  return true;
}

// Clearing the pointer lets the destructor call this again after an owner's own call, with nothing
// left to do.
void EntranceOnLandingV9::dispose() {
  if (entrance_) entrance_->dispose();
  entrance_.reset();
}

}  // namespace tessarin
