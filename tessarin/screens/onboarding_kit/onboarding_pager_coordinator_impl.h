/*
 * Runs one flow's pager from loading to dispose. start() makes the view model, then the controller
 * and the animator from it, and only then lets build() draw the pages. A request goes through
 * next(), back() or jump(), which move the view model and then have moveTo() slide or mask; the
 * controller's page change comes back to pageChanged(), which reports and saves it. Requests are
 * dropped while transitioning_ is set, and the closures handed out test the scope's token first,
 * so none acts after dispose().
 */
#pragma once
// The member definitions of PagerCoordinator<Flow>: included by each flow's coordinator, which
// instantiates it once.

#include <cmath>
#include <cstdlib>

#include "core/json.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/screens/onboarding_kit/onboarding_accessibility.h"
#include "tessarin/screens/onboarding_kit/onboarding_flow_effects.h"
#include "tessarin/screens/onboarding_kit/onboarding_pager_coordinator.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_kit/onboarding_rewind_shortcut.h"
#include "tessarin/screens/onboarding_kit/onboarding_v3_step_properties.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {

template <class Flow>
PagerCoordinator<Flow>::PagerCoordinator(ui::StateBase& state, OnboardingPagerTable table)
    : state_(state),
      table_(std::move(table)),
      screen_("onboarding_" + table_.names.version),
      duration_(table_.moves.animate) {}

template <class Flow>
PagerCoordinator<Flow>::~PagerCoordinator() = default;

template <class Flow>
std::function<ui::BuildContext*()> PagerCoordinator<Flow>::screen() const {
  // The token is tested before state_ is touched, so a definition that outlives the pager gets
  // null here, and a plain default from the three queries below.
  return [this, alive = scope_.token()]() -> ui::BuildContext* {
    return live(alive) ? &state_.context() : nullptr;
  };
}

template <class Flow>
std::function<bool(const std::string&)> PagerCoordinator<Flow>::isCurrentStep() const {
  // started_ comes before model_, which is null until start(): the definition may ask while it is
  // still being built.
  return [this, alive = scope_.token()](const std::string& id) {
    return live(alive) && started_ && model_->currentStepId() == id;
  };
}

template <class Flow>
auto PagerCoordinator<Flow>::lastDirection() const -> std::function<Direction()> {
  return [this, alive = scope_.token()] { return live(alive) ? direction_ : Direction::forward; };
}

template <class Flow>
std::function<std::optional<std::string>()> PagerCoordinator<Flow>::lastSourceStepId() const {
  // lastSource_ is an index, turned into an id at each call. Before the first move, or when it
  // lies outside the steps, there is no answer.
  return [this, alive = scope_.token()]() -> std::optional<std::string> {
    if (!live(alive) || !started_ || !lastSource_ || *lastSource_ < 0 ||
        *lastSource_ >= model_->totalSteps()) {
      return std::nullopt;
    }
    return model_->definition().stepAt(*lastSource_).id;
  };
}

template <class Flow>
void PagerCoordinator<Flow>::start(OnboardingFlowDefinition definition,
                                   const std::optional<std::string>& startAt) {
  services_ = OnboardingServices::of(state_.context());
  answers_ = std::make_shared<OnboardingProviderV3>(table_.names.version, services_);
  std::optional<std::string> stored;
  // A startAt found in the flow wins. One the flow lacks leaves this empty and the store still
  // unread, so resumePageFor() then decides without a stored id.
  std::optional<int> first = startAt ? definition.indexOf(*startAt) : std::nullopt;
  // Dropped at compile time for a flow whose Storage is void; such a flow begins at startAt or on
  // page 0. The ids are collected here because the definition is moved into the view model below.
  if constexpr (kKeepsResumePoint) {
    if (!startAt) stored = Storage::readLastStepId(services_);
    if (!first) {
      std::vector<std::string> ids;
      for (const auto& s : definition.steps) ids.push_back(s.id);
      first = Storage::resumePageFor(ids, stored);
    }
  }
  // The start index stands even when its step is hidden now.
  OnboardingViewModel::Visibility visible;
  // The closure holds its own copy of the services and the rule, not this pager, so the view model
  // can keep it.
  if (table_.visible) {
    visible = [isVisible = table_.visible, services = services_](const std::string& id) {
      return isVisible(services, id);
    };
  }
  // Made first, as the controller takes its opening page and the animator its opening progress
  // from it.
  model_ =
      std::make_shared<OnboardingViewModel>(std::move(definition), first.value_or(0), std::move(visible));
  controller_ = std::make_unique<ui::PageController>(model_->currentPage());
  animator_ = std::make_unique<OnboardingProgressAnimator>(state_.vsync(), model_->calculateProgress());
  onboarding_route::markOnboardingFlowStarted(services_, table_.names.generationKey.c_str());
  auto& analytics = services_.analytics();
  runtime::unawaited(table_.startedTellsResume
                         ? analytics.trackWithMap(table_.events.started,
                                                  onboarding_route::onboardingStartedProperties(stored))
                         : analytics.track(table_.events.started),
                     context("started"));
  trackStep(model_->currentPage());
  if (table_.rebuildsOnModelChange) {
    // The id is kept for dispose(): the pages' closures share the view model, so it may outlive
    // this pager.
    listening_ = model_->addListener([this, alive = scope_.token()] {
      if (live(alive)) state_.setState();
    });
  }
  // Set once everything is made, since build() and the calls guarded by this flag use the model,
  // controller and animator without null tests.
  started_ = true;
  state_.setState();
}

template <class Flow>
ui::WidgetPtr PagerCoordinator<Flow>::build() {
  if (!started_) return onboardingPagerLoading();
  auto alive = scope_.token();
  // The slide and fade values are copied in, so a mask phase shows only through the rebuild that
  // show() asks for.
  return buildOnboardingPager({.screen = screen_,
                               .viewModel = model_,
                               .controller = controller_.get(),
                               .onPageChanged =
                                   [this, alive](int p) {
                                     if (live(alive)) pageChanged(p);
                                   },
                               .navigation = navigation(),
                               .topInset = table_.topInset,
                               .offset = offset_,
                               .opacity = opacity_,
                               .duration = duration_,
                               .curve = curve_,
                               .animator = animator_.get(),
                               .onBack =
                                   [this, alive] {
                                     if (live(alive)) back();
                                   },
                               .onRewind = isOnboardingRewindShortcutEnabled(services_.environment())
                                               ? std::function<void()>([this, alive] {
                                                   if (live(alive)) rewindToStart();
                                                 })
                                               : nullptr,
                               .answers = answers_});
}

template <class Flow>
void PagerCoordinator<Flow>::dispose() {
  // The scope ends first, so callbacks and masks are dead before the animator goes. A pager
  // disposed while loading has neither listener nor animator, hence the two tests.
  scope_.end();
  if (listening_) model_->removeListener(*listening_);
  // The pager's controller goes with the state: the pager below may still let go of it.
  if (animator_) animator_->dispose();
}

template <class Flow>
double PagerCoordinator<Flow>::page() const {
  // Falls back to the view model's page when the controller reports no position; 2.4 means between
  // pages 2 and 3.
  return controller_->page().value_or(model_->currentPage());
}

template <class Flow>
OnboardingPagerReport PagerCoordinator<Flow>::report() const {
  return {model_->currentStepId(),
          model_->currentPage(),
          model_->totalSteps(),
          transitioning_,
          page(),
          opacity_,
          offset_};
}

template <class Flow>
double PagerCoordinator<Flow>::progress() const {
  return animator_->value();
}

template <class Flow>
OnboardingNavigation PagerCoordinator<Flow>::navigation() {
  OnboardingNavigation nav;
  nav.next = [this, alive = scope_.token()] {
    if (live(alive)) next();
  };
  // Skip is the same move as next, so it passes over hidden steps too. Likewise both jumps are
  // one: moveTo() chooses how it shows by distance.
  nav.skip = nav.next;
  nav.back = [this, alive = scope_.token()] {
    if (live(alive)) back();
  };
  nav.jumpToStep = [this, alive = scope_.token()](const std::string& id) { return live(alive) && jump(id); };
  nav.animateToStep = nav.jumpToStep;
  return nav;
}

template <class Flow>
bool PagerCoordinator<Flow>::jumpTo(const std::string& id) {
  // Unlike the page closures, this can be called while loading, when model_ is still null.
  return started_ && jump(id);
}

// The pager settled on a page: midway through a slide, or at a mask's jump; the start page does
// not land here. The view model already entered the page on forward moves and jumps; it is
// entered again here (the entry hooks take repeated calls).
template <class Flow>
void PagerCoordinator<Flow>::pageChanged(int p) {
  const int count = model_->totalSteps();
  if (p < 0 || p >= count) return;
  state_.setState([&] { model_->updateCurrentPage(p); });
  animator_->onPageChanged(p, count);
  // Only the view event is deduplicated; the announcement, the resume point and the entry hook
  // below follow every page change.
  trackStep(p);
  announceOnboardingStepChange(state_.context(), p + 1, count);
  const auto& s = model_->definition().stepAt(p);
  if constexpr (kKeepsResumePoint)
    runtime::unawaited(Storage::saveLastStepId(services_, s.id), context("resume point"));
  if (s.onEnter) runtime::unawaited(s.onEnter(), context("step entry"));
}

template <class Flow>
void PagerCoordinator<Flow>::record(int from, int to) {
  // A move onto the same page counts as forward: 4 to 3 is backward, 4 to 4 is not.
  lastSource_ = from;
  direction_ = to < from ? Direction::backward : Direction::forward;
}

template <class Flow>
std::optional<int> PagerCoordinator<Flow>::stepFrom(int from, std::optional<int> target,
                                                    std::optional<int> (OnboardingViewModel::*step)()) {
  if (!target) return std::nullopt;
  std::optional<int> moved;
  // Recorded before the step is made, because entry hooks run by the view model may ask for the
  // direction and source of this very move.
  state_.setState([&] {
    record(from, *target);
    moved = (*model_.*step)();
  });
  return moved;
}

template <class Flow>
void PagerCoordinator<Flow>::next() {
  if (transitioning_ || !model_->canGoForward()) return;
  const int from = model_->currentPage();
  const auto moved = stepFrom(from, model_->nextVisiblePageAfter(from), &OnboardingViewModel::navigateNext);
  if (!moved) return;
  // Runs after every completed next, so the callback has to compare the two pages: 2 to 3 passed
  // over nothing, 2 to 5 passed over 3 and 4.
  if (table_.passedOver) table_.passedOver(services_, *model_, from, *moved);
  moveTo(*moved, from, "next");
}

template <class Flow>
void PagerCoordinator<Flow>::back() {
  if (transitioning_) return;
  const int from = model_->currentPage();
  // The step's own back target comes before the first-page test, so page 0 can have one too. With
  // no target, or a failed jump where the table does not stop there, the ordinary step back
  // follows.
  if (const auto& s = model_->definition().stepAt(from); s.backTarget) {
    if (auto target = s.backTarget(); target && (jump(*target) || table_.backStopsAtTarget)) return;
  }
  if (from == 0) return;
  const auto moved =
      stepFrom(from, model_->previousVisiblePageBefore(from), &OnboardingViewModel::navigateBack);
  if (!moved) return;
  // The view model may be ahead of the pager. Going back to 3 with the pager at 4.4, the distance
  // is taken from 4 and the move slides; from 5 it would be masked. Where every move is masked
  // only the direction matters, so one past the target is enough.
  int shown = from;
  if (table_.moves.slidesNeighbours) {
    // Measured from where the pager stands: it may still be sliding.
    const auto page = controller_->page();
    shown = page ? int(std::lround(*page)) : *moved + 1;
  }
  moveTo(*moved, shown, "back");
}

// True when the flow moved there (or stands there); a hidden step leads to the next one shown.
template <class Flow>
bool PagerCoordinator<Flow>::jump(const std::string& id) {
  if (transitioning_) return false;
  auto index = model_->definition().indexOf(id);
  if (!index) return false;
  int target = *index;
  // If 3 and 4 are hidden, a jump to 3 lands on 5; with nothing shown after it the jump fails and
  // the flow stays put.
  if (!model_->isPageVisible(target)) {
    auto shownAfter = model_->nextVisiblePageAfter(target);
    if (!shownAfter) return false;
    target = *shownAfter;
  }
  const int from = model_->currentPage();
  // A slide back onto the page stands the pager there again; a mask over no move is none.
  if (target == from && !table_.moves.slidesNeighbours) return true;
  state_.setState([&] {
    record(from, target);
    model_->navigateToPage(target);
  });
  moveTo(target, from, "jump");
  return true;
}

// The testers' rewind: back to the first page, every answer kept.
template <class Flow>
void PagerCoordinator<Flow>::rewindToStart() {
  if (transitioning_ || model_->currentPage() == 0) return;
  ui::HapticFeedback::heavyImpact();
  // Goes through jump(), so a hidden first step leads to the next shown one, and the distance
  // decides between slide and mask.
  jump(model_->definition().stepAt(0).id);
}

template <class Flow>
void PagerCoordinator<Flow>::moveTo(int target, int from, const char* what) {
  // From 3, page 4 slides and page 6 is masked. A slide does not set transitioning_, so further
  // requests are taken while it runs.
  if (table_.moves.slidesNeighbours && std::abs(target - from) <= 1) {
    runtime::unawaited(controller_->animateToPage(target, table_.moves.slide, ui::Curves::easeInOut),
                       context("page move"));
  } else {
    runtime::unawaited(mask(target, from), context(what));
  }
}

template <class Flow>
runtime::Future<void> PagerCoordinator<Flow>::mask(int target, int from) {
  // The callers have tested this already; here it keeps two masks from interleaving their phases.
  if (transitioning_) co_return;
  transitioning_ = true;
  auto alive = scope_.token();
  const double sign = target < from ? -1 : 1;
  // The flag must be cleared on failure as well, or every later move would be dropped.
  try {
    for (const auto& phase : table_.moves.mask) {
      // The jump comes before the phase's values are set, so the target page and its new place
      // appear together. It leads to pageChanged() with transitioning_ still set: a move asked for
      // from there is dropped.
      if (phase.jumpFirst) controller_->jumpToPage(target);
      show(phase, sign);
      if (phase.hold) {
        co_await runtime::delay(*phase.hold);
      } else {
        co_await ui::Binding::instance().endOfFrame();
      }
      // The screen may have gone during the wait, and the next phase would touch the controller
      // and state_.
      if (!live(alive)) break;
    }
  } catch (...) {
    transitioning_ = false;
    throw;
  }
  transitioning_ = false;
}

template <class Flow>
void PagerCoordinator<Flow>::show(const OnboardingPagerMaskPhase& phase, double sign) {
  // A phase that only jumps or waits needs no rebuild from here.
  if (!phase.opacity && !phase.shift && !phase.animate && !phase.curve) return;
  state_.setState([&] {
    if (phase.animate) duration_ = *phase.animate;
    if (phase.curve) curve_ = phase.curve;
    if (phase.opacity) opacity_ = *phase.opacity;
    // Backward, a shift of -0.35 becomes 0.35. Zero is set directly, as 0 times -1 would give
    // -0.0.
    if (phase.shift) offset_ = *phase.shift == 0 ? 0.0 : *phase.shift * sign;
  });
}

template <class Flow>
void PagerCoordinator<Flow>::trackStep(int i) {
  const int count = model_->totalSteps();
  // Tested before admit(), which notes the page as viewed: an index outside the flow must not
  // disturb the window.
  if (i < 0 || i >= count) return;
  if (!viewed_.admit(i, runtime::Loop::current().now(), table_.viewDedup)) return;
  // The reported step counts from 1: index 2 of 10 is step 3 of 10.
  auto properties =
      std::make_shared<OnboardingV3StepProperties>(model_->definition().stepAt(i).id, i + 1, count);
  runtime::unawaited(services_.analytics().trackWithProperties(table_.events.stepViewed, properties),
                     context("step viewed"));
}

template <class Flow>
std::string PagerCoordinator<Flow>::context(const char* what) const {
  // Labels the futures nobody awaits, for example "onboarding_v3 page move".
  return screen_ + " " + what;
}

}  // namespace tessarin
