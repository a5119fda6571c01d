/*
 * Plays the streak scene as a chain of steps, each started by the one before. Once the page is
 * settled, play() waits briefly and launch() sends motes from the bottom edge to the icon; each
 * arrival raises the fill by a fifteenth, and the fifteenth leads to onFull(), which times the
 * glow, the number board, the text and the button. A tap after the start, reduced motion or a
 * failed measurement goes to finish(), which sets the end state at once. The flags played_, full_
 * and finished_ keep a step from running twice.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_streak_page_v9.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_footer_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_text_entrances_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_tracker_parts_v9.h"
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

namespace tessarin {

namespace onboarding_v9 {

// Design times are played 1.5 times as fast and rounded to whole milliseconds: 450 becomes 300,
// and 715 becomes 477.
int streakPacedMs(int designMs) { return static_cast<int>(std::lround(designMs / 1.5)); }

// Gives the dropping digit's height or its stretch at progress t. Each table is a run of legs
// whose lengths add up to 715 design ms, and the three must keep that sum to stay in step. The
// digit lands at 210, where both scales leave 1, and again at 455 and 605, each time with a
// smaller squash. The height is a fraction of the drop: -1 is the top and 0 the resting place.
double boardTrack(BoardTrack track, double t) {
  struct Segment {
    double from, to, length;
    bool eased;
  };
  static const std::vector<Segment> y{{-1, -0.4, 130, false}, {-0.4, 0, 80, false}, {0, 0, 45, false},
                                      {0, -0.03, 100, true},  {-0.03, 0, 100, true}, {0, -0.013, 75, true},
                                      {-0.013, 0, 75, true},  {0, -0.004, 55, true}, {-0.004, 0, 55, true}};
  static const std::vector<Segment> sy{{1, 1, 210, false},     {1, 0.9, 40, false},   {0.9, 1.01, 105, false},
                                       {1.01, 1, 100, false},  {1, 0.955, 30, false}, {0.955, 1, 120, false},
                                       {1, 0.985, 25, false},  {0.985, 1, 85, false}};
  static const std::vector<Segment> sx{{1, 1, 210, false},     {1, 1.07, 40, false},   {1.07, 0.995, 105, false},
                                       {0.995, 1, 100, false}, {1, 1.03, 30, false},   {1.03, 1, 120, false},
                                       {1, 1.012, 25, false},  {1.012, 1, 85, false}};
  const auto& segments = track == BoardTrack::y ? y : track == BoardTrack::sy ? sy : sx;
  // Example for sy at 230 design ms: the first leg takes 210, the remaining 20 is half of the 40
  // ms leg from 1 to 0.9, so the result is 0.95, while sx gives 1.035.
  double at = std::clamp(t, 0.0, 1.0) * 715;
  for (const auto& s : segments) {
    if (at <= s.length) {
      double f = s.length > 0 ? at / s.length : 1;
      if (s.eased) f = ui::Curves::easeInOut->transform(f);
      return s.from + (s.to - s.from) * f;
    }
    at -= s.length;
  }
  // Reached only if rounding leaves a tiny rest after the last leg; the end value is then the
  // right answer.
  return segments.back().to;
}

}  // namespace onboarding_v9

using namespace onboarding_v9;

namespace {

double streakSize(double v) { return onboardingV9Size(v); }
core::Duration paced(int designMs) { return core::Duration::milliseconds(streakPacedMs(designMs)); }

// The first check keeps disableAnimationsOf() from being asked where there is no media query;
// motion then counts as allowed.
bool streakReducedMotion(ui::BuildContext& context) {
  return ui::MediaQuery::maybeOf(context) && ui::MediaQuery::disableAnimationsOf(context);
}

// The mat's glow: a shape 0.73 h wide and h high, top corners 0.09 h, the bottom rounded by half
// its width, drawn three times blurred.
class MatGlowPainter final : public ui::CustomPainter {
 public:
  MatGlowPainter(double intensity, double spread) : intensity(intensity), spread(spread) {}
  double intensity, spread;
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    // Before the settle animation starts the intensity is 0, so nothing is drawn and the blurs
    // cost nothing.
    if (intensity <= 0) return;
    const double h = size.height, cx = size.width / 2, cy = size.height / 2;
    const auto r = ui::Rect::fromLTRB(cx - 0.365 * h, cy - 0.5 * h, cx + 0.365 * h, cy + 0.5 * h);
    const auto top = ui::Radius::circular(0.09 * h), bottom = ui::Radius::circular(r.width() / 2);
    const auto shape = ui::RRect::fromRectAndCorners(r, ui::BorderRadius::only(top, top, bottom, bottom));
    // From a wide faint halo to a tight brighter edge. The blur grows with the height and with the
    // spread: for a height of 200 and a spread of 1 the sigmas are 48, 18 and 6.
    for (auto [opacity, sigma] : {std::pair{0.5, 0.24}, std::pair{0.55, 0.09}, std::pair{0.6, 0.03}}) {
      ui::Paint p = ui::Paint::fill(ui::Colors::white.withOpacity(std::clamp(opacity * intensity, 0.0, 1.0)));
      p.maskBlurSigma = sigma * h * spread;
      canvas.drawRRect(shape, p);
    }
  }
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    auto* o = dynamic_cast<const MatGlowPainter*>(&old);
    return !o || o->intensity != intensity || o->spread != spread;
  }
};

// The board: "0" in white at 35 % that slides away when the value turns 1, and the 1 dropping
// onto its place with a squash and two small rebounds.
class NumberBoard : public ui::StatefulWidget {
 public:
  NumberBoard(int value, bool animate, bool finished) : value(value), animate(animate), finished(finished) {}
  int value;
  bool animate, finished;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class NumberBoardState final : public ui::State<NumberBoard> {
 public:
  void initState() override {
    // A board created with the value 1 shows the digit at rest; only a later change to 1 plays the
    // drop.
    drop_ = ui::AnimationController::create(vsync(), {.duration = paced(715), .value = widget().value == 1 ? 1.0 : 0.0});
  }
  // Three changes matter. Turning 1 drops the digit, or places it at once if motion is off or the
  // page is finished. Finishing while the value is already 1 cuts a running drop short. Leaving 1
  // puts the digit back above the board.
  void didUpdateWidget(const NumberBoard& old) override {
    const auto& w = widget();
    if (w.value == 1 && old.value != 1) {
      if (w.animate && !w.finished) runtime::unawaited(drop_->forward(0.0), "streak board");
      else drop_->setValue(1);
    } else if (w.finished && !old.finished) {
      drop_->setValue(1);
    } else if (w.value != 1 && old.value == 1) {
      drop_->setValue(0);
    }
  }
  void dispose() override { drop_->dispose(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    const auto& w = widget();
    const double size = streakSize(56);
    const ui::TextStyle style{.color = ui::Colors::white,
                              .fontSize = size,
                              .fontWeight = ui::FontWeight::w600,
                              .height = 1.0,
                              .fontFamily = kOnboardingV9Font,
                              .fontFeatures = "tnum 1"};
    auto dim = style;
    dim.color = ui::Colors::white.withOpacity(0.35);
    const bool one = w.value == 1;
    // The 0 leaves through implicit animations, which have no controller to jump, so a finished or
    // reduced board gives them a zero duration instead.
    const bool instant = !w.animate || w.finished;
    ui::WidgetPtr zero = ui::AnimatedSlide(
        {.offset = ui::Offset(0, one ? 1.7 : 0),
         .duration = instant ? core::Duration::zero() : paced(300),
         .curve = ui::Curves::easeIn,
         .child = ui::AnimatedOpacity({.opacity = one ? 0.0 : 1.0,
                                       .duration = instant ? core::Duration::zero() : paced(500),
                                       .curve = ui::Curves::easeIn,
                                       .child = ui::Text("0", {.style = dim})})});
    auto drop = drop_;
    ui::WidgetPtr digit = ui::AnimatedBuilder(
        {.listenable = ui::Listenable(drop_),
         .builder = [drop, size](ui::BuildContext&, const ui::WidgetPtr& c) -> ui::WidgetPtr {
           const double t = drop->value();
           // At t = 0 the digit is 1.7 font sizes above its place, outside the clip of 1.1 font
           // sizes, so it can stay in the tree unseen until it drops. For a size of 56 that is
           // 95.2 up in a board 61.6 high.
           const double y = boardTrack(BoardTrack::y, t) * 1.7 * size;
           return ui::Transform::translate(
               ui::Offset(0, y),
               ui::Transform({.transform = ui::Transform2D::scaling(boardTrack(BoardTrack::sx, t), boardTrack(BoardTrack::sy, t)),
                              .alignment = ui::Alignment::bottomCenter(),
                              .child = c}));
         },
         .child = ui::Text("1", {.style = style})});
    // The clip hides the waiting 1 above the board as well as the 0 sliding out below it.
    return ui::ClipRect({.child = ui::SizedBox({.height = 1.1 * size,
                                                .child = ui::Stack({.children = {zero, digit}, .alignment = ui::Alignment::center()})})});
  }

 private:
  ui::AnimationControllerPtr drop_;
};

std::unique_ptr<ui::StateBase> NumberBoard::createState() const { return std::make_unique<NumberBoardState>(); }

class StreakPageState final : public ui::State<OnboardingStreakPageV9>, public StreakProbed {
 public:
  void initState() override {
    auto make = [this](std::optional<core::Duration> d) { return ui::AnimationController::create(vsync(), {.duration = d}); };
    fill_ = make(paced(260));
    settle_ = make(paced(1100));
    reveal_ = make(paced(700));
    entrance_ = make(core::Duration::milliseconds(1100));
    cta_ = make(paced(450));
    breathe_ = make(core::Duration::milliseconds(1800));
    // Breathing waits for the settle to complete, so the glow carries on from its resting level
    // without a jump.
    settleListener_ = settle_->addStatusListener([this](ui::AnimationStatus s) {
      if (s == ui::AnimationStatus::completed) startBreathing();
    });
  }
  // The vibration setting is read once and stays on if there is no manager. play() may be called
  // again on each change, as it returns once the scene has started.
  void didChangeDependencies() override {
    if (!hapticsRead_) {
      hapticsRead_ = true;
      if (auto* m = ui::maybeRead<PrayerTimeManager>(context())) hapticsOn_ = m->vibrateEnabled();
    }
    play();
  }
  // The page can be built before it is settled, so the change of that flag is a second way into
  // play().
  void didUpdateWidget(const OnboardingStreakPageV9& old) override {
    if (old.isSettled != widget().isSettled) play();
  }
  void dispose() override {
    timers_.clear();
    settle_->removeStatusListener(settleListener_);
    for (auto& c : {fill_, settle_, reveal_, entrance_, cta_, breathe_}) c->dispose();
  }

  StreakProbe probe() const override {
    return {arrived_, shownNumber_, played_, launched_, full_, finished_, fill_->value(), cta_->value()};
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const bool reduced = streakReducedMotion(context);
    const double width = ui::MediaQuery::sizeOf(context).width;
    // The text is in the tree from the start but takes no height until reveal_ opens its clip. As
    // the space grows, the icon between the two spacers glides down instead of jumping.
    auto reveal = reveal_;
    ui::WidgetPtr text = ui::Column(
        {.children = {ui::SizedBox({.height = streakSize(8)}),
                      OnboardingStatementV9({.words = statementWordsV9([&l10n](std::string_view h) { return l10n.onboardingV9StreakHeadline(h); },
                                                                       l10n.onboardingV9StreakHighlight()),
                                             .controller = entrance_,
                                             .size = 46,
                                             .delayMs = 0,
                                             .emphasisDelayMs = 500,
                                             .maxWidth = width - 48}),
                      ui::SizedBox({.height = streakSize(14)}),
                      OnboardingRiseInV9(entrance_, 350,
                                         ui::Text(l10n.onboardingV9StreakBody(), {.style = onboardingSupportingStyleV9(), .textAlign = ui::TextAlign::start})),
                      ui::SizedBox({.height = streakSize(24)})},
         .mainAxisSize = ui::MainAxisSize::min,
         .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
    text = ui::AnimatedBuilder({.listenable = ui::Listenable(reveal_),
                                .builder = [reveal](ui::BuildContext&, const ui::WidgetPtr& c) -> ui::WidgetPtr {
                                  const double space = ui::Curves::easeInOutCubic->transform(reveal->value());
                                  return ui::ClipRect({.child = ui::Align({.alignment = ui::Alignment::topCenter(), .heightFactor = space, .child = c})});
                                },
                                .child = text});
    // The button always holds its space, so its fade does not move the page. Until it is fully
    // opaque it ignores touches, and a tap there reaches the page detector and finishes the scene.
    auto cta = cta_;
    const auto next = widget().next;
    ui::WidgetPtr button = ui::AnimatedBuilder(
        {.listenable = ui::Listenable(cta_),
         .builder = [cta](ui::BuildContext&, const ui::WidgetPtr& c) -> ui::WidgetPtr {
           const double v = ui::Curves::easeOut->transform(cta->value());
           return ui::ExcludeSemantics({.excluding = v == 0,
                                        .child = ui::IgnorePointer({.ignoring = v < 1, .child = ui::Opacity({.opacity = v, .child = c})})});
         },
         .child = OnboardingButtonV9({.label = l10n.onboardingNext(), .onTap = next})});
    ui::WidgetList stack{ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(streakSize(24), 0),
         .child = ui::Column({.children = {ui::Expanded({.child = OnboardingFillOrScrollV9({.children = {text, ui::Spacer(), hero(reduced), ui::Spacer(),
                                                                                                          ui::SizedBox({.height = streakSize(32)})},
                                                                                           .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
                                                                                           .clipBehavior = ui::Clip::none})}),
                                           button},
                              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})};
    // The motes exist only between launch() and the full icon or finish(). They lie in the same
    // stack that carries pageKey_, so origin_ and target_ must be in that stack's coordinates.
    if (launched_)
      stack.push_back(ui::Positioned::fill(OnboardingStreakMotesV9(origin_, target_, [this] { onArrive(); }, [] {}, paced(220), paced(1100))));
    // Before the scene has started a tap does nothing; afterwards it skips to the end.
    return ui::GestureDetector({.onTap = [this] {
                                  if (played_) finish();
                                },
                                .behavior = ui::HitTestBehavior::opaque,
                                .excludeFromSemantics = true,
                                .child = ui::Stack({.children = std::move(stack), .key = pageKey_})});
  }

 private:
  ui::WidgetPtr hero(bool reduced) {
    const double h = streakSize(240), w = streakSize(240 * 26.0 / 30.0);
    auto icon = [w, h](ui::Color c) {
      return ui::Image::asset(StreakBadge::kIconAsset, {.width = w, .height = h, .color = c, .excludeFromSemantics = true});
    };
    auto settle = settle_, breathe = breathe_;
    // The wave is only for an icon still filling; a full icon and reduced motion get a still
    // surface.
    const bool wave = !reduced && !full_;
    ui::WidgetPtr fill = ui::AnimatedBuilder(
        {.listenable = ui::Listenable(fill_),
         .builder = [fillC = fill_, wave, icon](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
           return OnboardingStreakWaveFillV9(fillC->value(), wave, icon(ui::Colors::white.withOpacity(0.15)), icon(ui::Colors::white), 9);
         }});
    ui::WidgetPtr area = ui::AnimatedBuilder(
        {.listenable = ui::Listenable::merge({settle_, breathe_}),
         .builder = [settle, breathe, w, h](ui::BuildContext&, const ui::WidgetPtr& c) -> ui::WidgetPtr {
           const double s = settle->value();
           // The icon swells to 1.06 in the first quarter of the settle and returns to 1 in the
           // rest. Both branches give 1.06 at 0.25, so the change of curve does not show.
           const double pulse = s < 0.25 ? 1 + 0.06 * ui::Curves::easeOut->transform(s / 0.25)
                                         : 1.06 - 0.06 * ui::Curves::easeInOutBack->transform((s - 0.25) / 0.75);
           // The glow rises to 1 by 0.3 of the settle and falls to 0.35, where it stays. Breathing
           // then moves the intensity between 0.35 and 0.9 and the spread between 1 and 1.6.
           const double glow = s == 0 ? 0 : s < 0.3 ? ui::Curves::easeOut->transform(s / 0.3) : 1 - 0.65 * ui::Curves::easeInOut->transform((s - 0.3) / 0.7);
           const double breath = ui::Curves::easeInOutSine->transform(breathe->value());
           return ui::Transform::scale(
               pulse, ui::SizedBox({.width = w, .height = h,
                                    .child = ui::Stack({.children = {ui::Positioned::fill(ui::CustomPaint(
                                                                         {.painter = std::make_shared<MatGlowPainter>(glow + 0.55 * breath, 1 + 0.6 * breath)})),
                                                                     ui::Center({.child = c})},
                                                        .clipBehavior = ui::Clip::none})}));
         },
         .child = fill});
    // heroKey_ marks the icon alone, without the board under it, because launch() aims at the
    // icon's lower edge.
    return ui::Column({.children = {ui::ExcludeSemantics({.child = ui::KeyedSubtree(area, heroKey_)}), ui::SizedBox({.height = streakSize(18)}),
                                    NumberBoard(shownNumber_, !reduced, finished_)},
                       .mainAxisSize = ui::MainAxisSize::min});
  }

  // Takes design time and paces it. The check when the timer fires drops steps that are due after
  // the page is gone or has been finished.
  void after(int designMs, std::function<void()> action) {
    timers_.push_back(runtime::Timer::run(paced(designMs), [this, action = std::move(action)] {
      if (mounted() && !finished_) action();
    }));
  }

  // Silent while the page is not settled, so a scene still running after the user has moved on
  // does not vibrate.
  void haptic(ui::HapticFeedbackType kind) {
    if (hapticsOn_ && widget().isSettled) ui::HapticFeedback::perform(kind);
  }

  // played_ is set before anything else happens, so repeated calls cannot queue a second launch.
  // The motes leave after 450 design ms, 300 in real time.
  void play() {
    if (!widget().isSettled || played_) return;
    played_ = true;
    if (streakReducedMotion(context())) finish();
    else after(450, [this] { launch(); });
  }

  // Needs a finished layout to measure; if either box is missing or has no size, the scene goes
  // straight to its end and the button still appears.
  void launch() {
    auto* page = pageKey_.currentContext() ? pageKey_.currentContext()->findRenderObject() : nullptr;
    auto* hero = heroKey_.currentContext() ? heroKey_.currentContext()->findRenderObject() : nullptr;
    if (!page || !hero || !page->hasSize() || !hero->hasSize()) {
      finish();
      return;
    }
    const auto heroSize = hero->size();
    // The icon's bottom centre goes through global coordinates into the page's. If it lies at y
    // 420 in a page 760 high, the target is y 428 and the motes start at y 760, straight below.
    const auto bottom = page->globalToLocal(hero->localToGlobal({heroSize.width / 2, heroSize.height}));
    target_ = ui::Offset(bottom.dx, bottom.dy + 8);
    origin_ = ui::Offset(target_.dx, page->size().height);
    setState([&] { launched_ = true; });
  }

  // Arrivals 1 to 5 tap lightly, 6 to 10 medium and 11 to 14 heavily. The fifteenth is left out
  // here because onFull() gives its own heavy tap once the fill is complete.
  void onArrive() {
    if (finished_) return;
    ++arrived_;
    if (arrived_ < 15)
      haptic(arrived_ <= 5 ? ui::HapticFeedbackType::lightImpact
                           : arrived_ <= 10 ? ui::HapticFeedbackType::mediumImpact : ui::HapticFeedbackType::heavyImpact);
    runtime::unawaited(fillTo(arrived_), "streak fill");
  }

  // Each arrival aims at its own level, the sixth for example at 6 / 15 = 0.4, and takes over from
  // the fill still under way. Only the last one, once it has really reached 1, goes on to
  // onFull().
  runtime::Future<void> fillTo(int count) {
    auto alive = lifetime();
    co_await fill_->animateTo(count / 15.0, paced(260), ui::Curves::easeOut);
    // The state may be destroyed during the await, so the lifetime token is tested first;
    // mounted() reads the object and must not be called once the token has expired.
    if (alive.expired() || !mounted()) co_return;
    if (count == 15 && fill_->value() >= 1) onFull();
  }

  // All delays count from this moment in design ms. The board turns 1 at 1150, and the three taps
  // at +210, +455 and +605 match the landings in boardTrack(), so a change to those tables must be
  // repeated here. The drop ends at 1150 + 715 = 1865, just before the text opens at 1900; the
  // button follows at 2700.
  void onFull() {
    if (full_ || finished_) return;
    haptic(ui::HapticFeedbackType::heavyImpact);
    setState([&] {
      full_ = true;
      launched_ = false;
    });
    runtime::unawaited(settle_->forward(0.0), "streak settle");
    after(350, [this] { setState([&] { shownNumber_ = 0; }); });
    after(1150, [this] { setState([&] { shownNumber_ = 1; }); });
    after(1150 + 210, [this] { haptic(ui::HapticFeedbackType::heavyImpact); });
    after(1150 + 455, [this] { haptic(ui::HapticFeedbackType::mediumImpact); });
    after(1150 + 605, [this] { haptic(ui::HapticFeedbackType::lightImpact); });
    after(1900, [this] {
      runtime::unawaited(reveal_->forward(), "streak reveal");
      runtime::unawaited(entrance_->animateTo(1, paced(1100)), "streak entrance");
    });
    after(2700, [this] { runtime::unawaited(cta_->forward(), "streak button"); });
  }

  // Does nothing after an earlier finish or once the button has fully appeared, so a tap on the
  // completed page gives no further vibration. Otherwise it drops the waiting steps, puts the
  // controllers at their ends and sets the flags to match.
  void finish() {
    if (finished_ || cta_->status() == ui::AnimationStatus::completed) return;
    timers_.clear();
    for (auto& c : {fill_, settle_, reveal_, entrance_, cta_}) c->setValue(1);
    setState([&] {
      // Setting full_ as well stops a fill that completes later from running onFull() on a
      // finished page.
      finished_ = full_ = true;
      launched_ = false;
      shownNumber_ = 1;
    });
    haptic(ui::HapticFeedbackType::heavyImpact);
    startBreathing();
  }

  // Called when the settle completes and again by finish(); the isAnimating() check keeps a second
  // call from restarting the loop. It runs up and back, 1.8 s each way.
  void startBreathing() {
    if (!mounted() || streakReducedMotion(context()) || breathe_->isAnimating()) return;
    runtime::unawaited(breathe_->repeat(0.0, 1.0, true), "streak breathing");
  }

  ui::AnimationControllerPtr fill_, settle_, reveal_, entrance_, cta_, breathe_;
  ui::ListenerId settleListener_ = 0;
  ui::GlobalKey<> pageKey_, heroKey_;
  std::vector<runtime::Timer> timers_;
  bool hapticsOn_ = true, hapticsRead_ = false;
  bool played_ = false, finished_ = false, full_ = false, launched_ = false;
  // arrived_ counts motes up to 15. shownNumber_ is -1 until the board's turn; the board draws any
  // value other than 1 as the dim 0, so the step to 0 shows in probe() and not on screen.
  int arrived_ = 0, shownNumber_ = -1;
  // Set by launch() just before launched_, and not meaningful earlier.
  ui::Offset origin_, target_;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingStreakPageV9::createState() const { return std::make_unique<StreakPageState>(); }

}  // namespace tessarin
