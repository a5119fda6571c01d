#pragma once
// The v4 global users page (step "global_users_upsell"): the title, the body (left-aligned in
// every language) and the looping user counter over "Next". The counter runs only while the
// page is the current step: each activation restarts it from 0 once it has loaded, leaving
// freezes it where it is. Its outcome "completed" goes once, near the end of the first loop;
// reduced motion shows the last frame ("reduced_motion"). A page never made current records and
// reports nothing. The v5 option reports through the v5 event.

#include <functional>
#include <memory>

#include "tessarin/screens/onboarding_kit/pages/onboarding_salaam_page_v4.h"
#include "ui/animation/animation.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingGlobalUsersPageV4 : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<void()> onNext{};
    bool isActive = false;
    OnboardingPageFlow flow = OnboardingPageFlow::v4;
    ui::Key key{};
  };
  explicit OnboardingGlobalUsersPageV4(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  static constexpr const char* kCounterAsset = "assets/onboarding/zandrel-user-counter.json";
  static constexpr double kCompletedFrom = 0.98;
  // The counter's drawing fades out over the last third of a second of its loop, so the loop
  // closes: a picture of the page at rest is the first loop's end before that fade, every pin
  // down and the count at its top.
  static constexpr core::Duration kCounterFadeOut = core::Duration::milliseconds(400);
  std::unique_ptr<ui::StateBase> createState() const override;
};

class OnboardingGlobalUsersPageV4State : public ui::State<OnboardingGlobalUsersPageV4> {
 public:
  ~OnboardingGlobalUsersPageV4State() override;
  void initState() override;
  void didChangeDependencies() override;
  void didUpdateWidget(const OnboardingGlobalUsersPageV4& old) override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  double counter() const { return counter_->value(); }
  bool looping() const { return counter_->isAnimating(); }

 private:
  void handleLoaded(core::Duration duration);
  void handleCounterTick();
  void restartCounter();

  ui::AnimationControllerPtr counter_;
  ui::ListenerId tickListener_ = 0;
  bool reducedMotion_ = false;
  std::unique_ptr<OnboardingAnimationOutcomeTracker> outcome_;
};

}  // namespace tessarin
