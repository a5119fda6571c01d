/*
 * Shows a slowly turning wheel of feature names above a headline and a button, and lets the user
 * drag, fling or tap the wheel. Its angle is the sum of two parts: wheelDegrees() of the turn's
 * running time, and manual_, the offset changed by drags, coasting and taps. show() adds them and
 * writes angle_, which the wheel listens to, so a moving wheel rebuilds without the rest of the
 * page. A drag or a tap first pauses the turn; syncToStep() then decides from reduced motion,
 * isSettled and the drag and seek state whether it runs again.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_more_than_prayer_app_page_v9.h"

#include <algorithm>
#include <cmath>

#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_text_entrances_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/icons/zandrel_icon_v9.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/flow.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace {

using Page = OnboardingMoreThanPrayerAppPageV9;
using L = const AppLocalizations&;

double moreThanSize(double v) { return onboardingV9Size(v); }
// The factor for the wheel's lengths. Painter, labels and drag all use it, so ring, names and
// finger stay in proportion.
double scale() { return onboardingV9Size(1); }

// The label is a plain function pointer, called at build time with the current localizations, so
// the table itself holds no text and can outlive a change of language.
struct Feature {
  ZandrelGlyphV9 glyph;
  std::string (*label)(L);
};

// The order is the order round the wheel: the first row is slot 0, which faces the marker at angle
// 0. The rows must fill kFeatureCount, since a missing one would leave a null label that build()
// calls.
const std::array<Feature, Page::kFeatureCount>& features() {
  using G = ZandrelGlyphV9;
  static const std::array<Feature, Page::kFeatureCount> kFeatures{{
      {G::clock, [](L l) { return l.prayerTimes(); }},
      {G::tasbih, [](L l) { return l.tracker(); }},
      {G::compass, [](L l) { return l.qibla(); }},
      {G::widgets, [](L l) { return l.onboardingWidgets(); }},
      {G::speaker, [](L l) { return l.onboardingFullAthan(); }},
      {G::lock, [](L l) { return l.orvessaName(); }},
      {G::bell, [](L l) { return l.notifications(); }},
      {G::watch, [](L l) { return l.settingsAppleWatch(); }},
      {G::alarm, [](L l) { return l.fajrSmartAlarm(); }},
      {G::crescent, [](L l) { return l.whatsNewFastingTrackerTitle(); }},
      {G::mosque, [](L l) { return l.onboardingFeatureMosqueTimes(); }},
      {G::sparkle, [](L l) { return l.onboardingFeatureTahajjud(); }},
      {G::liveActivity, [](L l) { return l.settingsLiveActivities(); }},
      {G::flame, [](L l) { return l.onboardingFeatureStreaks(); }},
      {G::sun, [](L l) { return l.duha(); }},
      {G::phone, [](L l) { return l.widgetLockTab(); }},
      {G::drop, [](L l) { return l.onboardingFeatureMenstruationTracker(); }},
      {G::hourglass, [](L l) { return l.smartAlarmLastThird(); }},
  }};
  return kFeatures;
}


// The ring, its ticks and the coral marker. The ticks turn with the wheel while the marker stays
// level with the centre, on the side the labels read from: right of the centre for sign 1, left of
// it for -1.
class WheelPainter final : public ui::CustomPainter {
 public:
  WheelPainter(ui::Offset centre, double rotation, double s, double sign) : centre(centre), rotation(rotation), s(s), sign(sign) {}
  ui::Offset centre;
  double rotation, s, sign;
  void paint(ui::Canvas& canvas, ui::Size) const override {
    canvas.drawCircle(centre, 300 * s, ui::Paint{.color = ui::Colors::white.withAlpha(0x38), .style = ui::PaintingStyle::stroke, .strokeWidth = 1.2 * s});
    const ui::Paint tick{.color = ui::Colors::white.withAlpha(0x4D), .style = ui::PaintingStyle::stroke, .strokeWidth = 1.5 * s};
    // 72 ticks 5 degrees apart close the circle; slots are 10 degrees apart, so each label's ray
    // falls on a tick.
    for (int i = 0; i < 72; ++i) {
      const double a = (rotation + 5.0 * i) * M_PI / 180;
      const ui::Offset dir{std::cos(a), std::sin(a)};
      canvas.drawLine(centre + dir * (286 * s), centre + dir * (296 * s), tick);
    }
    const ui::Offset marker = centre + ui::Offset{sign * 300 * s, 0};
    canvas.drawCircle(marker, 12 * s, ui::Paint{.color = ZandrelColor::coral.withOpacity(0.2)});
    canvas.drawCircle(marker, 6 * s, ui::Paint{.color = ZandrelColor::coral});
  }
  // A new painter is built for each angle, so the fields are compared by value; a painter of
  // another type counts as changed.
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    const auto* o = dynamic_cast<const WheelPainter*>(&old);
    return !o || o->rotation != rotation || !(o->centre == centre) || o->s != s || o->sign != sign;
  }
};

// Places each label on its ray: from the centre, turned by its angle, starting at the radius (in
// right-to-left layouts ending there, so that it reads outward to the left).
class LabelFlow final : public ui::FlowDelegate {
 public:
  LabelFlow(ui::Offset centre, std::vector<double> angles, double radius, double halfHeight, bool rtl)
      : centre(centre), angles(std::move(angles)), radius(radius), halfHeight(halfHeight), rtl(rtl) {}
  ui::Offset centre;
  // One angle per child, in the children's order; painting stops at the shorter of the two lists.
  std::vector<double> angles;  // degrees, positive clockwise
  // `radius` is negative in right-to-left layouts, which puts the labels on the other side of the
  // centre.
  double radius, halfHeight;
  bool rtl;
  void paintChildren(ui::FlowPaintingContext& context) const override {
    for (int i = 0; i < context.childCount() && i < int(angles.size()); ++i) {
      // With a radius of -318 and a label 100 wide, the label spans -418 to -318 along its ray, so
      // its right end is the one next to the ring.
      const double w = rtl ? context.childSize(i).width : 0;
      // Applied from right to left: shift the label out along the ray and up by half its height,
      // turn it about the origin, then move the origin to the wheel's centre. In another order the
      // label would not turn about the centre.
      context.paintChild(i, ui::Transform2D::translation(centre) * ui::Transform2D::rotation(angles[size_t(i)] * M_PI / 180) *
                                ui::Transform2D::translation(radius - w, -halfHeight));
    }
  }
  bool shouldRepaint(const ui::FlowDelegate& old) const override {
    const auto* o = dynamic_cast<const LabelFlow*>(&old);
    return !o || !(o->centre == centre) || o->angles != angles || o->radius != radius || o->halfHeight != halfHeight || o->rtl != rtl;
  }
};

// `width`: the most a label may take, glyph and gap included: a longer name is drawn smaller, on
// its one line, so that it stands whole between the ring and the screen's edge at the centre.
ui::WidgetPtr wheelLabel(const Feature& f, const std::string& text, bool selected, double s, double width, std::function<void()> onTap) {
  // Begin and end are equal, so a label that first appears is drawn in its final colour at once;
  // when `selected` changes later, the builder runs from the colour it has to the new end in 300
  // ms.
  ui::WidgetPtr row = ui::TweenAnimationBuilder<double>(
      {.tween = ui::Tween<double>(selected ? 1.0 : 0.0, selected ? 1.0 : 0.0),
       .duration = core::Duration::milliseconds(300),
       .builder = [f, text, s, width](ui::BuildContext&, const double& lit, const ui::WidgetPtr&) -> ui::WidgetPtr {
         const auto colour = ui::Color::lerp(ui::Colors::white.withAlpha(0x5C), ui::Colors::white, lit);
         // The system's text scaling is left out because the row is fixed at 20 * s high and
         // LabelFlow centres it by half of that.
         ui::WidgetPtr name = ui::Text(text, {.style = ui::TextStyle{.color = colour, .fontSize = 20 * s, .fontWeight = ui::FontWeight::w600,
                                                                    .height = 1.0, .fontFamily = kOnboardingV9Font},
                                             .softWrap = false, .textScaler = ui::TextScaler::noScaling(), .maxLines = 1});
         // 30 * s is the glyph (20) plus the gap (10). The floor of 0 keeps the constraint valid
         // when the box is narrower than that.
         name = ui::ConstrainedBox({.constraints = ui::BoxConstraints{.maxWidth = std::max(0.0, width - 30 * s)},
                                    .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                                            .alignment = ui::AlignmentDirectional::centerStart(),
                                                            .child = name})});
         return ui::SizedBox({.height = 20 * s,
                              .child = ui::Row({.children = {ZandrelIconV9({.glyph = f.glyph, .size = 20 * s, .color = colour}), ui::SizedBox({.width = 10 * s}),
                                                             name},
                                               .mainAxisSize = ui::MainAxisSize::min})});
       }});
  // Screen readers get one button with the whole name in place of the glyph and text. The selected
  // label has no tap action, as it already stands at the marker.
  return ui::Semantics({.label = text, .button = true, .selected = selected, .onTap = selected ? nullptr : onTap, .container = true,
                        .excludeSemantics = true,
                        .child = ui::GestureDetector({.onTap = selected ? nullptr : onTap, .behavior = ui::HitTestBehavior::opaque, .child = row})});
}

}  // namespace

// The turn's angle after `t` seconds: a steady 5 degrees a second plus an opening sweep of 60 that
// eases out over 1.8 s. At 0 s it is 0, at 1.8 s -(9 + 60) = -69, at 10 s -(50 + 60) = -110.
// Negative angles carry the labels upward.
double Page::wheelDegrees(double t) {
  return -(5 * t + 60 * ui::Curves::easeOutCubic->transform(std::clamp(t / 1.8, 0.0, 1.0)));
}

// The slots within 70 degrees of the marker, each with its signed distance from it: 0 is at the
// marker, positive below.
std::vector<std::pair<int, double>> Page::visibleSlots(double angle) {
  std::vector<std::pair<int, double>> out;
  for (int i = 0; i < kSlotCount; ++i) {
    // Brings the angle into -180 up to, but not including, 180. fmod keeps the sign of its
    // argument, hence the added 360 and second fmod: slot 0 at -200 gives -20, then 340, then 160.
    // Without them it would give -200 and a slot could be missed near the marker.
    const double d = std::fmod(std::fmod(10.0 * i + angle + 180, 360) + 360, 360) - 180;
    if (std::abs(d) <= 70) out.emplace_back(i, d);
  }
  return out;
}

OnboardingMoreThanPrayerAppPageV9State::OnboardingMoreThanPrayerAppPageV9State()
    : angle_(std::make_unique<runtime::ValueNotifier<double>>(0.0)) {}
OnboardingMoreThanPrayerAppPageV9State::~OnboardingMoreThanPrayerAppPageV9State() = default;

// 200 ms plus 6 ms a degree, whichever way the wheel goes: 10 degrees take 260 ms, 70 take 620 ms.
int OnboardingMoreThanPrayerAppPageV9State::seekMs(double d) { return static_cast<int>(std::lround(6 * std::abs(d) + 200)); }

// Made on first request, as syncToStep() and build() both need it and must share the same
// controller.
ui::AnimationControllerPtr OnboardingMoreThanPrayerAppPageV9State::entrance() {
  if (!entrance_) entrance_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(2000)});
  return entrance_;
}

// Runs before the first build and again when the media query changes, so turning reduced motion on
// or off takes effect while the page is up. Without a media query, motion is allowed.
void OnboardingMoreThanPrayerAppPageV9State::didChangeDependencies() {
  reduceMotion_ = ui::MediaQuery::maybeOf(context()) && ui::MediaQuery::disableAnimationsOf(context());
  syncToStep();
}

void OnboardingMoreThanPrayerAppPageV9State::didUpdateWidget(const OnboardingMoreThanPrayerAppPageV9&) { syncToStep(); }

// The tickers go first, so that no tick can call show() and write to angle_ once it is disposed.
// The controllers are tested because they are made on demand and may never have existed.
void OnboardingMoreThanPrayerAppPageV9State::dispose() {
  turn_.reset();
  coast_.reset();
  if (seek_) seek_->dispose();
  if (entrance_) entrance_->dispose();
  angle_->dispose();
}

// Has to follow every change of turnTime_ or manual_, since angle_ is what the wheel draws from.
void OnboardingMoreThanPrayerAppPageV9State::show() {
  const double base = reduceMotion_ ? 0 : Page::wheelDegrees(turnTime_);
  const double a = base + manual_;
  angle_->setValue(a);
  // The number of the slot nearest the marker, counted on past a full turn. It changes halfway
  // between two slots: -34 gives 3 and -36 gives 4, the same point at which the highlight moves
  // on.
  const int detent = static_cast<int>(std::lround(a / -10));
  if (detent == lastDetent_) return;
  // Stored even while the wheel turns by itself and gives no haptic, so that a drag afterwards
  // clicks only for the slots it passes itself.
  lastDetent_ = detent;
  if (widget().isSettled && !turning()) ui::HapticFeedback::selectionClick();
}

void OnboardingMoreThanPrayerAppPageV9State::startTurn() {
  if (!turn_) turn_ = vsync().createTicker([this](core::Duration elapsed) {
    // `elapsed` counts from the ticker's last start, so the time before the pause is added: paused
    // at 4 s, the wheel is at 4.5 s half a second after it resumes. It goes on from where it stood
    // and doesn't repeat the opening sweep.
    turnTime_ = pausedTurnTime_ + double(elapsed.inMicroseconds()) / 1e6;
    show();
  });
  // The wheel turns for as long as the page shows: at rest for a picture once it turns.
  turn_->setCycle(core::Duration::milliseconds(1));
  if (!turn_->isActive()) turn_->start();
}

// Keeps the time reached for the next startTurn(). When the turn isn't running it does nothing, so
// the stored time isn't touched by a second call.
void OnboardingMoreThanPrayerAppPageV9State::pause() {
  if (!turning()) return;
  pausedTurnTime_ = turnTime_;
  turn_->stop();
}

// Brings the motion in line with the page's state. It is called on each update from the parent and
// after drags, coasting and seeks, so it must be harmless to repeat.
void OnboardingMoreThanPrayerAppPageV9State::syncToStep() {
  // With reduced motion the entrance jumps to its end and the turn's part of the angle is 0,
  // whether or not the page is settled. manual_ is kept, so a wheel the user has moved stays
  // there.
  if (reduceMotion_) {
    if (turn_) turn_->stop();
    turnTime_ = 0;
    entrance()->setValue(1);
    show();
    return;
  }
  if (widget().isSettled) {
    auto e = entrance();
    // An entrance that is running or finished is left alone, so it plays once and not again when
    // the user comes back to the page.
    if (!e->isAnimating() && e->status() != ui::AnimationStatus::completed) runtime::unawaited(e->forward(), "wheel entrance");
    if (!turning() && !dragging_ && !seeking()) startTurn();
  } else {
    // Only the turn stops here; an entrance under way runs on to its end.
    pause();
  }
}

// Pixels of arc at 318 units, where the labels begin, turned into degrees, so that a name follows
// the finger there. At scale 1 a pixel is about 0.18 degrees, and the 10 degrees to the next slot
// take about 55 pixels.
double OnboardingMoreThanPrayerAppPageV9State::degreesPerPixel() const { return (180 / M_PI) / (318 * scale()); }

// Everything else that moves the wheel is stopped, so that manual_ changes by the finger alone.
// dragging_ also keeps syncToStep() from restarting the turn if the parent updates during the
// drag.
void OnboardingMoreThanPrayerAppPageV9State::dragStart() {
  dragging_ = true;
  if (seek_) seek_->stop();
  stopCoast();
  pause();
}

void OnboardingMoreThanPrayerAppPageV9State::dragUpdate(double dy) {
  manual_ += dy * degreesPerPixel();
  show();
}

// `velocity` is in pixels a second, positive downward. From 6 degrees a second the wheel coasts,
// and onCoast() calls syncToStep() at the end; a slower release, a cancelled drag or reduced
// motion goes there directly.
void OnboardingMoreThanPrayerAppPageV9State::dragStop(double velocity) {
  // Cleared first, because syncToStep() doesn't start the turn while it is set.
  dragging_ = false;
  const double v = velocity * degreesPerPixel();
  if (!reduceMotion_ && std::abs(v) >= 6) {
    coastVelocity_ = std::clamp(v, -900.0, 900.0);
    // The ticker's time begins at zero again with each start; an old value here would make the
    // first step negative.
    lastCoastTick_ = core::Duration::zero();
    if (!coast_) coast_ = vsync().createTicker([this](core::Duration elapsed) { onCoast(elapsed); });
    coast_->start();
    return;
  }
  syncToStep();
}

// Slows the wheel by a factor of e^-2.4 a second, whatever the frame rate, and moves it by the
// mean of the speeds before and after the step. Released at 240 degrees a second, it travels about
// (240 - 6) / 2.4 = 97 degrees in some 1.5 s.
void OnboardingMoreThanPrayerAppPageV9State::onCoast(core::Duration elapsed) {
  const double dt = double((elapsed - lastCoastTick_).inMicroseconds()) / 1e6;
  lastCoastTick_ = elapsed;
  const double k = std::exp(-2.4 * dt);
  manual_ += (coastVelocity_ + coastVelocity_ * k) / 2 * dt;
  coastVelocity_ *= k;
  show();
  if (std::abs(coastVelocity_) < 6) {
    stopCoast();
    syncToStep();
  }
}

void OnboardingMoreThanPrayerAppPageV9State::stopCoast() {
  coastVelocity_ = 0;
  if (coasting()) coast_->stop();
}

// Brings the label `d` degrees from the marker to it. Since the turn is paused, moving manual_ by
// -d is enough: a label at -30 adds 30 to manual_, in 380 ms. Under 5 degrees the label is the
// selected one and nothing happens.
void OnboardingMoreThanPrayerAppPageV9State::select(double d) {
  if (d == 0 || std::abs(d) < 5) return;
  stopCoast();
  pause();
  if (reduceMotion_) {
    manual_ -= d;
    show();
    return;
  }
  // Set before the controller starts, as its listener works out manual_ from these two. A tap
  // during a seek therefore starts from where the wheel is at that moment.
  seekStart_ = manual_;
  seekDelta_ = -d;
  // Created once, so the listeners are added once; later taps change only the duration and run it
  // again from 0.
  if (!seek_) {
    seek_ = ui::AnimationController::create(vsync());
    seek_->addListener([this] {
      manual_ = seekStart_ + seekDelta_ * ui::Curves::easeOutCubic->transform(seek_->value());
      show();
    });
    seek_->addStatusListener([this](ui::AnimationStatus s) {
      if (s == ui::AnimationStatus::completed) syncToStep();
    });
  }
  seek_->duration = core::Duration::milliseconds(seekMs(d));
  runtime::unawaited(seek_->forward(0.0), "wheel seek");
}

ui::WidgetPtr OnboardingMoreThanPrayerAppPageV9State::build(ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  const auto e = entrance();
  const double s = scale();
  const bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
  const double sign = rtl ? -1 : 1;
  // Passed as a plain pointer: the state owns the notifier and releases it only in its own
  // destruction.
  auto* angle = angle_.get();
  ui::WidgetPtr wheel = ui::LayoutBuilder([this, angle, s, rtl, sign, &l10n](ui::BuildContext&, const ui::BoxConstraints& box) -> ui::WidgetPtr {
    const ui::Size size{box.maxWidth, box.maxHeight};
    return ui::ListenableBuilder({.listenable = ui::Listenable(*angle), .builder = [this, angle, size, s, rtl, sign, &l10n](ui::BuildContext&, const ui::WidgetPtr&) {
      const double a = angle->value();
      // The centre lies 190 units off the start edge, so only part of the ring shows: its marker
      // is at 300 - 190 = 110 and the labels begin at 318 - 190 = 128. Right-to-left layouts
      // mirror this from the right edge.
      const ui::Offset centre{rtl ? size.width + 190 * s : -190 * s, size.height / 2};
      // A label runs from the radius, 128 in from the start edge, to 24 short of the far edge.
      const double labelWidth = size.width - (318 - 190) * s - 24 * s;
      ui::WidgetList layers = {ui::Positioned::fill(ui::CustomPaint({.painter = std::make_shared<WheelPainter>(centre, sign * a, s, sign)}))};
      ui::WidgetList labels;
      std::vector<double> angles;
      for (const auto& [slot, d] : Page::visibleSlots(a)) {
        // The features repeat round the wheel, so slots kFeatureCount apart show the same one.
        const auto& f = features()[size_t(slot % Page::kFeatureCount)];
        // Below 5 degrees at most one label is lit, and none exactly halfway between two. The key
        // by slot keeps a label's colour animation with it when slots enter or leave the list and
        // its position there shifts.
        labels.push_back(ui::RepaintBoundary(wheelLabel(f, f.label(l10n), std::abs(d) < 5, s, labelWidth, [this, d = d] { select(d); }),
                                             ui::Key("wheel-slot-" + std::to_string(slot))));
        // Mirrored together with the negative radius, so a positive distance is below the marker
        // in both directions and a downward drag moves the names down in both.
        angles.push_back(sign * d);
      }
      layers.push_back(ui::Positioned::fill(ui::Flow(
          {.delegate = std::make_shared<LabelFlow>(centre, std::move(angles), sign * 318 * s, 10 * s, rtl), .children = std::move(labels)})));
      // Half the height at most, so that the upper and lower fades don't overlap in a low box.
      // They ignore touches, which reach the labels and the drag beneath.
      const double fade = std::min(90 * s, size.height / 2);
      auto edge = [&](bool top) {
        return ui::Positioned({.left = 0.0, .top = top ? std::optional<double>(0.0) : std::nullopt, .right = 0.0,
                               .bottom = top ? std::nullopt : std::optional<double>(0.0), .height = fade,
                               .child = ui::IgnorePointer({.child = ui::DecoratedBox({.decoration = {.gradient = ui::LinearGradient{
                                                                                          .begin = top ? ui::Alignment::topCenter() : ui::Alignment::bottomCenter(),
                                                                                          .end = top ? ui::Alignment::bottomCenter() : ui::Alignment::topCenter(),
                                                                                          .colors = {OnboardingV9Colors::navy, ZandrelColor::navy.withAlpha(0x00)}}}})})});
      };
      layers.push_back(edge(true));
      layers.push_back(edge(false));
      return ui::ClipRect({.child = ui::Stack({.children = std::move(layers), .fit = ui::StackFit::expand})});
    }});
  });
  // The gesture detector is handed in as the child, so the fade changes its opacity on each tick
  // without building the wheel again.
  ui::WidgetPtr area = ui::AnimatedBuilder({.listenable = ui::Listenable(e), .builder = [e](ui::BuildContext&, const ui::WidgetPtr& child) {
    return ui::Opacity({.opacity = entrancePhaseV9(*e, 100, 700, ui::Curves::ease), .child = child});
  }, .child = ui::GestureDetector({.onVerticalDragStart = [this](const ui::DragStartDetails&) { dragStart(); },
                                   .onVerticalDragUpdate = [this](const ui::DragUpdateDetails& d) { dragUpdate(d.primaryDelta.value_or(d.delta.dy)); },
                                   .onVerticalDragEnd = [this](const ui::DragEndDetails& d) { dragStop(d.primaryVelocity.value_or(d.velocity.pixelsPerSecond.dy)); },
                                   .onVerticalDragCancel = [this] { dragStop(0); },
                                   .behavior = ui::HitTestBehavior::opaque,
                                   .excludeFromSemantics = true,
                                   .child = wheel})});
  const double width = ui::MediaQuery::sizeOf(context).width;
  ui::WidgetPtr text = ui::Padding(
      {.padding = ui::EdgeInsets::only(moreThanSize(24), moreThanSize(20), moreThanSize(24), moreThanSize(32)),
       .child = ui::Column({.children = {OnboardingStatementV9({.words = statementWordsV9([&l10n](std::string_view h) { return l10n.onboardingMoreThanPrayerAppHeadline(h); },
                                                                                          l10n.onboardingMoreThanPrayerAppHighlight()),
                                                                .controller = e,
                                                                .size = 50,
                                                                .delayMs = 550,
                                                                .emphasisDelayMs = 1400,
                                                                .maxWidth = width - moreThanSize(48)}),
                                         ui::SizedBox({.height = moreThanSize(16)}),
                                         OnboardingRiseInV9(e, 1200, ui::Text(l10n.onboardingMoreThanPrayerAppBody(),
                                                                              {.style = onboardingSupportingStyleV9(), .textAlign = ui::TextAlign::start}))},
                            .mainAxisSize = ui::MainAxisSize::min,
                            .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  const auto next = widget().next;
  // The wheel takes at most 410 units and gives way first when the screen is low, while the text
  // keeps its own height. The button stands outside the expanded part and so stays at the bottom.
  return ui::Column({.children = {ui::Expanded({.child = ui::Column({.children = {ui::SizedBox({.height = moreThanSize(7)}),
                                                                                  ui::Flexible({.child = ui::ConstrainedBox({.constraints = ui::BoxConstraints{.maxHeight = moreThanSize(410)},
                                                                                                                             .child = area})}),
                                                                                  text},
                                                                     .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween})}),
                                  ui::Padding({.padding = ui::EdgeInsets::symmetric(moreThanSize(24), 0),
                                               .child = OnboardingButtonV9({.label = l10n.onboardingBismillah(), .onTap = [next] { if (next) next(); }})})},
                     .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
}

std::unique_ptr<ui::StateBase> Page::createState() const { return std::make_unique<OnboardingMoreThanPrayerAppPageV9State>(); }

}  // namespace tessarin
