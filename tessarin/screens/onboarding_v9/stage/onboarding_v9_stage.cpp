/*
 * Turns the engine's state into widgets: one or more page slots under a fixed chrome, with a
 * spinner or a booting view when there is nothing to rest on. The core reports each change through
 * its `changed` callback, which first recomputes the progress target and then asks for a rebuild.
 * The state object owns the core, the answers and the progress animator, and ends its scope before
 * disposing of them. A file-wide pointer to the stage on screen lets the host ask for a report
 * without a widget context.
 */
#include "tessarin/screens/onboarding_v9/stage/onboarding_v9_stage.h"

#include <algorithm>
#include <cmath>

#include "runtime/scope.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_chrome_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_text_entrances_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/engine/onboarding_v9_effects.h"
#include "tessarin/screens/onboarding_v9/icons/zandrel_icon_v9.h"
#include "tessarin/screens/onboarding_v9/steps/onboarding_v9_steps.h"
#include "tessarin/utils/environment.h"
#include "ui/controls/controls.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

using namespace onboarding_v9;
using onboarding_route::SlotRole;

namespace {

// The stage on screen, for the host's report (one at a time).
OnboardingV9StageState* shownStage = nullptr;

// The slots' clip: the box extended down by the bottom inset (and up by the top inset while
// the edge-to-edge step shows).
class BelowSafeAreaClipper final : public ui::CustomClipper {
 public:
  BelowSafeAreaClipper(double top, double bottom) : top_(top), bottom_(bottom) {}
  ui::Path getClip(ui::Size size) const override {
    ui::Path p;
    // With insets of 47 at the top and 34 at the bottom, an 800 high box gives a clip from -47 to
    // 834.
    p.addRect(ui::Rect::fromLTWH(0, -top_, size.width, size.height + top_ + bottom_));
    return p;
  }
  bool shouldReclip(const ui::CustomClipper& old) const override {
    // A clipper of another type leaves `o` null, which forces a reclip.
    auto* o = dynamic_cast<const BelowSafeAreaClipper*>(&old);
    return !o || o->top_ != top_ || o->bottom_ != bottom_;
  }

 private:
  double top_, bottom_;
};

}  // namespace

double onboardingV9ChromeHeight() { return onboardingV9Size(52); }

bool OnboardingV9Stage::hasChrome(StepId step) {
  return step != StepId::salaam && step != StepId::joiningLoader && step != StepId::prayerTimesReveal;
}

std::unique_ptr<ui::StateBase> OnboardingV9Stage::createState() const { return std::make_unique<OnboardingV9StageState>(); }

double OnboardingV9StageState::progressCurve(double f) { return std::log(1 + 24 * f) / std::log(25.0); }

double OnboardingV9StageState::progressValue() const { return animator_ ? animator_->value() : 0; }

void OnboardingV9StageState::initState() {
  std::function<ui::BuildContext*()> contextOf = [this, alive = scope().token()]() -> ui::BuildContext* {
    // The token is tested first: once the state is destroyed, `this` may not be touched, so
    // mounted() must not be reached.
    return !alive.expired() && mounted() ? &context() : nullptr;
  };
  auto factory = widget().args.effects;
  const auto& services = OnboardingServices::of(context());
  auto effects = factory ? factory(contextOf) : std::make_shared<OnboardingV9Effects>(contextOf, services);
  answers_ = std::make_shared<OnboardingProviderV3>("v4", services);
  core_ = std::make_unique<Core>(
      vsync(), Core::Args{.effects = std::move(effects),
                          .table = widget().args.specFor,
                          .wrap = [](ui::WidgetPtr page, bool settled) { return ZandrelIconLandingV9(settled, std::move(page)); },
                          .changed = [this, alive = scope().token()] {
                            if (alive.expired() || !mounted()) return;
                            // The target comes before the rebuild, so that the first build after a
                            // visit appears already finds an animator and draws the bar.
                            syncProgress();
                            setState([] {});
                          }});
  syncProgress();
  // Registered last: currentStageReport() goes straight to the engine, so a stage whose set-up
  // threw must not be found here.
  shownStage = this;
}

void OnboardingV9StageState::didUpdateWidget(const OnboardingV9Stage& old) {
  // A new step table: no page of the old one stays.
  if (core_ && !onboarding_route::sameStepTable<Flow>(old.args.specFor, widget().args.specFor)) core_->setTable(widget().args.specFor);
}

void OnboardingV9StageState::dispose() {
  // A newer stage may have registered before this one is disposed of; its registration has to
  // survive.
  if (shownStage == this) shownStage = nullptr;
  // Ended first: what the core's teardown sets off finds the stage gone.
  scope().end();
  // A set-up that failed half-way (the engine's start threw) made only some of these.
  if (core_) core_->dispose();
  if (animator_) animator_->dispose();
  if (answers_) answers_->dispose();
}

// Places the current step among the stops of its own facts, weighs each stop by its page count and
// sends the result through progressCurve. A resting visit tells its direction by how it was
// arrived at, a moving one by the move itself. In other states the bar keeps its last target.
void OnboardingV9StageState::syncProgress() {
  const auto& state = engine().state();
  VisitPtr visit;
  bool forward = false;
  if (auto* r = std::get_if<onboarding_route::Resting<Flow>>(&state)) {
    visit = r->visit;
    forward = r->visit->arrival.movedForward();
  } else if (auto* m = std::get_if<onboarding_route::Moving<Flow>>(&state)) {
    if (core_->sliding() && m->phase == onboarding_route::MovePhase::sliding) return;
    visit = m->to;
    forward = m->direction == onboarding_route::Direction::forward;
  } else {
    return;
  }
  const auto stops = FlowRoute(visit->facts).stops();
  // A visit to a step outside the route has no place on the bar, which then stays where it is.
  if (std::find(stops.begin(), stops.end(), visit->step) == stops.end()) return;
  const auto& table = core_->engine().table();
  double total = 0, before = 0;
  bool passed = false;
  for (auto s : stops) {
    // At least one page per stop, so a count of 0 still takes a share and `total` cannot be zero
    // in the division below.
    const double count = std::max(1, table(s).pageCount);
    if (s == visit->step) passed = true;
    if (!passed) before += count;
    total += count;
  }
  const double c = std::max(1, table(visit->step).pageCount);
  // Take stops of 1, 3 and 1 pages, with the second one current at a page fraction of 0.5: before
  // = 1, c = 3, total = 5, so f = (1 + 1.5) / 5 = 0.5 and the target is about 0.80.
  const double target = progressCurve((before + engine().pageFraction(*visit) * c) / total);
  const auto previous = lastProgressStep_;
  lastProgressStep_ = visit->step;
  // New facts can add stops ahead and so lower the target on a forward move. With the bar at 0.80
  // and a new step giving 0.78, the bar stays and the step is held; later pages of that step stay
  // held too until they reach 0.80. Going back inside a step that is not held fails the middle
  // condition, so there the bar may fall.
  if (forward && (visit->step != previous || visit->step == held_) && target_ && *target_ > target) {
    held_ = visit->step;  // the bar never moves back on a forward move
    return;
  }
  held_.reset();
  if (target_ == target) return;
  target_ = target;
  if (!animator_) {
    // The first target is given to the constructor; later ones are animated to.
    animator_ = std::make_unique<OnboardingProgressAnimatorV9>(vsync(), target);
  } else {
    animator_->animateToProgress(target);
  }
}

ui::WidgetPtr OnboardingV9StageState::chrome(ui::BuildContext& context, const VisitPtr& visit) {
  ui::WidgetList children;
  if (animator_) {
    ui::WidgetPtr bar = onboarding_route::progressBar(animator_->listenable(), [this] { return progressValue(); },
                                                      onboardingV9Size(5), ui::Colors::white.withAlpha(0x33), OnboardingV9Colors::coral);
    if (auto position = engine().position()) {
      bar = OnboardingStepProgressSemanticsV9({.step = position->first, .count = position->second, .progressBar = bar});
    }
    // The same 70 on both sides keeps the bar centred and clear of the back button.
    children.push_back(ui::Positioned::fill(ui::Padding({.padding = ui::EdgeInsets::symmetric(70, 0), .child = ui::Center({.child = bar})})));
  }
  // No earlier stop to return to means no back button.
  if (FlowRoute(visit->facts).previousStop(visit->step)) {
    // First, so that it is read before the progress, as it sits before it.
    children.insert(children.begin(), OnboardingBackButtonV9({.onPressed = [this] { engine().back(); },
                                               .onLongPress = [this] {
                                                 // A testers' shortcut: only the internal build rewinds.
                                                 if (currentEnvironment() == Environment::staging) engine().debugRewindToStart();
                                               }}));
  }
  (void)context;
  return ui::Positioned({.left = 0.0,
                         .top = 0.0,
                         .right = 0.0,
                         .height = onboardingV9ChromeHeight(),
                         .child = ui::Stack({.children = std::move(children), .alignment = ui::AlignmentDirectional::centerStart()})});
}

ui::WidgetPtr OnboardingV9StageState::slot(ui::BuildContext& context, const Core::Slot& s) {
  const StepId step = s.visit->step;
  const auto& media = ui::MediaQuery::of(context);
  ui::WidgetPtr page = core_->page(s.visit);
  if (OnboardingV9Stage::isEdgeToEdge(step)) {
    // Under the status bar: moved up by the top inset, which the page takes as its padding.
    auto data = media;
    // The page needs the inset back in its MediaQuery: the translate alone would leave its content
    // under the status bar.
    data.padding.top = media.viewPadding.top;
    page = ui::Transform::translate(ui::Offset(0, -media.viewPadding.top), ui::MediaQuery({.data = data, .child = page}));
  } else if (OnboardingV9Stage::hasChrome(step)) {
    page = ui::Padding({.padding = ui::EdgeInsets::only(0, onboardingV9ChromeHeight(), 0, 0), .child = page});
  }
  // position() counts from 1 and the frame's index from 0; without a position the index is 0.
  const int index = engine().position() ? engine().position()->first - 1 : 0;
  const auto role = s.role;
  const auto direction = ui::Directionality::of(context);
  // The offset is handed over as a function, so it can be read anew as the slide advances without
  // building the page again.
  return onboarding_route::slotFrame(std::move(page), wire(step), index, role, s.visit->id, core_->slide(),
                                     [this, role, direction] { return core_->offset(role, direction); });
}

ui::WidgetPtr OnboardingV9StageState::build(ui::BuildContext& context) {
  // Without an engine (its set-up failed) the stage stays on the dark surface.
  if (!core_) return onboarding_route::bootingView(OnboardingV9Colors::navy, OnboardingV9Colors::coral);
  const auto& state = engine().state();
  if (std::holds_alternative<onboarding_route::Booting>(state)) {
    return onboarding_route::bootingView(OnboardingV9Colors::navy, OnboardingV9Colors::coral);
  }
  const auto visit = engine().currentVisit();
  const auto slots = core_->slots();
  bool showsMosque = false;
  // One edge-to-edge slot is enough, so the clip also reaches up while such a page slides in or
  // out.
  for (const auto& s : slots) showsMosque = showsMosque || OnboardingV9Stage::isEdgeToEdge(s.visit->step);
  ui::WidgetList slotViews;
  for (const auto& s : slots) slotViews.push_back(slot(context, s));
  const auto& media = ui::MediaQuery::of(context);
  const double bottomInset = media.padding.bottom;
  // The ClipPath alone decides what is cut, since both stacks leave overflow visible.
  // IgnorePointer wraps just the pages: the chrome is a separate layer, so its back button still
  // takes taps during a move.
  ui::WidgetList layers{ui::ClipPath(
      {.clipper = std::make_shared<BelowSafeAreaClipper>(showsMosque ? media.padding.top : 0, bottomInset),
       .clipBehavior = ui::Clip::hardEdge,
       .child = ui::IgnorePointer({.ignoring = !std::holds_alternative<onboarding_route::Resting<Flow>>(state),
                                   .child = ui::Stack({.children = std::move(slotViews), .fit = ui::StackFit::expand,
                                                       .clipBehavior = ui::Clip::none})})})};
  if (visit && OnboardingV9Stage::hasChrome(visit->step)) layers.push_back(chrome(context, visit));
  if (auto spinner = onboarding_route::waitingSpinner<Flow>(state)) layers.push_back(std::move(spinner));
  // The margin may reach 18 into the bottom inset. An inset of 34 leaves 16, or the scaled 12 if
  // that is larger; an inset of 0 gives -18, so the scaled 12 applies.
  const double bottomMargin = std::max(bottomInset - 18, onboardingV9Size(12));
  ui::WidgetPtr body = ui::ColoredBox(
      {.color = OnboardingV9Colors::navy,
       .child = ui::SafeArea({.bottom = false,
                              .child = ui::Padding({.padding = ui::EdgeInsets::only(0, 0, 0, bottomMargin),
                                                    .child = ui::Stack({.children = std::move(layers),
                                                                        .fit = ui::StackFit::expand,
                                                                        .clipBehavior = ui::Clip::none})})})});
  // The `value` form leaves ownership here: dispose() ends the answers, not the provider.
  return ui::ChangeNotifierProvider<OnboardingProviderV3>::value(answers_, body);
}

namespace onboarding_v9 {

namespace {

class StandInPage final : public ui::StatelessWidget {
 public:
  StandInPage(StepId step, ScopeHandle scope) : step(step), scope(std::move(scope)) {}
  StepId step;
  ScopeHandle scope;
  ui::WidgetPtr build(ui::BuildContext& context) const override {
    const auto& l10n = *AppLocalizations::of(context);
    // The tap handler gets its own copy of the handle, as it can outlive this widget.
    auto s = scope;
    return ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(24, 0),
         .child = ui::Column(
             {.children = {ui::Expanded({.child = ui::Center({.child = ui::Semantics(
                                                                  {.label = wire(step),
                                                                   .excludeSemantics = true,
                                                                   .child = ui::Text(wire(step), {.style = ui::TextStyle{
                                                                                                      .color = ui::Colors::white,
                                                                                                      .fontSize = onboardingV9Size(22),
                                                                                                      .fontWeight = ui::FontWeight::w600}})})})}),
                           OnboardingButtonV9({.label = l10n.onboardingNext(), .onTap = [s] { s->next(); }})}})});
  }
};

}  // namespace

StepSpec standInSpec(StepId step) {
  StepSpec entry;
  entry.build = [step](ScopeHandle scope) -> ui::WidgetPtr { return StandInPage(step, std::move(scope)); };
  return entry;
}

// No effects factory is set, so initState makes the OnboardingV9Effects itself.
ui::WidgetPtr productionStage() { return OnboardingV9Stage({.specFor = specFor}); }

std::optional<StageReport> currentStageReport() {
  // nullopt stands for no stage at all; a stage without a current visit still reports its engine
  // state.
  if (!shownStage) return std::nullopt;
  auto visit = shownStage->engine().currentVisit();
  return StageReport{visit ? wire(visit->step) : "", onboarding_route::stageStateName<Flow>(shownStage->engine().state())};
}

}  // namespace onboarding_v9

}  // namespace tessarin
