#pragma once
// The screen of "/onboarding_v8": the same stage as v9's over the v8 engine, with v8's look:
// the chrome on every step (a plain bar 10 high following the engine's position, the earlier
// flows' back button), every page 52 below the top, a plain safe area and the slots clipped to
// the screen. The back button's long press rewinds only where the earlier flows' rewind
// shortcut is on. The earlier flows' back button, progress animator, progress semantics and
// rewind switch come in as parts; by default they are `OnboardingBackButton`, the earlier flows'
// animator, `OnboardingStepProgressSemantics` and `isOnboardingRewindShortcutEnabled`.

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "tessarin/screens/onboarding_kit/onboarding_route_stage.h"
#include "tessarin/screens/onboarding_v8/engine/onboarding_v8_engine.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingProviderV3;

// The earlier flows' progress animation: created at a value, told each page change.
class OnboardingV8ProgressAnimation {
 public:
  virtual ~OnboardingV8ProgressAnimation() = default;
  virtual void onPageChanged(int index, int count) = 0;
  virtual double value() const = 0;
  virtual ui::Listenable listenable() const = 0;
  virtual void dispose() = 0;
};

struct OnboardingV8StageParts {
  std::function<ui::WidgetPtr(std::function<void()> onPressed, std::function<void()> onLongPress)> backButton{};
  std::function<ui::WidgetPtr(int step, int total, ui::WidgetPtr bar)> progressSemantics{};
  std::function<std::unique_ptr<OnboardingV8ProgressAnimation>(ui::TickerProvider& vsync, double initial)>
      progressAnimator{};
  std::function<bool()> rewindShortcutEnabled{};
};

class OnboardingV8Stage : public ui::StatefulWidget {
 public:
  using EffectsFactory = std::function<std::shared_ptr<onboarding_v8::Effects>(std::function<ui::BuildContext*()>)>;
  struct Args {
    EffectsFactory effects{};  // none: the production effects
    onboarding_v8::StepTable specFor{};
    OnboardingV8StageParts parts{};
    ui::Key key{};
  };
  explicit OnboardingV8Stage(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class OnboardingV8StageState : public ui::State<OnboardingV8Stage> {
 public:
  void initState() override;
  void didUpdateWidget(const OnboardingV8Stage& old) override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  OnboardingV8Engine& engine() { return core_->engine(); }
  double progressValue() const { return animator_ ? animator_->value() : 0; }
  int pageBuilds() const { return core_->builds(); }

 private:
  using Core = onboarding_route::RouteStageCore<onboarding_v8::Flow>;
  void syncProgress();

  OnboardingV8StageParts parts_;
  std::unique_ptr<Core> core_;
  std::shared_ptr<OnboardingProviderV3> answers_;
  std::optional<std::pair<int, int>> shownPosition_;
  std::unique_ptr<OnboardingV8ProgressAnimation> animator_;
};

namespace onboarding_v8 {
// What the host reports of the stage on screen; none when no v8 stage is shown.
std::optional<onboarding_route::StageReport> currentStageReport();
}  // namespace onboarding_v8

}  // namespace tessarin
