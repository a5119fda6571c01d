/*
 * Provides the drawn phone frame, the loop and timing helpers, and the fingertip that acts out
 * taps and swipes. For the fingertip, a pure function turns one progress value into a pose; the
 * widget applies the pose's travel as a translation, and the painter draws the rest. With reduced
 * motion there is no pose, and the widget leaves an empty box instead.
 */
#include "tessarin/screens/onboarding_kit/premium_demos/onboarding_demo_phone_v9.h"

#include <algorithm>

#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"

namespace tessarin {

namespace {


// Without a media query above, motion counts as allowed.
bool reduceMotionOf(ui::BuildContext& context) {
  return ui::MediaQuery::maybeOf(context) && ui::MediaQuery::disableAnimationsOf(context);
}

}  // namespace

// Can be called repeatedly: a loop already running is left alone and does not jump back to its
// start. When not running, the controller is stopped before it is set, and so rests at `still`.
void onboardingDemoLoopV9(const ui::AnimationControllerPtr& controller, bool run, double still) {
  if (run) {
    if (!controller->isAnimating()) (void)controller->repeat();
  } else {
    controller->stop();
    controller->setValue(still);
  }
}

// Maps the stretch from `start` to `end` onto 0 to 1: 0.4 between 0.34 and 0.46 gives 0.5 before
// the curve. The two early returns give exact end values and also keep an empty stretch, where
// start equals end, from dividing by zero. A null curve means linear.
double onboardingDemoSegV9(double t, double start, double end, const ui::CurvePtr& curve) {
  if (t <= start) return 0;
  if (t >= end) return 1;
  const double f = std::clamp((t - start) / (end - start), 0.0, 1.0);
  return curve ? curve->transform(f) : f;
}

ui::WidgetPtr OnboardingDemoPhoneFrameV9::build(ui::BuildContext&) const {
  const double u = args.unit;
  ui::WidgetPtr content = args.child;
  if (content && args.clip)
    content = ui::ClipRRect({.borderRadius = ui::BorderRadius::circular(kInnerRadius * u), .child = content});
  // The border insets the content by its own width.
  return ui::Container({.padding = args.padding.value_or(ui::EdgeInsets{}),
                        .decoration = ui::BoxDecoration{.color = args.color,
                                                        .border = ui::Border::all(kBezelColor, kBezel * u),
                                                        .borderRadius = ui::BorderRadius::circular(kRadius * u)},
                        .width = kWidth * u,
                        .height = kHeight * u,
                        .child = content});
}

// Overlapping phases build one gesture: approach, press, travel, release, leave. Outside the open
// range from 0 to 1 there is no pose, so the finger is absent before and after its turn.
std::optional<OnboardingDemoTouchPoseV9> onboardingDemoTouchPoseV9(double t, double size, double unit, ui::Offset swipe,
                                                                   bool rtl, bool reduceMotion) {
  if (t <= 0 || t >= 1 || reduceMotion) return std::nullopt;
  const bool isSwipe = swipe.dx != 0 || swipe.dy != 0;
  // A swipe holds the press longer by moving the later phases back by 0.14: release runs from 0.64
  // to 0.76 instead of 0.5 to 0.62, and leaving starts at 0.72 instead of 0.58. The drag itself
  // runs from 0.44 to 0.69.
  const double k = isSwipe ? 0.14 : 0;
  using ui::Curves::easeInCubic, ui::Curves::easeInOutCubic, ui::Curves::easeOut, ui::Curves::easeOutCubic;
  const double approach = onboardingDemoSegV9(t, 0, 0.36, easeOutCubic);
  const double pressIn = onboardingDemoSegV9(t, 0.34, 0.46, easeOut);
  const double travel = onboardingDemoSegV9(t, 0.44, 0.62 + k / 2, easeInOutCubic);
  const double release = onboardingDemoSegV9(t, 0.5 + k, 0.62 + k, easeOut);
  const double leave = onboardingDemoSegV9(t, 0.58 + k, 1, easeInCubic);
  // Only a tap sends out a ripple.
  const double ripple = isSwipe ? 0 : onboardingDemoSegV9(t, 0.4, 0.9, easeOutCubic);
  const double s = size * unit;
  OnboardingDemoTouchPoseV9 pose;
  pose.size = s;
  pose.angle = rtl ? -0.36 : 0.36;
  // The distance from the touch point along the finger: for a size of 40 it comes in from 76, is 0
  // from 0.36 until leaving starts, and goes out to 56.
  pose.lift = s * (1.9 * (1 - approach) + 1.4 * leave);
  pose.press = pressIn * (1 - release);
  pose.opacity = std::clamp(approach * (1 - leave), 0.0, 1.0);
  pose.ripple = ripple;
  // The swipe is given in units for left-to-right; only its horizontal part is mirrored.
  pose.travel = ui::Offset{rtl ? -swipe.dx : swipe.dx, swipe.dy} * (unit * travel);
  return pose;
}

ui::WidgetPtr OnboardingDemoTouchV9::build(ui::BuildContext& context) const {
  const double s = args.size * args.unit;
  const bool rtl = ui::Directionality::maybeOf(context) == ui::TextDirection::rtl;
  auto pose = onboardingDemoTouchPoseV9(args.progress, args.size, args.unit, args.swipe, rtl, reduceMotionOf(context));
  // Keeps the same size as the drawn finger, so the layout around it does not move when it comes
  // and goes.
  if (!pose) return ui::SizedBox({.width = s, .height = s});
  return ui::IgnorePointer({.child = ui::Transform({.transform = ui::Transform2D::translation(pose->travel.dx, pose->travel.dy),
                                                    .child = ui::CustomPaint({.painter = std::make_shared<OnboardingFingertipPainterV9>(
                                                                                  *pose, args.color, args.unit),
                                                                              .size = {s, s}})})});
}

// Paints from the back forwards: ripple, shadow, body, rim, nail, contact dot. The ripple and the
// dot are drawn outside the saved transform and so stay centred on the touch point.
void OnboardingFingertipPainterV9::paint(ui::Canvas& canvas, ui::Size box) const {
  const ui::Offset c{box.width / 2, box.height / 2};
  const double s = pose.size, u = unit, o = pose.opacity, press = pose.press;
  // Grows from 0.45 to 1.2 sizes in radius while fading to nothing; both end values are skipped,
  // so a swipe, whose ripple is 0, draws none.
  if (pose.ripple > 0 && pose.ripple < 1)
    canvas.drawCircle(c, s * (0.45 + 0.75 * pose.ripple),
                      ui::Paint::stroke(color.withOpacity(color.opacity() * 0.45 * (1 - pose.ripple)), 1.4 * u));
  if (o > 0) {
    canvas.save();
    canvas.translate(c.dx, c.dy);
    // The order matters: rotating before moving makes the lift run along the tilted finger, not
    // straight down the screen.
    canvas.rotate(-pose.angle);
    canvas.translate(0, pose.lift);
    // A pressed finger flattens, up to 5 % wider and 7 % shorter, about the touch point.
    canvas.scale(1 + 0.05 * press, 1 - 0.07 * press);
    // The rounded tip is a half circle centred on the touch point, and the body runs on 3.4 sizes
    // below it.
    const ui::Rect bodyRect = ui::Rect::fromLTRB(-s / 2, -s / 2, s / 2, 3.4 * s);
    const ui::RRect body = ui::RRect::fromRectAndRadius(bodyRect, ui::Radius::circular(s / 2));
    // The shadow draws in and fades as the finger nears the surface, and is gone at full press.
    if (press < 1) {
      ui::Paint shadow = ui::Paint::fill(ui::Colors::black.withOpacity(0.16 * o * (1 - press)));
      shadow.maskBlurSigma = 0.22 * s;
      canvas.drawRRect(ui::RRect::fromRectAndRadius(bodyRect.shift({0, 0.12 * s * (1 - press)}), ui::Radius::circular(s / 2)), shadow);
    }
    // Body and rim both fade out towards the lower end, so the finger has no hard edge where it
    // stops.
    ui::Paint fill;
    fill.shader = ui::createShader(ui::LinearGradient{.begin = ui::Alignment::topCenter(),
                                                      .end = ui::Alignment::bottomCenter(),
                                                      .colors = {ui::Colors::white.withOpacity((0.62 + 0.1 * press) * o),
                                                                 ui::Colors::white.withOpacity(0.12 * o)},
                                                      .stops = {0.15, 1}},
                                   bodyRect);
    canvas.drawRRect(body, fill);
    ui::Paint rim = ui::Paint::stroke(ZandrelColor::navy, 0.8 * u);
    rim.shader = ui::createShader(ui::LinearGradient{.begin = ui::Alignment::topCenter(),
                                                     .end = ui::Alignment::bottomCenter(),
                                                     .colors = {ZandrelColor::navy.withOpacity(0.22 * o), ZandrelColor::navy.withOpacity(0)},
                                                     .stops = {0.2, 0.85}},
                                  bodyRect);
    canvas.drawRRect(body, rim);
    const ui::RRect nail =
        ui::RRect::fromRectAndRadius(ui::Rect::fromLTRB(-0.29 * s, -0.36 * s, 0.29 * s, 0.42 * s), ui::Radius::circular(0.27 * s));
    canvas.drawRRect(nail, ui::Paint::fill(ui::Colors::white.withOpacity(0.32 * o)));
    canvas.drawRRect(nail, ui::Paint::stroke(ZandrelColor::navy.withOpacity(0.1 * o), 0.6 * u));
    canvas.restore();
  }
  // The contact dot stays where the finger touched, whatever its lift and tilt.
  if (press > 0) canvas.drawCircle(c, 0.42 * s * std::max(press, 0.2), ui::Paint::fill(color.withOpacity(color.opacity() * 0.14 * press)));
}

// The pose's `travel` is not compared because `paint` does not read it; the widget moves the
// finished drawing. A field newly read in `paint` must be added here, or its changes will not
// show.
bool OnboardingFingertipPainterV9::shouldRepaint(const ui::CustomPainter& old) const {
  const auto* o = dynamic_cast<const OnboardingFingertipPainterV9*>(&old);
  if (!o) return true;
  const auto& a = o->pose;
  return a.size != pose.size || a.angle != pose.angle || a.lift != pose.lift || a.press != pose.press ||
         a.opacity != pose.opacity || a.ripple != pose.ripple || o->color != color || o->unit != unit;
}

}  // namespace tessarin
