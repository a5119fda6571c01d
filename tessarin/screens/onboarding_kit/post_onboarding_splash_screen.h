#pragma once
// What follows a completed onboarding: the navigation stack is replaced by the root route in
// reveal mode, whose `PostOnboardingRevealHost` builds the main tab scaffold behind a full-screen
// splash animation once the route's entry is over. The splash plays when the scaffold has been
// laid out (at most 2 s later), for the animation's length (at most 3,800 ms; a file that never
// loads plays as 3,800 ms of nothing), fades out over 450 ms (not with reduced motion) and
// reveals the scaffold. `waitForReveal` lets the scaffold's start-up sheets wait for that end.
// Loop-bound.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/duration.h"
#include "runtime/future.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/animation.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace ui {
class NavigatorState;
}

namespace tessarin {

class PostOnboardingSplashScreen : public ui::StatefulWidget {
 public:
  static constexpr ui::Color kNightBackground = ZandrelColor::sheetNavy;
  static constexpr ui::Color kDayBackground = ui::Colors::white;
  static constexpr const char* kRevealArgument = "postOnboardingReveal";
  static constexpr const char* kNightArgument = "isNightOverride";
  static constexpr core::Duration kPlaySignalLimit = core::Duration::seconds(2);
  static constexpr core::Duration kDurationLimit = core::Duration::milliseconds(3800);
  static constexpr core::Duration kFade = core::Duration::milliseconds(450);
  static constexpr double kAspect = 5.036036036036036;  // the animation's 559 : 111

  struct Args {
    std::optional<bool> isNight{};
    std::function<void()> onComplete{};
    std::optional<runtime::Future<void>> playSignal{};
    bool fadeOutOnComplete = false;
    ui::Key key{};
  };
  explicit PostOnboardingSplashScreen(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  // Replaces the whole stack with "/" and {"postOnboardingReveal": true}.
  static runtime::Future<std::any> navigateToSplash(ui::NavigatorState& navigator);
  // "assets/onboarding/post_onboarding_splash_premium_night.json" or "..._day.json".
  static std::string assetPathFor(bool isNight);
  // The animation's box on a screen `screenWidth` wide: min(72 %, 360) by width ÷ 559/111.
  static ui::Size boxSizeFor(double screenWidth);
};

class PostOnboardingSplashScreenState : public ui::State<PostOnboardingSplashScreen> {
 public:
  void initState() override;
  void didChangeDependencies() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  // The night choice, fixed at the first dependency change.
  std::optional<bool> isNight() const { return night_; }
  const ui::AnimationController& animation() const { return *controller_; }
  const ui::AnimationController& fade() const { return *fade_; }

 private:
  bool resolveNight(ui::BuildContext& context);
  runtime::Future<void> playAndNavigate();
  void onLoaded(core::Duration d);

  ui::AnimationControllerPtr controller_, fade_;
  ui::AnimationPtr<double> opacity_;
  std::optional<bool> night_;
  bool started_ = false;
  std::shared_ptr<runtime::Completer<core::Duration>> duration_;
};

class PostOnboardingRevealHost : public ui::StatefulWidget {
 public:
  static constexpr core::Duration kRevealWaitLimit = core::Duration::seconds(15);
  struct Args {
    ui::WidgetPtr child{};
    std::optional<bool> isNightOverride{};
    ui::Key key{};
  };
  explicit PostOnboardingRevealHost(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  // The reveal of the nearest host above `context` (found without depending on it), at most
  // 15 s; none above: done at once.
  static runtime::Future<void> waitForReveal(ui::BuildContext& context);
};

class PostOnboardingRevealHostState : public ui::State<PostOnboardingRevealHost> {
 public:
  void initState() override;
  void didChangeDependencies() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  bool childMountedYet() const { return mountChild_; }
  bool revealed() const { return revealed_; }
  runtime::Future<void> revealDone() const { return revealDone_->future(); }

 private:
  void scheduleChildMount();
  void revealComplete();

  std::shared_ptr<runtime::Completer<void>> childMounted_, revealDone_;
  bool mountChild_ = false, revealed_ = false, dependenciesSeen_ = false;
  ui::AnimationPtr<double> routeAnimation_;
  ui::ListenerId statusListener_ = 0;
};

}  // namespace tessarin
