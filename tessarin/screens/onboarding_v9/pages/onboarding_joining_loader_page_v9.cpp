/*
 * Runs a timed wait that ends in exactly one direction under normal play: forward when the
 * animation completes, or back on a swipe. Dependency changes and widget updates both try to start
 * it, and a flag lets the first settled one through. With reduced motion the picture jumps to its
 * end and a timer of the same length takes over the move. Both ways forward check the flag that a
 * swipe back sets, so a swipe cancels whichever is pending.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_joining_loader_page_v9.h"

#include <optional>

#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/day/onboarding_prayer_day_v9.h"
#include "tessarin/utils/dimensions.h"
#include "ui/animation/animation.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

double loaderSize(double v) { return onboardingV9Size(v); }

class JoiningLoaderState final : public ui::State<OnboardingJoiningLoaderPageV9> {
 public:
  void didChangeDependencies() override {
    auto* media = ui::MediaQuery::maybeOf(context());
    // Must be known before startIfReady, which picks between the animation and the timer by it.
    reduced_ = media && media->disableAnimations;
    startIfReady();
  }
  void didUpdateWidget(const OnboardingJoiningLoaderPageV9&) override { startIfReady(); }
  void dispose() override {
    if (progress_) {
      // The listener captures `this`, so it is taken off before the controller goes.
      if (statusListener_) progress_->removeStatusListener(*statusListener_);
      progress_->dispose();
    }
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    // Turns movement towards the reading end into a positive number in both directions of text: in
    // a right-to-left layout a drag of −61 px counts as +61 and passes the 60 px limit.
    const double d = ui::Directionality::of(context) == ui::TextDirection::rtl ? -1 : 1;
    const auto title = ui::TextStyle{.color = ui::Colors::white, .fontSize = Dimensions::fontSize26(),
                                     .fontWeight = ui::FontWeight::w600, .height = 1.2, .fontFamily = kOnboardingV9Font};
    const auto sub = ui::TextStyle{.color = ui::Colors::white.withOpacity(0.7), .fontSize = Dimensions::dynamicSizeOf(852 / 53.25),
                                   .fontWeight = ui::FontWeight::w500, .height = 1.4, .fontFamily = kOnboardingV9Font};
    // The empty 52 at the bottom is part of the centred column, so the visible content sits 26
    // above the middle. The animation's height follows from its 280 to 180 shape: 196 wide gives
    // 126.
    auto column = ui::Column(
        {.children = {ui::ExcludeSemantics({.child = ui::raster::VectorAnimationView({.asset = OnboardingJoiningLoaderPageV9::kAnimationAsset,
                                                                                       .progress = progress(),
                                                                                       .width = loaderSize(196),
                                                                                       .height = loaderSize(196 * 180.0 / 280)})}),
                      ui::SizedBox({.height = loaderSize(40)}),
                      ui::Semantics({.header = true,
                                     .liveRegion = true,
                                     .child = ui::Text(l10n.onboardingCalculatingPrayerTimes(),
                                                       {.style = title, .textAlign = ui::TextAlign::center})}),
                      ui::SizedBox({.height = loaderSize(12)}),
                      ui::Text(l10n.onboardingJoinTwoMillionMuslims(), {.style = sub, .textAlign = ui::TextAlign::center}),
                      ui::SizedBox({.height = loaderSize(52)})},
         .mainAxisAlignment = ui::MainAxisAlignment::center,
         .crossAxisAlignment = ui::CrossAxisAlignment::center});
    return ui::GestureDetector(
        {.onHorizontalDragStart = [this](const ui::DragStartDetails&) { drag_ = 0; },
         .onHorizontalDragUpdate =
             [this, d](const ui::DragUpdateDetails& e) {
               // Movement the other way is subtracted: +50, −20 and +35 add up to 65 and go back,
               // though no single step reached 60.
               drag_ += e.delta.dx * d;
               if (drag_ > OnboardingJoiningLoaderPageV9::kSwipeDistance) swipeBack();
             },
         .onHorizontalDragEnd =
             [this, d](const ui::DragEndDetails& e) {
               // Catches a short, quick flick that stayed under the distance. After a long swipe
               // this may come as a second call, which swipeBack ignores.
               if (e.primaryVelocity.value_or(0) * d > OnboardingJoiningLoaderPageV9::kSwipeVelocity) swipeBack();
             },
         .behavior = ui::HitTestBehavior::translucent,
         // Counted from the touch: a drag of 61 px is 61 px, slop included.
         .dragStartBehavior = ui::DragStartBehavior::down,
         .child = ui::Padding({.padding = ui::EdgeInsets::symmetric(loaderSize(32), 0), .child = ui::Center({.child = column})})});
  }

  // Reads the value without calling progress(), so that probing does not create the controller.
  JoiningLoaderProbe probe() const { return {progress_ ? progress_->value() : 0, started_, left_}; }

 private:
  std::shared_ptr<ui::AnimationController> progress() {
    if (!progress_) {
      // The upper bound is kEnd, so the run completes at 0.85 and uses the whole of kRun to get
      // there.
      progress_ = ui::AnimationController::create(
          vsync(), {.duration = OnboardingJoiningLoaderPageV9::kRun, .upperBound = OnboardingJoiningLoaderPageV9::kEnd});
      statusListener_ = progress_->addStatusListener([this](ui::AnimationStatus s) {
        // With reduced motion the value is set straight to kEnd; the test of reduced_ keeps that
        // jump from ending the wait at once, as the timer makes the move then.
        if (s == ui::AnimationStatus::completed && mounted() && !left_ && !reduced_) widget().next();
      });
    }
    return progress_;
  }

  void startIfReady() {
    if (started_ || !widget().isSettled) return;
    // Set before the work below, so that later updates neither prepare the day again nor start a
    // second run or timer.
    started_ = true;
    // Without a manager the preparation is skipped, and the wait runs and moves on all the same.
    if (auto* manager = ui::maybeRead<PrayerTimeManager>(context())) {
      OnboardingPrayerDayV9::prepare(OnboardingServices::of(context()).prefs(), *manager);
    }
    if (reduced_) {
      progress()->setValue(OnboardingJoiningLoaderPageV9::kEnd);
      // Not cancelled on disposal: the callback checks the page is still shown.
      runtime::Timer::run(OnboardingJoiningLoaderPageV9::kRun, [alive = lifetime(), this] {
        // The lifetime token comes first because the timer may fire after the state is destroyed,
        // when left_ could no longer be read.
        if (!alive.expired() && mounted() && !left_) widget().next();
      }).detach();
    } else {
      runtime::unawaited(progress()->forward(), "joining loader");
    }
  }

  void swipeBack() {
    if (left_) return;
    // Set before stopping and calling back, so that a further drag update, the drag's end or the
    // pending timer finds the page already left.
    left_ = true;
    if (progress_) progress_->stop();
    widget().back();
  }

  std::shared_ptr<ui::AnimationController> progress_;
  std::optional<ui::ListenerId> statusListener_;
  bool started_ = false, reduced_ = false, left_ = false;
  double drag_ = 0;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingJoiningLoaderPageV9::createState() const {
  return std::make_unique<JoiningLoaderState>();
}

// The cast is unchecked: the state passed in must be one made by this page's createState.
JoiningLoaderProbe probeJoiningLoader(ui::StateBase& state) { return static_cast<JoiningLoaderState&>(state).probe(); }

}  // namespace tessarin
