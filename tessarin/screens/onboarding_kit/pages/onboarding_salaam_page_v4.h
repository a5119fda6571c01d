#pragma once
// The v4 flow's first page (step "salaam"): the prayer page's timelapse plays; from 88 % of it
// (or at once on a tap anywhere, the timelapse then finishing in 200 ms) the animation shrinks
// from 1.52 to 1.08 and rises into place over 680 ms while the greeting and "Bismillah" fade in
// over the last third. Reduced motion, a timelapse that does not load within 3 s and one that
// cannot load all show the final state at once. One outcome per page ("completed", "skipped",
// "reduced_motion" or "failsafe"). On staging a long press opens the experiments sheet (v4
// only; the v5 flow has none).

#include <functional>
#include <memory>

#include "core/duration.h"
#include "runtime/timer.h"
#include "tessarin/screens/onboarding_kit/onboarding_animation_outcome_tracker.h"
#include "ui/animation/animation.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingSalaamPageV4 : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<void()> onNext{};
    OnboardingPageFlow flow = OnboardingPageFlow::v4;
    ui::Key key{};
  };
  explicit OnboardingSalaamPageV4(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;

  static constexpr const char* kTimelapseAsset = "assets/onboarding/zandrel-prayer-page-timelapse.json";
  static constexpr const char* kStillAsset = "assets/onboarding/prayer_screen_example.webp";
  static constexpr core::Duration kReveal = core::Duration::milliseconds(680);
  static constexpr core::Duration kSkip = core::Duration::milliseconds(200);
  static constexpr core::Duration kFailsafe = core::Duration::seconds(3);
  static constexpr double kRevealFrom = 0.88;

  // The animation's unscaled height in an area h high on a page H high, and how far it stands
  // below the area's top so that it fits at its final scale.
  static double animationHeight(double pageHeight, double areaHeight);
  static double animationTop(double pageHeight, double areaHeight);
  // The least space between the greeting's last line and "Bismillah" in any language: the
  // page's side margin.
  static double buttonGap();

  // Tests: while held, a loaded timelapse is not reported to the page until released (a slow load).
  static void holdTimelapseLoadsForTesting(bool hold);
  static void releaseHeldTimelapseLoadsForTesting();

  std::unique_ptr<ui::StateBase> createState() const override;
};

class OnboardingSalaamPageV4State : public ui::State<OnboardingSalaamPageV4> {
 public:
  ~OnboardingSalaamPageV4State() override;
  void initState() override;
  void didChangeDependencies() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  void handleTimelapseLoaded(core::Duration duration);
  void handleSkipTap();

  bool revealStarted() const { return revealStarted_; }
  bool stillShown() const { return failed_; }
  double timelapse() const { return timelapse_->value(); }
  double reveal() const { return reveal_->value(); }
  double contentOpacity() const { return contentOpacity_->value(); }

 private:
  void handleTimelapseTick();
  void handleLoadFailed();
  void startReveal();
  void showFinalState();
  ui::WidgetPtr timelapseView();

  ui::AnimationControllerPtr timelapse_, reveal_;
  ui::AnimationPtr<double> contentOpacity_;
  ui::ListenerId tickListener_ = 0;
  runtime::Timer failsafe_;
  bool reducedMotion_ = false;
  bool revealStarted_ = false;
  bool failed_ = false;
  std::unique_ptr<OnboardingAnimationOutcomeTracker> outcome_;
};

}  // namespace tessarin
