/*
 * Draws the prayer-call story as two pictures on one clock: the text on the phone's screen and the
 * rings spreading behind the phone. The state object owns the controller, and both builders listen
 * to it and read the same time function, which keeps text and rings in step. That function turns
 * the controller's value into story seconds, or repeats a slice of the middle while the sounding
 * flag holds it. The scene and the ring strength then take fixed windows of that time.
 */
#include "tessarin/screens/onboarding_kit/premium_demos/onboarding_full_athan_demo_v9.h"

#include <algorithm>
#include <cmath>

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/premium_demos/onboarding_alarm_phone_v9.h"
#include "tessarin/screens/onboarding_kit/premium_demos/onboarding_demo_phone_v9.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace {

using Demo = OnboardingFullAthanDemoV9;
using Scene = OnboardingFullAthanSceneV9;
using Waves = OnboardingSoundWavesPainterV9;
using ui::Curves::easeIn, ui::Curves::easeInOutCubic, ui::Curves::easeOut, ui::Curves::easeOutCubic;


double seg(double t, double a, double b, const ui::CurvePtr& curve) { return onboardingDemoSegV9(t, a, b, curve); }

// One line (or `lines`) of text scaled down into a box `height` high.
ui::WidgetPtr fit(const std::string& text, const ui::TextStyle& style, double height, int lines = 1,
                  std::optional<ui::TextDirection> direction = std::nullopt) {
  // The height is fixed whatever the text's length, so a long translation shrinks instead of
  // pushing the rows below it.
  return ui::SizedBox({.height = height,
                       .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                               .child = ui::Text(text, {.style = style,
                                                                        .textAlign = ui::TextAlign::center,
                                                                        .textDirection = direction,
                                                                        .softWrap = lines > 1,
                                                                        .maxLines = lines})})});
}

// The distance is in pixels, already scaled by the caller. Opacity is clamped to the valid range,
// the offset isn't.
ui::WidgetPtr rise(ui::WidgetPtr child, double p, double distance) {
  return ui::Opacity({.opacity = std::clamp(p, 0.0, 1.0),
                      .child = ui::Transform({.transform = ui::Transform2D::translation(0, (1 - p) * distance), .child = std::move(child)})});
}

}  // namespace

double Demo::storyTime(double v, bool holding) {
  // Repeats 3.6 to 5.4, where the rings are at full strength and neither fade-out is reached. With
  // v = 0.5, 8 × 0.5 = 4 leaves a remainder of 0.4 after two rounds of 1.8, so t is 4.0.
  if (holding) return 3.6 + std::fmod(8 * v, 1.8);
  return 8 * v;
}

// The two ramps meet at 1, so switching at t = 1 makes no jump. From 7.9 to the end nothing shows,
// and the restart is hidden.
double Scene::opacityAt(double t) { return t < 1 ? seg(t, 0, 0.35, easeOut) : 1 - seg(t, 7.4, 7.9, easeIn); }
double Scene::rollAt(double t) { return seg(t, 1.0, 1.55, easeInOutCubic); }
// Starts at 1.55, when the digits have finished rolling, and ends at 2.1, when the rings may
// begin. Moving one window means moving its neighbours.
double Scene::warmAt(double t) { return seg(t, 1.55, 2.1, easeOutCubic); }

ui::WidgetPtr Scene::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  const double u = unit;
  const double opacity = opacityAt(t);
  if (opacity <= 0) return ui::SizedBox({});
  const ui::Color warm = ui::Color::lerp(ui::Colors::white, ZandrelColor::apricot, warmAt(t));
  // The second phrase starts to rise at 3.1, just as the first has settled.
  const double arabic = seg(t, 2.5, 3.1, easeOutCubic), line = seg(t, 3.1, 3.7, easeOutCubic);
  auto style = [](double size, ui::FontWeight w, ui::Color c, std::optional<double> h = std::nullopt, double ls = 0) {
    return onboardingDemoTextStyleV9(size, {.color = c, .height = h, .letterSpacing = ls, .weight = w});
  };
  ui::WidgetPtr column = ui::Column(
      {.children = {fit(l10n.maghribTime(), style(14.5 * u, ui::FontWeight::w500, warm), 22 * u), ui::SizedBox({.height = 6 * u}),
                    OnboardingDemoRollingTimeV9({.from = "8:30", .to = "8:31", .progress = rollAt(t),
                                                 .style = style(64 * u, ui::FontWeight::w600, warm, 1.1, -1.9 * u)}),
                    ui::SizedBox({.height = 16 * u}),
                    rise(fit(l10n.onboardingV9AthanDemoTakbirArabic(), style(30 * u, ui::FontWeight::w600, ZandrelColor::coral, 1.3), 44 * u, 2,
                             ui::TextDirection::rtl),
                         arabic, 8 * u),
                    rise(fit(l10n.onboardingV9AthanDemoTakbir(),
                             style(13 * u, ui::FontWeight::w500, ui::Colors::white.withOpacity(0.7), std::nullopt, 0.3 * u), 20 * u, 2),
                         line, 6 * u)},
       .mainAxisAlignment = ui::MainAxisAlignment::center,
       .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  return ui::Opacity({.opacity = opacity, .child = column});
}

double Waves::strengthAt(double t) {
  if (t < 2.1) return 0;
  // The product rises to 1 by 2.7, holds until 7.0 and is back at 0 by 7.6, shortly before the
  // text has gone.
  return seg(t, 2.1, 2.7, easeOut) * (1 - seg(t, 7.0, 7.6, easeInOutCubic));
}

void Waves::paint(ui::Canvas& canvas, ui::Size) const {
  const double u = unit;
  const ui::Rect& P = phone;
  ui::Paint ring = ui::Paint::stroke(ZandrelColor::coral, 1);
  // The gradient is clear down to 30 percent of the phone's height and reaches full coral 17.6
  // units below its bottom edge, so the rings show mostly around the lower part.
  ring.shader = ui::Shader::linear({0, P.top + 0.3 * P.height()}, {0, P.bottom + 0.4 * 44 * u},
                                   {ZandrelColor::coral.withOpacity(0), ZandrelColor::coral});
  for (int i = 0; i < 3; ++i) {
    // Three rings share one cycle a third apart: progress 0.5 gives 0.5, 0.83 and 0.17. fmod keeps
    // the sign of its input, so a negative progress is lifted back into 0..1.
    double s = std::fmod(progress + i / 3.0, 1.0);
    if (s < 0) s += 1;
    const double e = easeOutCubic->transform(s);
    // The gap to the phone grows from 3 to 44 units, fast at first and then slowing.
    const double h = 3 * u + (44 * u - 3 * u) * e;
    // Fades in over the first sixth and out along the whole way; s = 0.5 gives 0.5, or 0.275 at
    // full strength. It is 0 at both ends, so a ring's jump back to the phone is never seen.
    const double a = (1 - s) * std::min(6 * s, 1.0);
    const double layerOpacity = 0.55 * a * opacity;
    // Skipping comes before saveLayer, so each layer that is opened also meets its restore.
    if (layerOpacity <= 0) continue;
    // The layer fades the gradient stroke as a whole. Its bounds go 4 units past the ring, enough
    // for the outer half of a stroke at most 2 units wide.
    canvas.saveLayer(P.inflate(h + 4 * u), ui::Paint::fill(ui::Colors::black.withOpacity(layerOpacity)));
    ring.strokeWidth = (2 - 0.9 * s) * u;
    // Adding h to the 44-unit corner keeps the ring parallel to the phone's outline at any
    // distance.
    canvas.drawRRect(ui::RRect::fromRectAndRadius(P.inflate(h), ui::Radius::circular(44 * u + h)), ring);
    canvas.restore();
  }
}

bool Waves::shouldRepaint(const ui::CustomPainter& old) const {
  const auto* o = dynamic_cast<const Waves*>(&old);
  return !o || o->progress != progress || o->opacity != opacity || o->unit != unit || o->phone != phone;
}

namespace {

class FullAthanDemoState final : public ui::State<Demo> {
 public:
  void didChangeDependencies() override {
    reduceMotion_ = ui::MediaQuery::maybeOf(context()) && ui::MediaQuery::disableAnimationsOf(context());
    sync();
  }
  void didUpdateWidget(const Demo& old) override {
    // Either flag can start or stop the loop, so both are compared.
    if (old.args.playing != widget().args.playing || old.args.sounding != widget().args.sounding) sync();
  }
  void dispose() override {
    if (controller_) controller_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext&) override {
    auto controller = this->controller();
    auto time = [this, controller] {
      // The flags are read on each call, so a change takes effect on the next tick. Under reduced
      // motion the hold is off, and the stopped value maps straight to its still frame instead of
      // into the repeated slice.
      return Demo::storyTime(controller->value(), widget().args.sounding && !reduceMotion_);
    };
    return OnboardingAlarmPhoneV9(
        {.screen = [controller, time](double u) -> ui::WidgetPtr {
           return ui::AnimatedBuilder({.listenable = controller, .builder = [time, u](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
                                         return Scene(time(), u);
                                       }});
         },
         .backdrop = [controller, time](double u, ui::Rect phone) -> ui::WidgetPtr {
           return ui::AnimatedBuilder({.listenable = controller, .builder = [time, u, phone](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
                                         const double t = time(), strength = Waves::strengthAt(t);
                                         if (strength <= 0) return ui::SizedBox({});
                                         // The painter places the rings by the phone's rectangle
                                         // and ignores its own size, so an empty box is enough.
                                         return ui::CustomPaint({.painter = std::make_shared<Waves>(Waves::progressAt(t), strength, u, phone),
                                                                 .size = {0, 0}});
                                       }});
         }});
  }

 private:
  ui::AnimationControllerPtr controller() {
    if (!controller_) controller_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(Demo::kLoopMs)});
    return controller_;
  }
  void sync() {
    // Sounding keeps the clock running even when playing is off, since the held slice needs it;
    // reduced motion overrides both.
    onboardingDemoLoopV9(controller(), (widget().args.playing || widget().args.sounding) && !reduceMotion_, Demo::kStillValue);
  }
  ui::AnimationControllerPtr controller_;
  bool reduceMotion_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> Demo::createState() const { return std::make_unique<FullAthanDemoState>(); }

}  // namespace tessarin
