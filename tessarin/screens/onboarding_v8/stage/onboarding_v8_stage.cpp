/*
 * Draws the v8 onboarding screen and ties the shared stage core to the widget's lifetime.
 * initState fills in missing parts, then makes the effects, the answers and the core, whose change
 * callback moves the progress and asks for a rebuild. build turns the engine's state into layers:
 * the page slots below, the back button and bar over them, the waiting spinner on top. dispose
 * ends the scope before it takes the members down, since callbacks handed out earlier test that
 * scope. A file-wide pointer lets the host ask for a report on the shown stage.
 */
#include "tessarin/screens/onboarding_v8/stage/onboarding_v8_stage.h"

#include "runtime/scope.h"
#include "tessarin/screens/onboarding_kit/onboarding_accessibility.h"
#include "tessarin/screens/onboarding_kit/onboarding_rewind_shortcut.h"
#include "tessarin/screens/onboarding_kit/onboarding_flow.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_v8/engine/onboarding_v8_effects.h"
#include "tessarin/screens/onboarding_kit/onboarding_v4_components.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "ui/animation/animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace tessarin {

using namespace onboarding_v8;
using onboarding_route::SlotRole;

namespace {

// The page-flow model's animator behind the stage's interface.
class FlowProgressAnimation final : public OnboardingV8ProgressAnimation {
 public:
  FlowProgressAnimation(ui::TickerProvider& vsync, double initial)
      : animator_(vsync, initial) {}
  void onPageChanged(int index, int count) override { animator_.onPageChanged(index, count); }
  double value() const override { return animator_.value(); }
  ui::Listenable listenable() const override { return animator_.controller(); }
  void dispose() override { animator_.dispose(); }

 private:
  OnboardingProgressAnimator animator_;
};

// Works on its own copy, so the widget's args keep their empty parts. Each part is filled
// separately, so a caller can replace one and keep the defaults for the others.
OnboardingV8StageParts withDefaultParts(OnboardingV8StageParts p, const OnboardingServices& services) {
  if (!p.backButton) {
    p.backButton = [](std::function<void()> onPressed, std::function<void()> onLongPress) -> ui::WidgetPtr {
      return OnboardingBackButton({.onPressed = std::move(onPressed), .onLongPress = std::move(onLongPress)});
    };
  }
  if (!p.progressSemantics) {
    p.progressSemantics = [](int step, int total, ui::WidgetPtr bar) -> ui::WidgetPtr {
      return OnboardingStepProgressSemantics(step, total, std::move(bar));
    };
  }
  if (!p.progressAnimator) {
    p.progressAnimator = [](ui::TickerProvider& vsync, double initial) -> std::unique_ptr<OnboardingV8ProgressAnimation> {
      return std::make_unique<FlowProgressAnimation>(vsync, initial);
    };
  }
  if (!p.rewindShortcutEnabled) {
    // The environment getter is captured rather than its result, so the switch is worked out anew
    // at each long press.
    p.rewindShortcutEnabled = [environment = services.environment] { return isOnboardingRewindShortcutEnabled(environment()); };
  }
  return p;
}

}  // namespace

namespace {
// Not owned. It is set at the end of initState, when core_ exists, because the report goes
// straight through engine(), which dereferences core_.
OnboardingV8StageState* shownStage = nullptr;
}  // namespace

std::optional<onboarding_route::StageReport> onboarding_v8::currentStageReport() {
  if (!shownStage) return std::nullopt;
  auto visit = shownStage->engine().currentVisit();
  // With a stage but no current visit, the report still carries the state's name, beside an empty
  // step text.
  return onboarding_route::StageReport{visit ? onboarding_v8::wire(visit->step) : "",
                                       onboarding_route::stageStateName<onboarding_v8::Flow>(shownStage->engine().state())};
}

std::unique_ptr<ui::StateBase> OnboardingV8Stage::createState() const { return std::make_unique<OnboardingV8StageState>(); }

void OnboardingV8StageState::initState() {
  parts_ = withDefaultParts(widget().args.parts, OnboardingServices::of(context()));
  // The effects may outlive this state, so they get a function that looks the context up and
  // yields null once the scope has ended or the stage is unmounted. Callers have to check for null
  // at each use.
  std::function<ui::BuildContext*()> contextOf = [this, alive = scope().token()]() -> ui::BuildContext* {
    return !alive.expired() && mounted() ? &context() : nullptr;
  };
  auto factory = widget().args.effects;
  const auto& services = OnboardingServices::of(context());
  auto effects = factory ? factory(contextOf) : std::make_shared<OnboardingV8Effects>(contextOf, services);
  answers_ = std::make_shared<OnboardingProviderV3>("v4", services);
  core_ = std::make_unique<Core>(vsync(), Core::Args{.effects = std::move(effects),
                                                     .table = widget().args.specFor,
                                                     .changed = [this, alive = scope().token()] {
                                                       // The token is tested first: the lambda holds a bare
                                                       // this, and mounted() may only be called while the
                                                       // state is alive.
                                                       if (alive.expired() || !mounted()) return;
                                                       syncProgress();
                                                       setState([] {});
                                                     }});
  syncProgress();
  shownStage = this;
}

void OnboardingV8StageState::didUpdateWidget(const OnboardingV8Stage& old) {
  // Only the step table follows a widget update; effects and parts stay as initState took them. An
  // unchanged table is not set again.
  if (core_ && !onboarding_route::sameStepTable<Flow>(old.args.specFor, widget().args.specFor)) core_->setTable(widget().args.specFor);
}

void OnboardingV8StageState::dispose() {
  // If another stage has already been set up, the pointer is that stage's by now and must stay.
  if (shownStage == this) shownStage = nullptr;
  // Ended first: what the core's teardown sets off finds the stage gone.
  scope().end();
  // A set-up that failed half-way (the engine's start threw) made only some of these.
  if (core_) core_->dispose();
  if (animator_) animator_->dispose();
  if (answers_) answers_->dispose();
}

// Brings the progress in line with the engine's position, whose first number counts from 1. Say
// the first position is 3 of 10: the animator is made at 0.3, with no movement. At 4 of 10 it is
// told index 3, count 10. During a slide nothing is recorded, so the new position still differs
// from shownPosition_ and is picked up by the first call after it.
void OnboardingV8StageState::syncProgress() {
  if (core_->sliding()) return;
  const auto position = engine().position();
  if (!position || position == shownPosition_) return;
  shownPosition_ = position;
  if (!animator_) {
    // A total of zero starts the bar at 0 instead of dividing by it.
    animator_ = parts_.progressAnimator(vsync(), position->second > 0 ? double(position->first) / position->second : 0);
  } else {
    animator_->onPageChanged(position->first - 1, position->second);
  }
}

ui::WidgetPtr OnboardingV8StageState::build(ui::BuildContext& context) {
  // Without an engine (its set-up failed) the stage stays on the dark surface.
  if (!core_) return onboarding_route::bootingView(kOnboardingV4Background, OnboardingV9Colors::coral);
  const auto& state = engine().state();
  if (std::holds_alternative<onboarding_route::Booting>(state)) {
    return onboarding_route::bootingView(kOnboardingV4Background, OnboardingV9Colors::coral);
  }
  const auto visit = engine().currentVisit();
  const double inset = onboardingV9Size(52);
  ui::WidgetList slotViews;
  for (const auto& s : core_->slots()) {
    const auto role = s.role;
    const auto direction = ui::Directionality::of(context);
    const int index = engine().position() ? engine().position()->first - 1 : 0;
    // The offset is passed as a function, so the frame can ask for it again as the slide moves;
    // role and reading direction are fixed for this build.
    slotViews.push_back(onboarding_route::slotFrame(
        ui::Padding({.padding = ui::EdgeInsets::only(0, inset, 0, 0), .child = core_->page(s.visit)}), wire(s.visit->step),
        index, role, s.visit->id, core_->slide(), [this, role, direction] { return core_->offset(role, direction); }));
  }
  // The stack itself does not clip, so the ClipRect cuts off pages that are part-way off screen.
  // Outside Resting the pages ignore touches, so a tap during a slide cannot answer a step. The
  // chrome is a separate layer and is not covered by this.
  ui::WidgetList layers{ui::ClipRect(
      {.child = ui::IgnorePointer({.ignoring = !std::holds_alternative<onboarding_route::Resting<Flow>>(state),
                                   .child = ui::Stack({.children = std::move(slotViews), .fit = ui::StackFit::expand,
                                                       .clipBehavior = ui::Clip::none})})})};
  ui::WidgetList chrome;
  if (animator_) {
    ui::WidgetPtr bar = onboarding_route::progressBar(animator_->listenable(), [this] { return progressValue(); },
                                                      onboardingV9Size(10), ui::Colors::white.withAlpha(0x33), OnboardingV9Colors::coral);
    if (auto position = engine().position()) bar = parts_.progressSemantics(position->first, position->second, bar);
    chrome.push_back(ui::Positioned::fill(
        ui::Padding({.padding = ui::EdgeInsets::symmetric(70, 0), .child = ui::Center({.child = bar})})));
  }
  // The button appears only where the route, under this visit's own facts, has a stop to go back
  // to.
  if (visit && FlowRoute(visit->facts).previousStop(visit->step)) {
    // First, so that it is read before the progress, as it sits before it.
    chrome.insert(chrome.begin(), parts_.backButton([this] { engine().back(); },
                                       [this] {
                                         if (parts_.rewindShortcutEnabled()) engine().debugRewindToStart();
                                       }));
  }
  layers.push_back(ui::Positioned({.left = 0.0, .top = 0.0, .right = 0.0, .height = inset,
                                   .child = ui::Stack({.children = std::move(chrome)})}));
  if (auto spinner = onboarding_route::waitingSpinner<Flow>(state)) layers.push_back(std::move(spinner));
  // The pages are the v4 flow's: they lie on the screen they are drawn for, one tone around and
  // below them, their cards standing out from it.
  ui::WidgetPtr body = ui::ColoredBox(
      {.color = kOnboardingV4Background,
       .child = ui::SafeArea({.child = ui::Stack({.children = std::move(layers), .fit = ui::StackFit::expand})})});
  // Placed above all layers, so the pages share one answers object. The stage keeps it across
  // rebuilds and disposes of it itself.
  return ui::ChangeNotifierProvider<OnboardingProviderV3>::value(answers_, body);
}

}  // namespace tessarin
