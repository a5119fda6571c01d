#pragma once
// The screen of "/onboarding_loading", where a user who has not finished onboarding starts: a
// brand badge plays once while the app decides which onboarding the user gets, then the screen
// replaces itself with that onboarding's route. On the way it waits for the foreground, reloads
// the preference store (an onboarded user leaves for "/" and nothing is decided) and switches
// analytics on, unless the user opted out before (a stored false stays).
//
// The background is navy; it turns to the v9 flow's navy over 200 ms as soon as the decision is
// "/onboarding_v9". The badge's wait for its file is at most 2,600 ms (a file that never loads
// plays as 2,600 ms of nothing). The screen leaves once both the badge and the decision are done.
//
// Loop-bound.

#include <functional>
#include <memory>
#include <string>

#include "core/duration.h"
#include "runtime/future.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/animation.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// The production decision: OnboardingVersionDecider::decide, then OnboardingV9Rollout::routeFor
// with every default.
runtime::Future<std::string> decideOnboardingRoute();

class OnboardingLoadingScreen : public ui::StatefulWidget {
 public:
  static constexpr ui::Color kBackground = ZandrelColor::sheetNavy;
  static constexpr ui::Color kV9Background = ZandrelColor::navy;
  static constexpr const char* kBadgeAsset = "assets/onboarding/app_of_the_day_reveal_together.json";
  static constexpr double kBadgeWidth = 132, kBadgeHeight = 74;  // design units
  static constexpr core::Duration kBadgeWaitLimit = core::Duration::milliseconds(2600);
  static constexpr core::Duration kBackgroundFade = core::Duration::milliseconds(200);

  struct Args {
    // The route to open; none: decideOnboardingRoute.
    std::function<runtime::Future<std::string>()> decide{};
    ui::Key key{};
  };
  explicit OnboardingLoadingScreen(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  OnboardingLoadingScreen();
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class OnboardingLoadingScreenState : public ui::State<OnboardingLoadingScreen> {
 public:
  void initState() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  ui::Color background() const { return background_; }
  // The duration the badge was played with, once it started.
  const std::optional<core::Duration>& badgeDuration() const { return badgeDuration_; }
  const ui::AnimationController& badge() const { return *badge_; }

 private:
  runtime::Future<void> decideAndNavigate();
  runtime::Future<void> playBadgeOnce();
  void onBadgeLoaded(core::Duration duration);
  bool gone() const;

  ui::AnimationControllerPtr badge_;
  std::shared_ptr<runtime::Completer<core::Duration>> badgeLoaded_;
  std::optional<core::Duration> badgeDuration_;
  ui::Color background_ = OnboardingLoadingScreen::kBackground;
};

}  // namespace tessarin
