/*
 * Draws an astrolabe that assembles itself, then drifts and can be turned by hand, above a
 * statement and the Next button. The entrance starts once the page has landed, and its completion
 * starts an idle clock. Clock, drag and coasting come together in two numbers, the elapsed seconds
 * and the spin, from which the pure angle functions give the pose for both the painter and the
 * haptics. Drags are taken only after the entrance. Leaving plays an exit that folds the drawing
 * into its centre before the next page is asked for.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_customisation_start_page_v9.h"

#include <algorithm>
#include <cmath>

#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "runtime/scope.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_footer_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_text_entrances_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/curves.h"
#include "ui/animation/ticker.h"
#include "ui/gestures/recognizer.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace onboarding_v9 {

namespace {
constexpr double kCustomisationPi = 3.14159265358979323846;
double degrees(double radians) { return radians * 180 / kCustomisationPi; }
// Angle of a point around the centre, measured clockwise from the top, since y grows downwards.
// Straight above gives -90 + 90 = 0, and straight to the right gives 90.
double markerDegrees(ui::Offset p) { return degrees(std::atan2(p.dy - kAstrolabeCentre.dy, p.dx - kAstrolabeCentre.dx)) + 90; }
}  // namespace

const std::array<AstrolabeStar, 5>& astrolabeStars() {
  // The last 0 in each row is only a placeholder. The loop derives the angle from the position, so
  // a moved star keeps its haptics in step with the drawing.
  static const std::array<AstrolabeStar, 5> stars = [] {
    std::array<AstrolabeStar, 5> s{{{{117.5, 151.3}, ZandrelColor::rosePink, ZandrelColor::navy, 2.5, 0},
                                    {{161.0, 103.9}, ZandrelColor::skyBlue, ZandrelColor::navy, 2.5, 0},
                                    {{225.2, 101.1}, ZandrelColor::amber, ZandrelColor::navy, 2.5, 0},
                                    {{272.6, 144.5}, ZandrelColor::coral, ZandrelColor::navy, 2.5, 0},
                                    {{269.2, 222.0}, ui::Color(0xFF113A55), ZandrelColor::apricot, 1.0, 0}}};
    for (auto& star : s) star.markerDegrees = markerDegrees(star.position);
    return s;
  }();
  return stars;
}

// Gives the turn in degrees and the new speed after dt seconds of coasting. The extra 100 makes
// the speed reach zero in finite time; a plain decay would never end. From -200 over 0.1 s, 300 *
// exp(-0.12) - 100 leaves about 166, so the turn is about -18.3 degrees and the speed about -166.
std::pair<double, double> coastSpin(double v, double dt) {
  const double c = std::abs(v);
  const double next = std::max((c + 100) * std::exp(-1.2 * dt) - 100, 0.0);
  const double sign = v < 0 ? -1 : 1;
  // The turn uses the mean of the old and new speed, so it depends little on the frame rate. The
  // sign is put back last, which lets both directions share the same braking.
  return {sign * (c + next) / 2 * dt, sign * next};
}

double flickDegreesPerSecond(ui::Offset r, ui::Offset w, double minRadius) {
  // The radius has a floor, because dividing by a tiny one would turn a slow flick near the centre
  // into a huge spin.
  const double rho = std::max(std::hypot(r.dx, r.dy), minRadius);
  // Only the part of the velocity across the radius turns the wheel. With r = (100, 0) and w = (0,
  // 200) it is 20,000 / 10,000 = 2 radians, about 115 degrees a second; a flick straight outwards
  // gives 0.
  return (r.dx * w.dy - r.dy * w.dx) / (rho * rho) * 180 / kCustomisationPi;
}

double shortestTurnDegrees(double from, double to) {
  // Brings the difference into -180 up to but not including 180. From 170 to -170 it is -340 + 540
  // = 200, less 180 gives 20, so crossing the seam is a small step and not a turn of -340.
  double d = std::fmod(to - from + 540, 360.0);
  // fmod keeps the sign of its input, so a negative remainder is lifted by one full turn.
  if (d < 0) d += 360;
  return d - 180;
}

double astrolabeRuleDegrees(double a, double t) {
  // The entrance takes the rule from 70 to -24 degrees. Then it swings around that with a 12 s
  // period and up to 14 degrees each way; the exponential lets the swing grow from nothing. At t =
  // 3 it stands near -11.
  return 70 - 94 * a + 14 * (1 - std::exp(-t / 1.2)) * std::sin(2 * kCustomisationPi * t / 12);
}

double astrolabeReteDegrees(double a, double t, double spin) {
  // The entrance turns the rete from -110 to 0. The drift has zero speed at t = 0 and nears 9
  // degrees a second, about 40 s a turn, so there is no jerk when the clock starts. The spin is
  // simply added.
  return -110 * (1 - a) + 9 * (t - 1.2 * (1 - std::exp(-t / 1.2))) + spin;
}

}  // namespace onboarding_v9

using namespace onboarding_v9;

namespace {

double customisationSize(double v) { return onboardingV9Size(v); }

// The page's named curves, each made once.
const ui::CurvePtr& standard() {
  static const ui::CurvePtr c = std::make_shared<ui::Cubic>(0.4, 0, 0.2, 1);
  return c;
}
const ui::CurvePtr& overshoot() {
  // The control value above 1 carries the curve slightly past its end and back, so parts driven by
  // it swing a little too far and settle.
  static const ui::CurvePtr c = std::make_shared<ui::Cubic>(0.3, 1.15, 0.4, 1);
  return c;
}
const ui::CurvePtr& easeInCubic() {
  static const ui::CurvePtr c = std::make_shared<ui::Cubic>(0.55, 0.055, 0.675, 0.19);
  return c;
}
const ui::CurvePtr& easeIn() {
  static const ui::CurvePtr c = std::make_shared<ui::Cubic>(0.42, 0, 1, 1);
  return c;
}
const ui::CurvePtr& easeOut() {
  static const ui::CurvePtr c = std::make_shared<ui::Cubic>(0, 0, 0.58, 1);
  return c;
}

// Paints one frame from the two controllers and the pose it was given. Coordinates are in the
// drawing's own units, scaled once to the box, and each part's opacity is an entrance phase times
// an exit phase.
class AstrolabePainter final : public ui::CustomPainter {
 public:
  AstrolabePainter(std::shared_ptr<ui::AnimationController> entrance, std::shared_ptr<ui::AnimationController> exit, double t,
                   double spin)
      : entrance_(std::move(entrance)), exit_(std::move(exit)), t_(t), spin_(spin) {}

  void paint(ui::Canvas& c, ui::Size size) const override {
    const double s = size.width / kAstrolabeWidth;
    const ui::Offset C = kAstrolabeCentre;
    auto in = [&](int start, int length, const ui::CurvePtr& curve = ui::Curves::ease) {
      return entrancePhaseV9(*entrance_, start, length, curve);
    };
    const double x = exit_->value();
    // Falls from 1 to 0 while the exit goes from a to b, and holds outside that range. With 0.1
    // and 0.55 a part is whole up to 0.1 and gone from 0.55 on.
    auto out = [&](double a, double b, const ui::CurvePtr& curve = nullptr) {
      return 1 - (curve ? curve : easeIn())->transform(std::clamp((x - a) / (b - a), 0.0, 1.0));
    };
    // Shared by the parts that collapse: at 0.5, a point 40 units from the centre is drawn 20
    // units from it.
    const double pull = out(0, 0.6, easeInCubic());
    auto pulled = [&](ui::Offset p) { return C + (p - C) * pull; };
    const double shrink = 1 - 0.06 * easeInCubic()->transform(x);

    c.save();
    c.scale(s, s);
    // Moving the centre to the origin and back makes the scaling happen around it. The whole
    // drawing shrinks to 94% by the end of the exit.
    c.translate(C.dx, C.dy);
    c.scale(shrink, shrink);
    c.translate(-C.dx, -C.dy);
    auto stroke = [](ui::Color color, double width) {
      auto p = ui::Paint::stroke(color, width);
      p.strokeCap = ui::StrokeCap::round;
      return p;
    };
    auto ring = [&](double radius, double drawn, double opacity, double width) {
      // Skipped at zero length, where a round cap could still leave a dot at the top.
      if (drawn <= 0 || opacity <= 0) return;
      ui::Path arc;
      // The arc starts at the top and grows clockwise, a full circle at 1.
      arc.addArc(ui::Rect::fromCircle(C, radius), -kCustomisationPi / 2, 2 * kCustomisationPi * drawn);
      c.drawPath(arc, stroke(ui::Colors::white.withOpacity(opacity), width));
    };
    // Outer ring, degree ticks, inner ring, plate lines.
    ring(136, in(100, 1200, standard()), 0.4 * out(0, 0.45), 1.5);
    if (const double o = 0.3 * in(600, 600) * out(0.1, 0.55); o > 0) {
      const auto paint = stroke(ui::Colors::white.withOpacity(o), 1.2);
      // 72 marks at 5 degrees make the full 360. The same line is drawn each time and only the
      // canvas turns.
      for (int i = 0; i < 72; ++i) {
        c.save();
        c.translate(C.dx, C.dy);
        c.rotate(i * 5 * kCustomisationPi / 180);
        c.translate(-C.dx, -C.dy);
        c.drawLine({196.5, 15}, {196.5, 23}, paint);
        c.restore();
      }
    }
    ring(118, in(300, 1100, standard()), 0.22 * out(0.2, 0.65), 1);
    if (const double o = 0.14 * in(800, 700) * out(0.3, 0.75); o > 0) {
      const auto paint = stroke(ui::Colors::white.withOpacity(o), 1);
      c.drawCircle({196.5, 116}, 88, paint);
      c.drawCircle({196.5, 98}, 62, paint);
      c.drawCircle({196.5, 84}, 38, paint);
      // Both lines are 236 long, twice the inner ring's radius of 118, so they end on that ring.
      c.drawLine({196.5, 28}, {196.5, 264}, paint);
      c.drawLine({78.5, 146}, {314.5, 146}, paint);
    }
    // The rete: its circle and the five stars, turning.
    if (const double o = in(300, 600) * out(0.45, 0.65); o > 0) {
      c.save();
      c.translate(C.dx, C.dy);
      // The angle grows with time, so whole turns are dropped before the change to radians. The
      // entrance phase comes from the overshooting curve and may pass 1 for a moment.
      c.rotate(std::fmod(astrolabeReteDegrees(in(300, 1800, overshoot()), t_, spin_), 360.0) * kCustomisationPi / 180);
      c.translate(-C.dx, -C.dy);
      c.drawCircle(pulled({196.5, 180}), 84 * pull, stroke(ZandrelColor::apricot.withOpacity(o), 1.6));
      for (const auto& star : astrolabeStars()) {
        // The stars move in with the pull but keep their 6.5 radius, while the rete's circle
        // shrinks as a whole.
        c.drawCircle(pulled(star.position), 6.5, ui::Paint::fill(star.fill.withOpacity(o)));
        c.drawCircle(pulled(star.position), 6.5, stroke(star.outline.withOpacity(o), star.outlineWidth));
      }
      c.restore();
    }
    // The rule.
    if (const double o = in(500, 500) * out(0.4, 0.6); o > 0) {
      c.save();
      c.translate(C.dx, C.dy);
      c.rotate(astrolabeRuleDegrees(in(500, 1600, overshoot()), t_) * kCustomisationPi / 180);
      c.translate(-C.dx, -C.dy);
      c.drawLine(pulled({196.5, 10}), pulled({196.5, 282}), stroke(ZandrelColor::coral.withOpacity(o), 2.5));
      c.restore();
    }
    // The centre pin: the orange disc swells while the dark dot shrinks away, then both fade.
    if (const double o = in(400, 500) * out(0.8, 1); o > 0) {
      const double g = out(0.5, 0.8, easeOut());
      c.drawCircle(C, (1 + 0.8 * (1 - g)) * 6.5, ui::Paint::fill(ZandrelColor::coral.withOpacity(o)));
      if (g > 0) c.drawCircle(C, 2 * g, ui::Paint::fill(ZandrelColor::navy.withOpacity(o)));
    }
    c.restore();
  }

  // Made anew on every change of the entrance, the exit, the clock or the spin.
  bool shouldRepaint(const ui::CustomPainter&) const override { return true; }

 private:
  std::shared_ptr<ui::AnimationController> entrance_, exit_;
  double t_, spin_;
};

// Moments of the entrance, in milliseconds, that give a light tap. The same numbers start parts of
// the drawing and, at 1400, the emphasis and the body text, so a change there belongs here too.
constexpr int kEntranceMarks[] = {100, 300, 500, 800, 1400};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingCustomisationStartPageV9::createState() const {
  return std::make_unique<OnboardingCustomisationStartPageV9State>();
}

OnboardingCustomisationStartPageV9State::OnboardingCustomisationStartPageV9State() = default;
OnboardingCustomisationStartPageV9State::~OnboardingCustomisationStartPageV9State() = default;

void OnboardingCustomisationStartPageV9State::initState() {
  using P = OnboardingCustomisationStartPageV9;
  createdMicros_ = runtime::Loop::current().monotonicMicros();
  entrance_ = ui::AnimationController::create(vsync(), {.duration = P::kEntrance});
  exit_ = ui::AnimationController::create(vsync(), {.duration = P::kExit});
  entranceTick_ = entrance_->addListener([this] { onEntranceTick(); });
  // The end of the entrance is what lets the idle clock start, so the status is watched as well as
  // the value.
  entranceStatus_ = entrance_->addStatusListener([this](ui::AnimationStatus) { syncIdle(); });
  idle_ = vsync().createTicker([this](core::Duration elapsed) { onIdleTick(elapsed); });
  // The idle motion has no end: at rest for a picture once it runs.
  idle_->setCycle(core::Duration::milliseconds(1));
  pan_ = std::make_unique<ui::PanGestureRecognizer>();
  pan_->acceptSlop = P::kClaimAfterPx;
  pan_->onStart = [this](const ui::DragStartDetails& d) { panStart(d.localPosition); };
  pan_->onUpdate = [this](const ui::DragUpdateDetails& d) { panUpdate(d.localPosition); };
  pan_->onEnd = [this](const ui::DragEndDetails& d) { panEnd(d.velocity.pixelsPerSecond); };
  // A cancelled drag ends like a finished one but brings no velocity, so the wheel stops where it
  // is.
  pan_->onCancel = [this] { panEnd(std::nullopt); };
}

bool OnboardingCustomisationStartPageV9State::reduced() {
  auto* m = ui::MediaQuery::maybeOf(context());
  return m && m->disableAnimations;
}

void OnboardingCustomisationStartPageV9State::didChangeDependencies() {
  startIfLanded();
  syncIdle();
}

void OnboardingCustomisationStartPageV9State::didUpdateWidget(const OnboardingCustomisationStartPageV9& old) {
  // Landing again after an exit shows the drawing unfolded. The entrance itself is not replayed,
  // because startIfLanded() returns once it has completed.
  if (widget().landed && !old.landed) exit_->setValue(0);
  startIfLanded();
  syncIdle();
}

void OnboardingCustomisationStartPageV9State::dispose() {
  // The ticker goes first: syncIdle() returns when it is null, so a late status change cannot
  // start it again. The listeners come off before their controllers are disposed.
  idle_.reset();
  pan_->dispose();
  if (entranceTick_) entrance_->removeListener(*entranceTick_);
  if (entranceStatus_) entrance_->removeStatusListener(*entranceStatus_);
  entrance_->dispose();
  exit_->dispose();
}

bool OnboardingCustomisationStartPageV9State::idleRunning() const { return idle_ && idle_->isActive(); }

void OnboardingCustomisationStartPageV9State::startIfLanded() {
  // Called on every dependency or widget change, so a running or completed entrance must be left
  // alone.
  if (!widget().landed || entrance_->isAnimating() || entrance_->status() == ui::AnimationStatus::completed) return;
  if (reduced()) {
    entrance_->setValue(1);
  } else {
    runtime::unawaited(entrance_->forward(), "astrolabe entrance");
  }
}

void OnboardingCustomisationStartPageV9State::syncIdle() {
  if (!idle_ || !mounted()) return;
  // The clock needs a landed page, a completed entrance and motion allowed. When one of these
  // fails it stops, which also halts any coasting.
  const bool run = widget().landed && entrance_->status() == ui::AnimationStatus::completed && !reduced();
  if (run && !idle_->isActive()) {
    idle_->start();
  } else if (!run && idle_->isActive()) {
    idle_->stop();
    // The ticker counts from its own start, so the time reached is kept as the next base. Stopped
    // at 12.5 s, the clock reads 13.0 half a second after the restart, and the drawing does not
    // jump.
    clockBase_ = clock_.value();
  }
}

void OnboardingCustomisationStartPageV9State::onIdleTick(core::Duration elapsed) {
  const double before = clock_.value();
  clock_.setValue(clockBase_ + elapsed.inMicroseconds() / 1e6);
  const double dt = clock_.value() - before;
  // A held wheel does not coast, and a tick without elapsed time changes nothing. The speed
  // becomes exactly 0 in the end, which ends this step.
  if (!dragging_ && coast_ != 0 && dt > 0) {
    const auto [turn, velocity] = coastSpin(coast_, dt);
    spin_.setValue(spin_.value() + turn);
    coast_ = velocity;
  }
  tickOnCrossings();
}

void OnboardingCustomisationStartPageV9State::onEntranceTick() {
  // While it runs on a landed page (set to its end at once, it passes no marks).
  if (!widget().landed || reduced() || entranceMarks_ >= 5) return;
  const double ms = entrance_->value() * double(OnboardingCustomisationStartPageV9::kEntrance.inMilliseconds());
  bool passed = false;
  // A slow frame may pass several marks, for instance 300 and 500 together. All are counted, but
  // only one tap is given for the frame.
  while (entranceMarks_ < 5 && ms >= kEntranceMarks[entranceMarks_]) {
    ++entranceMarks_;
    passed = true;
  }
  if (passed) ui::HapticFeedback::lightImpact();
}

double OnboardingCustomisationStartPageV9State::scale() const {
  auto* self = const_cast<OnboardingCustomisationStartPageV9State*>(this);
  // Screen pixels per drawing unit. It uses the same screen width that build() gives the wheel, so
  // touches and painting agree on where the centre is.
  return ui::MediaQuery::sizeOf(self->context()).width / kAstrolabeWidth;
}

double OnboardingCustomisationStartPageV9State::angleOf(ui::Offset p) const {
  const double s = scale();
  return std::atan2(p.dy - kAstrolabeCentre.dy * s, p.dx - kAstrolabeCentre.dx * s) * 180 / 3.14159265358979323846;
}

void OnboardingCustomisationStartPageV9State::panStart(ui::Offset local) {
  // A drag begun before the drawing is complete is ignored to its end, since the updates and the
  // release both look at dragging_.
  if (entrance_->status() != ui::AnimationStatus::completed) return;
  dragging_ = true;
  // Touching a coasting wheel catches it.
  coast_ = 0;
  lastAngle_ = angleOf(local);
  lastLocal_ = local;
}

void OnboardingCustomisationStartPageV9State::panUpdate(ui::Offset local) {
  if (!dragging_ || !lastAngle_) return;
  const double a = angleOf(local);
  // Only the change since the last move is added, so the wheel does not jump to the finger, and
  // several turns add up in spin_ past 360.
  const double d = shortestTurnDegrees(*lastAngle_, a);
  lastAngle_ = a;
  lastLocal_ = local;
  spin_.setValue(spin_.value() + d);
  tickOnCrossings();
}

void OnboardingCustomisationStartPageV9State::panEnd(std::optional<ui::Offset> velocity) {
  const bool was = dragging_;
  dragging_ = false;
  lastAngle_.reset();
  coast_ = 0;
  // A flick counts only if the drag was accepted and ended normally. With reduced motion the idle
  // clock does not run, so nothing would ever use up the speed.
  if (was && velocity && !reduced()) {
    const double s = scale();
    const ui::Offset r = lastLocal_ - kAstrolabeCentre * s;
    // The velocity acts at the last touched point. Near the centre the radius counts as at least
    // 24 drawing units, and the result is limited in both directions.
    coast_ = std::clamp(flickDegreesPerSecond(r, *velocity, 24 * s), -OnboardingCustomisationStartPageV9::kMaxFlick,
                        OnboardingCustomisationStartPageV9::kMaxFlick);
  }
}

void OnboardingCustomisationStartPageV9State::tickOnCrossings() {
  if (entrance_->status() != ui::AnimationStatus::completed) return;
  const double t = clock_.value();
  const double rete = astrolabeReteDegrees(1, t, spin_.value()), rule = astrolabeRuleDegrees(1, t);
  std::array<int, 5> crossings{};
  // The rule reaches out on both sides of the centre, so a star meets it every 180 degrees. A
  // difference going from 179 to 181 changes the count from 0 to 1. floor is needed because a
  // plain cast would give 0 on both sides of zero and miss that crossing.
  for (size_t i = 0; i < 5; ++i) crossings[i] = int(std::floor((rete + astrolabeStars()[i].markerDegrees - rule) / 180));
  const int step = int(std::floor(rete / 5));
  const auto lastCrossings = lastCrossings_;
  const auto lastStep = lastStep_;
  // Stored before the checks below, so crossings made by the idle drift are used up silently and
  // do not tap at the start of the next drag.
  lastCrossings_ = crossings;
  lastStep_ = step;
  // The first call has nothing to compare with.
  if (!lastCrossings || !lastStep) return;
  if (!widget().landed || (!dragging_ && coast_ == 0)) return;
  const int64_t now = runtime::Loop::current().monotonicMicros() - createdMicros_;
  // Taps that come too close together are dropped, not saved for later, so a fast spin does not
  // become one long buzz.
  if (now - lastHapticMicros_ <= OnboardingCustomisationStartPageV9::kHapticGapMicros) return;
  // A star meeting the rule wins over a 5 degree step in the same call, so at most one of the two
  // is felt.
  if (crossings != *lastCrossings) {
    lastHapticMicros_ = now;
    ui::HapticFeedback::lightImpact();
  } else if (step != *lastStep) {
    lastHapticMicros_ = now;
    ui::HapticFeedback::selectionClick();
  }
}

void OnboardingCustomisationStartPageV9State::leave() {
  // A second tap during the exit is ignored, so the next page is asked for once.
  if (exit_->isAnimating()) return;
  if (reduced()) {
    widget().next();
    return;
  }
  ui::HapticFeedback::lightImpact();
  runtime::unawaited(runExit(), "astrolabe exit");
}

runtime::Future<void> OnboardingCustomisationStartPageV9State::runExit() {
  std::weak_ptr<void> alive = scope().token();
  // Starts from 0 even if an earlier exit left the controller at its end.
  co_await exit_->forward(0.0);
  // The wait may also end because the page landed again and set the exit back. The status is then
  // not completed, and the page stays.
  if (alive.expired() || !mounted() || exit_->status() != ui::AnimationStatus::completed) co_return;
  widget().next();
}

ui::WidgetPtr OnboardingCustomisationStartPageV9State::build(ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  const double width = ui::MediaQuery::sizeOf(context).width;
  const double height = width * kAstrolabeHeight / kAstrolabeWidth;
  auto astrolabe = ui::AnimatedBuilder(
      {.listenable = ui::Listenable::merge({entrance_, exit_, ui::Listenable(clock_), ui::Listenable(spin_)}),
       .builder = [this, width, height](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
         return ui::CustomPaint({.painter = std::make_shared<AstrolabePainter>(entrance_, exit_, clock_.value(), spin_.value()),
                                 .size = {width, height}});
       }});
  // The whole box takes the pointer, so a turn of the wheel wins over the page's scroll.
  ui::WidgetPtr wheel = ui::Listener({.onPointerDown = [this](const ui::PointerEvent& e) { pan_->addPointer(e); },
                                      .behavior = ui::HitTestBehavior::opaque,
                                      .child = ui::ExcludeSemantics({.child = ui::SizedBox({.width = width, .height = height, .child = astrolabe})})});

  auto words = statementWordsV9([&](std::string_view h) { return l10n.onboardingCustomisationStartHeadline(h); },
                                l10n.onboardingCustomisationStartHighlight());
  ui::WidgetPtr textBlock = ui::Column(
      {.children = {OnboardingStatementV9({.words = std::move(words),
                                           .controller = entrance_,
                                           .size = 60,
                                           .delayMs = 550,
                                           .emphasisDelayMs = 1400,
                                           .maxWidth = width - 2 * customisationSize(24)}),
                    ui::SizedBox({.height = customisationSize(18)}),
                    OnboardingRiseInV9(entrance_, 1400,
                                       ui::Text(l10n.onboardingCustomisationStartBody(), {.style = onboardingSupportingStyleV9()}))},
       .crossAxisAlignment = ui::CrossAxisAlignment::start});
  textBlock = ui::AnimatedBuilder({.listenable = exit_, .builder = [this](ui::BuildContext&, const ui::WidgetPtr& child) -> ui::WidgetPtr {
    // On leaving, the text fades and rises by 14 pixels along the same curve that pulls the
    // drawing in.
    const double x = easeInCubic()->transform(exit_->value());
    return ui::Opacity({.opacity = 1 - x, .child = ui::Transform::translate({0, -14 * x}, child)});
  }, .child = textBlock});
  ui::WidgetList column = {ui::SizedBox({.height = customisationSize(4)}),
                           wheel,
                           ui::SizedBox({.height = customisationSize(24)}),
                           ui::Padding({.padding = ui::EdgeInsets::symmetric(customisationSize(24), 0), .child = textBlock}),
                           ui::Spacer(),
                           ui::SizedBox({.height = customisationSize(28)})};
  return ui::Column(
      {.children = {ui::Expanded({.child = OnboardingFillOrScrollV9({.children = std::move(column),
                                                                     .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
                                                                     .clipBehavior = ui::Clip::hardEdge})}),
                    ui::Padding({.padding = ui::EdgeInsets::symmetric(customisationSize(24), 0),
                                 .child = OnboardingButtonV9({.label = l10n.onboardingNext(), .onTap = [this] { leave(); }})})}});
}

}  // namespace tessarin
