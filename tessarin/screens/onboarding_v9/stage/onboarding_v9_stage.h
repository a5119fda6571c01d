#pragma once
// The screen of "/onboarding_v9": it owns the v9 engine, draws the chrome (back button and
// progress bar, none on salaam, joiningLoader and prayerTimesReveal), shows the page of the
// current visit and slides between pages (300 ms, ease-in-out; forward pages enter from the end
// side of the reading direction). Pages come from the step table and are cached per visit.
// Input reaches the pages only while the engine rests. The progress bar follows
// ln(1 + 24 f) ÷ ln 25 of the pages done and never moves back on a forward move.

#include <functional>
#include <memory>
#include <optional>

#include "tessarin/screens/onboarding_kit/onboarding_route_stage.h"
#include "tessarin/screens/onboarding_v9/engine/onboarding_v9_engine.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingProgressAnimatorV9;
class OnboardingProviderV3;

// 52 × H / 852: where pages start below the chrome.
double onboardingV9ChromeHeight();

class OnboardingV9Stage : public ui::StatefulWidget {
 public:
  // Given a way to reach the screen's context (none once it is gone).
  using EffectsFactory = std::function<std::shared_ptr<onboarding_v9::Effects>(std::function<ui::BuildContext*()>)>;
  struct Args {
    EffectsFactory effects{};  // none: the production effects
    onboarding_v9::StepTable specFor{};
    ui::Key key{};
  };
  explicit OnboardingV9Stage(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  // Steps drawn without the chrome, and the one drawn under the status bar.
  static bool hasChrome(onboarding_v9::StepId step);
  static bool isEdgeToEdge(onboarding_v9::StepId step) { return step == onboarding_v9::StepId::mosque; }
};

class OnboardingV9StageState : public ui::State<OnboardingV9Stage> {
 public:
  void initState() override;
  void didUpdateWidget(const OnboardingV9Stage& old) override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  OnboardingV9Engine& engine() { return core_->engine(); }
  // The bar's target (absent before the first) and the step held below a higher target.
  std::optional<double> progressTarget() const { return target_; }
  std::optional<onboarding_v9::StepId> heldStep() const { return held_; }
  double progressValue() const;
  int pageBuilds() const { return core_->builds(); }
  // The bar's target for a fraction f of the pages done.
  static double progressCurve(double f);

 private:
  using Core = onboarding_route::RouteStageCore<onboarding_v9::Flow>;
  void syncProgress();
  ui::WidgetPtr chrome(ui::BuildContext& context, const onboarding_v9::VisitPtr& visit);
  ui::WidgetPtr slot(ui::BuildContext& context, const Core::Slot& slot);

  std::unique_ptr<Core> core_;
  std::shared_ptr<OnboardingProviderV3> answers_;
  std::optional<double> target_;
  std::optional<onboarding_v9::StepId> lastProgressStep_;
  std::optional<onboarding_v9::StepId> held_;
  std::unique_ptr<OnboardingProgressAnimatorV9> animator_;
};

namespace onboarding_v9 {

// A plain table for tests of the stage: each step is one page naming its wire text over the
// flow's navy, with the primary button ("Next") that goes on.
StepSpec standInSpec(StepId step);
// The stage with the production effects over the step table: the route "/onboarding_v9".
ui::WidgetPtr productionStage();

// What the host reports of the stage on screen; none when no v9 stage is shown.
using StageReport = onboarding_route::StageReport;
std::optional<StageReport> currentStageReport();

}  // namespace onboarding_v9

}  // namespace tessarin
