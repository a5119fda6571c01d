/*
 * Draws the moving pieces of the tracker demo: a ring that is tapped to log a prayer, the halo
 * that pulses around it, a wave that fills a view up to a level, the streak badge with its glow,
 * and the motes that fly to a target. Settings come in through widget arguments and results go
 * back through callbacks, so no prayer or streak state is held here, just animation controllers
 * and timers. A ring reports its global centre and then the tap; a mote burst takes an origin and
 * a target, reports arrivals one by one and finally that it is done. The badge passes its fill
 * level to the wave, which clips a bright copy of the badge over a dim one. Reduced motion is
 * looked up separately by the ring, the halo and the badge. The last two functions offer the motes
 * and the wave, with fixed presets, outside the v9 namespace.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_tracker_parts_v9.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "ui/animation/curves.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin::onboarding_v9 {

namespace {

constexpr double kPi = 3.14159265358979323846;

double u(double v) { return onboardingV9Size(v); }
core::Duration ms(int v) { return core::Duration::milliseconds(v); }

// Without a media query above the widget this answers false, so motion stays on; maybeOf must be
// asked first because the second call relies on a query being there.
bool reducedMotion(ui::BuildContext& context) {
  return ui::MediaQuery::maybeOf(context) && ui::MediaQuery::disableAnimationsOf(context);
}

// A pie from twelve o'clock clockwise through progress × 360°.
class SweepPainter final : public ui::CustomPainter {
 public:
  SweepPainter(double progress, ui::Color colour) : progress(progress), colour(colour) {}
  double progress;
  ui::Color colour;
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    // The controller rests at 0, so an idle ring gets no wedge at all.
    if (progress <= 0) return;
    // Angles are in radians and start at three o'clock, hence the quarter turn back. Progress 0.25
    // sweeps half of pi, from twelve to three o'clock; the true joins the arc to the centre,
    // making a wedge and not a segment.
    canvas.drawArc(ui::Rect::fromLTWH(0, 0, size.width, size.height), -kPi / 2, progress * 2 * kPi, true, ui::Paint::fill(colour));
  }
  // A new painter is built on each tick, so the fields are compared instead of the objects; a
  // painter of another type forces a repaint.
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    auto* o = dynamic_cast<const SweepPainter*>(&old);
    return !o || o->progress != progress || o->colour != colour;
  }
};

}  // namespace

// The feedback is dropped only when a manager is found and has vibration switched off; with no
// manager in the tree it still plays.
void demoHaptic(ui::BuildContext& context, ui::HapticFeedbackType kind) {
  auto* manager = ui::maybeRead<PrayerTimeManager>(context);
  if (!manager || manager->vibrateEnabled()) ui::HapticFeedback::perform(kind);
}

// --- the check ring ---

namespace {

// The ring's controller has two jobs: its value is the wedge drawn over the mark, and its running
// state is the busy flag that makes runTap() ignore further taps. It must be back at 0 whenever no
// sweep is under way, or a stale wedge would cover the mark.
class CheckRingState final : public ui::State<CheckRing> {
 public:
  void initState() override { fill_ = ui::AnimationController::create(vsync(), {.duration = ms(CheckRing::kSweepMs)}); }
  void didUpdateWidget(const CheckRing& old) override {
    // Only changes of autoExcuse count, so a rebuild with the same value does nothing. Switching
    // it on plays the same path as a finger tap, unless the prayer is already done. Switching it
    // off during a sweep stops and rewinds it, and log() then leaves at its status check without
    // reporting anything.
    const auto& a = widget().args;
    if (a.autoExcuse && !old.args.autoExcuse && !a.done) runTap();
    else if (!a.autoExcuse && old.args.autoExcuse && fill_->isAnimating()) {
      fill_->stop();
      fill_->setValue(0);
    }
  }
  void dispose() override { fill_->dispose(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    const auto& l10n = *AppLocalizations::of(context);
    const double disc = u(27);
    // The done state is drawn purely from the arguments: a filled disc with a check, or an outline
    // in the idle colour. The ring therefore changes its look when the owner rebuilds it with done
    // set, not when the sweep ends.
    ui::WidgetPtr mark = ui::Container(
        {.decoration = ui::BoxDecoration{.color = a.done ? std::optional(a.ring) : std::nullopt,
                                         .border = ui::Border::all(a.done ? a.ring : a.idle, u(3)),
                                         .shape = ui::BoxShape::circle},
         .width = disc,
         .height = disc,
         .child = a.done ? ui::WidgetPtr(ui::Center({.child = ui::Image::asset("assets/check.svg",
                                                                               {.width = u(14), .color = a.check, .excludeFromSemantics = true})}))
                         : ui::WidgetPtr(ui::SizedBox({}))});
    auto fill = fill_;
    const auto colour = a.ring;
    ui::WidgetPtr sweep = ui::AnimatedBuilder({.listenable = ui::Listenable(fill_),
                                               .builder = [fill, colour, disc](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
                                                 return ui::CustomPaint({.painter = std::make_shared<SweepPainter>(fill->value(), colour),
                                                                         .size = ui::Size(disc, disc)});
                                               }});
    // The box is larger than the disc, which gives the finger more room than the drawing shows.
    // Later children lie on top: the halo is behind, then the mark, then the sweep that covers it.
    ui::WidgetPtr ring = ui::SizedBox(
        {.width = u(44),
         .height = u(44),
         .child = ui::Stack({.children = {PulseHalo(a.halo && !a.done, disc), mark, sweep},
                             .alignment = ui::Alignment::center(),
                             .clipBehavior = ui::Clip::none})});
    // An empty function is what disables the ring, for touch and for assistive technology alike,
    // since both handlers below take this one value.
    std::function<void()> onTap;
    if (a.enabled) onTap = [this] { runTap(); };
    return ui::Semantics({.label = a.label,
                          .value = a.done ? l10n.accessibilityPrayerCompleted() : l10n.accessibilityPrayerNotMarked(),
                          .button = true,
                          .enabled = a.enabled,
                          .onTap = onTap,
                          .excludeSemantics = true,
                          .child = ui::GestureDetector(
                              {.onTap = onTap, .behavior = ui::HitTestBehavior::opaque, .excludeFromSemantics = true, .child = ring})});
  }

 private:
  // Undoing is immediate and has no sweep or burst: a done ring goes straight to tap. A ring not
  // yet done goes through log(), where tap comes last. The same tap callback serves both
  // directions, so the owner has to decide which one it is from its own state.
  void runTap() {
    if (fill_->isAnimating()) return;
    if (widget().args.done) {
      demoHaptic(context(), ui::HapticFeedbackType::lightImpact);
      if (widget().args.tap) widget().args.tap();
      return;
    }
    runtime::unawaited(log(), "check ring");
  }

  runtime::Future<void> log() {
    // The token is taken before the wait because the state may be destroyed while the sweep runs.
    // After the wait it has to be tested first, ahead of mounted(), which itself reads this
    // object.
    auto alive = lifetime();
    // With reduced motion there is neither sweep nor wait, and the log is reported during the tap
    // itself.
    if (!reducedMotion(context())) {
      demoHaptic(context(), ui::HapticFeedbackType::selectionClick);
      co_await fill_->forward(0.0);
      if (alive.expired() || !mounted()) co_return;
      if (fill_->status() != ui::AnimationStatus::completed) co_return;  // stopped: the excuse was taken back
    }
    demoHaptic(context(), ui::HapticFeedbackType::heavyImpact);
    // The wedge is cleared before the callbacks so that the rebuild they lead to shows the bare
    // mark.
    fill_->setValue(0);
    // The centre is measured in the ring's own box and turned into screen coordinates: a box of 44
    // by 44 gives the local point (22, 22). Without a laid-out box complete is skipped, but tap
    // still follows, so the log itself never depends on the burst.
    auto* box = context().findRenderObject();
    if (box && box->hasSize() && widget().args.complete) {
      const auto s = box->size();
      widget().args.complete(box->localToGlobal({s.width / 2, s.height / 2}));
    }
    if (widget().args.tap) widget().args.tap();
  }

  ui::AnimationControllerPtr fill_;
};

}  // namespace

std::unique_ptr<ui::StateBase> CheckRing::createState() const { return std::make_unique<CheckRingState>(); }

// --- the pulse halo ---

namespace {

class PulseHaloState final : public ui::State<PulseHalo> {
 public:
  void initState() override { pulse_ = ui::AnimationController::create(vsync(), {.duration = ms(1800)}); }
  // sync() reads the media query, which is a dependency of this widget, so its first run belongs
  // here and not in initState. It also runs again when the reduced motion setting changes.
  void didChangeDependencies() override { sync(); }
  void didUpdateWidget(const PulseHalo&) override { sync(); }
  void dispose() override { pulse_->dispose(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    if (!widget().active || reducedMotion(context)) return ui::SizedBox({});
    auto pulse = pulse_;
    const double base = widget().baseDiameter;
    return ui::IgnorePointer({.child = ui::AnimatedBuilder(
                                  {.listenable = ui::Listenable(pulse_),
                                   .builder = [pulse, base](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
                                     // The ring grows from the base diameter to 1.55 times that
                                     // while its opacity falls from 0.9 to 0. Halfway along the
                                     // curve, e = 0.5, it is 1.275 times as wide at opacity 0.45.
                                     // Since it ends invisible, the jump back to the start of the
                                     // loop doesn't show.
                                     const double e = ui::Curves::easeOut->transform(pulse->value());
                                     const double d = base * (1 + 0.55 * e);
                                     // The overflow box lets the circle outgrow the space its
                                     // parent offers.
                                     return ui::OverflowBox({.maxWidth = d, .maxHeight = d,
                                                             .child = ui::Container({.decoration = ui::BoxDecoration{
                                                                                         .border = ui::Border::all(OnboardingV9Colors::coral.withOpacity((1 - e) * 0.9), u(2)),
                                                                                         .shape = ui::BoxShape::circle},
                                                                                     .width = d,
                                                                                     .height = d})});
                                   }})});
  }

 private:
  // This runs on every rebuild, so a pulse already going is left alone; restarting it would make
  // the halo jump. An inactive one is rewound to 0, and the next activation starts from the base
  // size.
  void sync() {
    if (widget().active && !reducedMotion(context())) {
      if (!pulse_->isAnimating()) runtime::unawaited(pulse_->repeat(0.0, 1.0), "pulse halo");
    } else if (pulse_->isAnimating() || pulse_->value() != 0) {
      pulse_->stop();
      pulse_->setValue(0);
    }
  }
  ui::AnimationControllerPtr pulse_;
};

}  // namespace

std::unique_ptr<ui::StateBase> PulseHalo::createState() const { return std::make_unique<PulseHaloState>(); }

// --- the wave ---

ui::Path waveClipPath(ui::Size size, double level, double phase, double amplitude, bool tapered) {
  // The path encloses the filled part, from the wavy surface down to the bottom edge. An empty
  // path clips everything away at level 0 or below, and a full rectangle at 1 or above leaves no
  // ripple along the top.
  ui::Path path;
  const double w = size.width, h = size.height;
  if (level <= 0) return path;
  if (level >= 1) {
    path.addRect(ui::Rect::fromLTWH(0, 0, w, h));
    return path;
  }
  // The surface is measured from the top: level 0.25 in a height of 40 puts the middle line at y =
  // 30.
  const double d = 1 - level;
  // The tapered wave flattens as it fills: almost the whole amplitude near empty, about 0.62 of it
  // at half, 0.12 near full.
  const double a = tapered ? amplitude * (0.12 + 0.88 * std::pow(d, 0.8)) : amplitude;
  const double k = tapered ? 0.35 : 0;
  path.moveTo(0, h);
  path.lineTo(0, h * d);
  for (double x = 0; x <= w; x += 2) {
    const double theta = 2 * kPi * x / w;
    // The second sine breaks the regular shape and runs the opposite way. Dividing by 1 + k keeps
    // the surface within a of the middle line. As phase goes from 0 to 1 the two sines shift by
    // one and two whole turns, so the loop closes without a jump; other multiples of pi could
    // leave a visible jerk.
    const double y = h * d + a * (std::sin(1.5 * theta + 2 * kPi * phase) + k * std::sin(2.5 * theta - 4 * kPi * phase)) / (1 + k);
    path.lineTo(x, y);
  }
  path.lineTo(w, h);
  path.close();
  return path;
}

namespace {

class WaveClipper final : public ui::CustomClipper {
 public:
  WaveClipper(double level, double phase, double amplitude, bool tapered)
      : level(level), phase(phase), amplitude(amplitude), tapered(tapered) {}
  double level, phase, amplitude;
  bool tapered;
  ui::Path getClip(ui::Size size) const override { return waveClipPath(size, level, phase, amplitude, tapered); }
  bool shouldReclip(const ui::CustomClipper& old) const override {
    auto* o = dynamic_cast<const WaveClipper*>(&old);
    return !o || o->level != level || o->phase != phase || o->amplitude != amplitude || o->tapered != tapered;
  }
};

class WaveFillState final : public ui::State<WaveFill> {
 public:
  void initState() override {
    phase_ = ui::AnimationController::create(vsync(), {.duration = widget().args.period});
    // Passing false treats the widget as not animated before, so a wave that begins with animate
    // set starts at once.
    sync(false);
  }
  void didUpdateWidget(const WaveFill& old) override { sync(old.args.animate); }
  void dispose() override { phase_->dispose(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    const auto& a = widget().args;
    auto phase = phase_;
    // The level may come from a curve that overshoots, as the badge's does, so it is limited here
    // before it reaches the clip.
    const double level = std::clamp(a.level, 0.0, 1.0), amplitude = a.amplitude;
    const bool tapered = a.tapered;
    // The background is always drawn whole and the clipped foreground lies over it. The foreground
    // is handed in as the builder's child, so a tick renews the clip without building that view
    // again.
    return ui::Stack({.children = {a.background, ui::AnimatedBuilder(
                                                     {.listenable = ui::Listenable(phase_),
                                                      .builder = [=](ui::BuildContext&, const ui::WidgetPtr& child) -> ui::WidgetPtr {
                                                        return ui::ClipPath({.clipper = std::make_shared<WaveClipper>(level, phase->value(), amplitude, tapered),
                                                                             .child = child});
                                                      },
                                                      .child = a.foreground})}});
  }

 private:
  // The argument is the previous value of animate. Stopping leaves the phase where it is, so the
  // wave freezes in its current shape and the level stays readable.
  void sync(bool was) {
    const bool now = widget().args.animate;
    if (now && (!was || !phase_->isAnimating())) runtime::unawaited(phase_->repeat(0.0, 1.0), "wave");
    else if (!now && phase_->isAnimating()) phase_->stop();
  }
  ui::AnimationControllerPtr phase_;
};

}  // namespace

std::unique_ptr<ui::StateBase> WaveFill::createState() const { return std::make_unique<WaveFillState>(); }

// --- the badge and its glow ---

namespace {

// A soft shape around the icon: a rectangle from −0.44 h to +0.29 h across the centre, its top
// corners rounded 4, its bottom ones by half its width, drawn twice blurred.
class GlowPainter final : public ui::CustomPainter {
 public:
  GlowPainter(double t, double h) : t(t), h(h) {}
  double t, h;
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    const double cx = size.width / 2, cy = size.height / 2;
    const auto r = ui::Rect::fromLTRB(cx - 0.44 * h, cy - 0.5 * h, cx + 0.29 * h, cy + 0.5 * h);
    // With h = 30 the shape is 0.73 × 30 = 21.9 wide, so the bottom radius is 10.95 and the lower
    // end becomes a half circle.
    const auto top = ui::Radius::circular(4), bottom = ui::Radius::circular(r.width() / 2);
    const auto shape = ui::RRect::fromRectAndCorners(r, ui::BorderRadius::only(top, top, bottom, bottom));
    // A wide faint pass goes under a tighter, brighter one. As t goes from 0 to 1 the first rises
    // from opacity 0.16 to 0.32 and the second from 0.3 to 0.55, with the blur widening alongside.
    for (auto [opacity, sigma] : {std::pair{0.16 + 0.16 * t, 10 + 3 * t}, std::pair{0.3 + 0.25 * t, 3.5 + 1.5 * t}}) {
      ui::Paint p = ui::Paint::fill(ui::Colors::white.withOpacity(opacity));
      p.maskBlurSigma = sigma;
      canvas.drawRRect(shape, p);
    }
  }
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    auto* o = dynamic_cast<const GlowPainter*>(&old);
    return !o || o->t != t || o->h != h;
  }
};

class StreakGlow : public ui::StatefulWidget {
 public:
  StreakGlow(bool active, bool animate, double width, double height) : active(active), animate(animate), width(width), height(height) {}
  bool active, animate;
  double width, height;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class StreakGlowState final : public ui::State<StreakGlow> {
 public:
  void initState() override {
    breath_ = ui::AnimationController::create(vsync(), {.duration = ms(2400)});
    sync();
  }
  void didUpdateWidget(const StreakGlow&) override { sync(); }
  void dispose() override { breath_->dispose(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    const auto& w = widget();
    auto breath = breath_;
    const double h = w.height;
    return ui::IgnorePointer(
        {.child = ui::AnimatedOpacity({.opacity = w.active ? 1.0 : 0.0,
                                       .duration = w.animate ? ms(700) : core::Duration::zero(),
                                       .curve = ui::Curves::easeOut,
                                       .child = ui::AnimatedBuilder(
                                           {.listenable = ui::Listenable(breath_),
                                            .builder = [breath, h, width = w.width](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
                                              // The 44 extra leaves 22 on each side for the blur;
                                              // the badge places the glow at −22 from its left
                                              // edge to match, so the two numbers must change
                                              // together.
                                              return ui::CustomPaint({.painter = std::make_shared<GlowPainter>(
                                                                          ui::Curves::easeInOut->transform(breath->value()), h),
                                                                      .size = ui::Size(width + 44, h + 44)});
                                            }})})});
  }

 private:
  // The final true makes the breath run back and forth instead of jumping from 1 to 0. Without
  // animation the value is held at 0.5, a middle brightness: opacity 0.24 for the wide pass and
  // 0.425 for the tight one.
  void sync() {
    const auto& w = widget();
    if (w.active && w.animate) {
      if (!breath_->isAnimating()) runtime::unawaited(breath_->repeat(0.0, 1.0, true), "streak glow");
    } else {
      breath_->stop();
      breath_->setValue(w.animate ? 0.0 : 0.5);
    }
  }
  ui::AnimationControllerPtr breath_;
};

std::unique_ptr<ui::StateBase> StreakGlow::createState() const { return std::make_unique<StreakGlowState>(); }

// Gives the invisible text that reserves room for the number: "17" becomes "00", so the width held
// open depends on the number of digits and not on which ones they are.
std::string zeroed(std::string text) {
  for (char& c : text)
    if (c >= '0' && c <= '9') c = '0';
  return text;
}

}  // namespace

ui::WidgetPtr StreakBadge::build(ui::BuildContext& context) const {
  const bool reduced = reducedMotion(context);
  const double iconW = u(26), iconH = u(30);
  // The count is copied so that the lambda, which runs later from inside the tween's builder,
  // doesn't hold on to this widget.
  const int shown = count;
  // Builds the icon and number in one colour. It is called twice, for the dim and the bright
  // layer, and both must have the same layout or the wave's edge would cut through mismatched
  // shapes.
  auto badge = [iconW, iconH, shown, reduced](ui::Color colour) -> ui::WidgetPtr {
    const ui::TextStyle style{.color = colour, .fontSize = u(40), .fontWeight = ui::FontWeight::w600, .height = 1.0, .fontFamily = kOnboardingV9Font};
    const std::string text = std::to_string(shown);
    // The key contains the number, which is how the switcher tells a new count from a mere
    // rebuild; without it the text would change with no transition.
    ui::WidgetPtr number = ui::AnimatedSwitcher(
        {.child = ui::Text(text, {.style = style, .key = ui::Key("streak-count-" + text)}),
         .duration = reduced ? core::Duration::zero() : ms(420),
         .switchInCurve = ui::Curves::easeOutBack,
         .switchOutCurve = ui::Curves::easeIn,
         .transitionBuilder = [](ui::WidgetPtr child, ui::AnimationPtr<double> a) -> ui::WidgetPtr {
           return ui::AnimatedBuilder({.listenable = ui::Listenable(a),
                                       .builder = [a](ui::BuildContext&, const ui::WidgetPtr& c) -> ui::WidgetPtr {
                                         // The incoming curve goes past 1, which opacity can't
                                         // take, so that is clamped while the offset is not: at v
                                         // = 1.1 the number is fully opaque and sits 0.035 of its
                                         // height above its place before settling.
                                         const double v = a->value();
                                         return ui::Opacity({.opacity = std::clamp(v, 0.0, 1.0),
                                                             .child = ui::FractionalTranslation({.translation = ui::Offset(0, 0.35 * (1 - v)), .child = c})});
                                       },
                                       .child = child});
         },
         .layoutBuilder = [](ui::WidgetPtr current, const ui::WidgetList& previous) -> ui::WidgetPtr {
           // The outgoing numbers are stacked beneath the current one.
           ui::WidgetList all = previous;
           if (current) all.push_back(current);
           return ui::Stack({.children = std::move(all), .alignment = ui::AlignmentDirectional::topStart()});
         }});
    return ui::Row({.children = {ui::Image::asset(kIconAsset, {.width = iconW, .height = iconH, .color = colour, .excludeFromSemantics = true}),
                                 ui::SizedBox({.width = u(8)}),
                                 ui::Stack({.children = {ui::Opacity({.opacity = 0, .child = ui::Text(zeroed(text), {.style = style})}), number},
                                            .alignment = ui::AlignmentDirectional::topStart()})},
                    .mainAxisSize = ui::MainAxisSize::min});
  };
  const auto key = badgeKey;
  // Begin and end are equal, so the first build shows the level at rest. When fill changes later,
  // the builder runs from the value on screen to the new end, so steps that follow closely join
  // up.
  ui::WidgetPtr filled = ui::TweenAnimationBuilder<double>(
      {.tween = ui::Tween<double>(fill, fill),
       .duration = reduced ? core::Duration::zero() : ms(350),
       .curve = ui::Curves::easeOutBack,
       .builder = [key, reduced, badge](ui::BuildContext&, const double& level, const ui::WidgetPtr&) -> ui::WidgetPtr {
         return WaveFill({.level = level,
                          .animate = !reduced,
                          .background = badge(ui::Colors::white.withOpacity(0.15)),
                          .foreground = badge(ui::Colors::white),
                          .amplitude = 2.1,
                          .period = core::Duration::seconds(3),
                          .tapered = false,
                          .key = key});
       }});
  // The glow is taller than the badge; the unbounded height lets it keep its size within the top
  // and bottom pins, and the outer stack doesn't clip it.
  ui::WidgetPtr glowView = ui::Positioned(
      {.left = -22.0, .top = 0.0, .bottom = 0.0,
       .child = ui::OverflowBox({.minHeight = 0.0, .maxHeight = ui::kInfinity,
                                 .child = StreakGlow(glow, !reduced, iconW, iconH)})});
  return ui::ExcludeSemantics(
      {.child = ui::Align({.alignment = ui::AlignmentDirectional::centerEnd(),
                           .widthFactor = 1.0,
                           .heightFactor = 1.0,
                           .child = ui::Stack({.children = {glowView, filled}, .clipBehavior = ui::Clip::none})})});
}

// --- the motes ---

ui::Offset Mote::at(double t) const {
  auto lerp = [](ui::Offset a, ui::Offset b, double s) { return ui::Offset(a.dx + (b.dx - a.dx) * s, a.dy + (b.dy - a.dy) * s); };
  // A straight mote ignores lift and control and goes from start to end in one accelerating move.
  if (straight) return lerp(start, end, ui::Curves::easeInSine->transform(std::clamp(t, 0.0, 1.0)));
  // The first 40 % of the flight rises to the lift point, slowing down: t = 0.2 feeds 0.5 into the
  // curve.
  if (t < 0.4) return lerp(start, lift, ui::Curves::easeOut->transform(std::max(0.0, t) / 0.4));
  // The rest is a cubic Bézier: t = 0.7 feeds (0.7 − 0.4) / 0.6 = 0.5 into the curve. It begins
  // exactly at lift, so the two parts meet without a jump, and its first control point, 12 higher,
  // lets the mote go on upwards before it turns to the target.
  const double v = ui::Curves::easeIn->transform(std::clamp((t - 0.4) / 0.6, 0.0, 1.0));
  const ui::Offset p0 = lift, p1(lift.dx, lift.dy - 12), p2 = control, p3 = end;
  const double m = 1 - v;
  const double a = m * m * m, b = 3 * m * m * v, c = 3 * m * v * v, d = v * v * v;
  return ui::Offset(a * p0.dx + b * p1.dx + c * p2.dx + d * p3.dx, a * p0.dy + b * p1.dy + c * p2.dy + d * p3.dy);
}

// One generator is shared by the bursts. The fixed seed gives the same sequence in every run of
// the program, while its state moves on, so successive bursts differ.
std::mt19937& moteRandom() {
  static std::mt19937 random(0x5eed);
  return random;
}

std::vector<Mote> burstMotes(ui::Offset origin, ui::Offset target, int count, double scale, ui::Offset controlOffset,
                             bool straight, std::mt19937& random) {
  std::uniform_real_distribution<double> r(0.0, 1.0);
  std::vector<Mote> motes;
  for (int i = 0; i < count; ++i) {
    // Four draws per mote, in a fixed order; adding or swapping one changes all the motes that
    // follow for the same seed. They give a start within 9 across and 4 down of the origin, a lift
    // 26 to 34 above it, and a diameter of 4 to 8 times scale.
    const double r1 = r(random), r2 = r(random), r3 = r(random), r4 = r(random);
    Mote m;
    m.start = ui::Offset(origin.dx + r1 * 18 - 9, origin.dy + r2 * 8 - 4);
    m.lift = ui::Offset(m.start.dx, m.start.dy - (r3 * 8 + 26));
    m.control = ui::Offset(target.dx + controlOffset.dx, target.dy + controlOffset.dy);
    m.end = target;
    m.diameter = (r4 * 4 + 4) * scale;
    m.straight = straight;
    motes.push_back(m);
  }
  return motes;
}

namespace {

class MotesPainter final : public ui::CustomPainter {
 public:
  struct Dot {
    ui::Offset at;
    double radius, opacity;
  };
  MotesPainter(std::vector<Dot> dots, double scale) : dots(std::move(dots)), scale(scale) {}
  std::vector<Dot> dots;
  double scale;
  void paint(ui::Canvas& canvas, ui::Size) const override {
    for (const auto& d : dots) {
      ui::Paint glow = ui::Paint::fill(ui::Colors::white.withOpacity(0.6 * d.opacity));
      glow.maskBlurSigma = 3 * scale;
      canvas.drawCircle(d.at, d.radius, glow);
      canvas.drawCircle(d.at, d.radius, ui::Paint::fill(ui::Colors::white.withOpacity(d.opacity)));
    }
  }
  // The dots are computed anew for every frame, so comparing them would gain nothing.
  bool shouldRepaint(const ui::CustomPainter&) const override { return true; }
};

class StreakMotesState final : public ui::State<StreakMotes> {
 public:
  void initState() override {
    const auto& a = widget().args;
    // Start points, targets and controllers are fixed once here; a rebuild with another origin or
    // count doesn't alter a burst in flight. The callbacks are read from the current widget when
    // they are due.
    motes_ = burstMotes(a.origin, a.target, a.count, a.scale, a.controlOffset, a.straight, moteRandom());
    for (int i = 0; i < a.count; ++i) {
      auto c = ui::AnimationController::create(vsync(), {.duration = a.flight});
      c->addListener([this, i] { tick(i); });
      controllers_.push_back(c);
      starts_.push_back(runtime::Timer::run(a.stagger * i, [this, i] {
        if (mounted()) runtime::unawaited(controllers_[i]->forward(), "mote");
      }));
    }
    // The last mote starts after count − 1 staggers, so done comes one stagger and 100 ms after it
    // lands. With 15 motes, a stagger of 40 ms and a flight of 600 ms, that is 1,300 ms against
    // 1,160 ms.
    done_ = runtime::Timer::run(a.flight + a.stagger * a.count + ms(100), [this] {
      if (mounted() && widget().args.done) widget().args.done();
    });
  }
  void dispose() override {
    // The timers go before the controllers, because a start timer calls forward() on its
    // controller.
    starts_.clear();
    done_.cancel();
    for (auto& c : controllers_) c->dispose();
  }
  ui::WidgetPtr build(ui::BuildContext&) override {
    std::vector<MotesPainter::Dot> dots;
    for (size_t i = 0; i < motes_.size(); ++i) {
      const double t = controllers_[i]->value();
      // Motes still waiting for their start and those that have landed are not drawn.
      if (t <= 0 || t >= 1) continue;
      const auto& m = motes_[i];
      // Curved motes shrink towards 60 % and fade over the last fifth: at t = 0.9 the diameter is
      // 0.64 of the full one and the opacity 0.5. Straight ones keep size and opacity until they
      // vanish at the target.
      const double d = m.straight ? m.diameter : m.diameter * (1 - 0.4 * t);
      const double o = m.straight || t < 0.8 ? 1.0 : std::clamp(1 - (t - 0.8) * 5, 0.0, 1.0);
      dots.push_back({m.at(t), d / 2, o});
    }
    return ui::IgnorePointer({.child = ui::CustomPaint({.painter = std::make_shared<MotesPainter>(std::move(dots), widget().args.scale),
                                                        .size = ui::Size(ui::kInfinity, ui::kInfinity)})});
  }

 private:
  void tick(int i) {
    // A mote counts as arrived at 95 % of its flight, just before it disappears. Several ticks can
    // pass that mark, so the set lets the first one through and arrive runs at most once per mote.
    if (controllers_[i]->value() >= 0.95 && arrived_.insert(i).second && widget().args.arrive) widget().args.arrive();
    if (mounted()) setState([] {});
  }
  std::vector<Mote> motes_;
  std::vector<ui::AnimationControllerPtr> controllers_;
  std::vector<runtime::Timer> starts_;
  runtime::Timer done_;
  std::set<int> arrived_;
};

}  // namespace

std::unique_ptr<ui::StateBase> StreakMotes::createState() const { return std::make_unique<StreakMotesState>(); }

}  // namespace tessarin::onboarding_v9

namespace tessarin {

// A scale of 2.5 gives motes 10 to 20 across. As they fly straight, the control offset has no
// effect on their path.
ui::WidgetPtr OnboardingStreakMotesV9(ui::Offset origin, ui::Offset target, std::function<void()> arrive,
                                      std::function<void()> done, core::Duration stagger, core::Duration flight) {
  return onboarding_v9::StreakMotes({.origin = origin,
                                     .target = target,
                                     .count = 15,
                                     .arrive = std::move(arrive),
                                     .done = std::move(done),
                                     .scale = 2.5,
                                     .stagger = stagger,
                                     .flight = flight,
                                     .controlOffset = {0, 24},
                                     .straight = true});
}

// Unlike the badge's wave, this one is tapered, so its ripple calms down as the level rises.
ui::WidgetPtr OnboardingStreakWaveFillV9(double level, bool animate, ui::WidgetPtr background, ui::WidgetPtr foreground,
                                         double amplitude, ui::Key key) {
  return onboarding_v9::WaveFill({.level = level,
                                  .animate = animate,
                                  .background = std::move(background),
                                  .foreground = std::move(foreground),
                                  .amplitude = amplitude,
                                  .period = core::Duration::milliseconds(1700),
                                  .tapered = true,
                                  .key = std::move(key)});
}

}  // namespace tessarin
