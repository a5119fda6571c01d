/*
 * Moves through the steps of an onboarding flow, clears its stored answers and animates its
 * progress. The view model keeps an index into the definition's steps; a navigation method changes
 * it, may run the new step's onEnter, then notifies listeners. Visibility is asked anew in each
 * search, so a step can appear or vanish as answers change. The progress animator knows nothing of
 * the view model and is told the page and count through onPageChanged.
 */
#include "tessarin/screens/onboarding_kit/onboarding_flow.h"

#include <stdexcept>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/madhab_source.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

const OnboardingStep& OnboardingFlowDefinition::stepAt(int index) const {
  if (index < 0 || index >= totalSteps()) {
    throw std::out_of_range("onboarding step " + std::to_string(index) + " of " +
                            std::to_string(totalSteps()));
  }
  return steps[std::size_t(index)];
}

// If two steps share an id, the first one is found.
std::optional<int> OnboardingFlowDefinition::indexOf(const std::string& id) const {
  for (int i = 0; i < totalSteps(); ++i) {
    if (steps[std::size_t(i)].id == id) return i;
  }
  return std::nullopt;
}

OnboardingViewModel::OnboardingViewModel(OnboardingFlowDefinition definition, int initialPage,
                                         Visibility isStepVisible)
    : definition_(std::move(definition)),
      isStepVisible_(std::move(isStepVisible)),
      currentPage_(initialPage) {}

// Counts hidden steps too: index 2 of 8 steps gives 3 / 8 = 0.375. A flow without steps gives 0.
double OnboardingViewModel::calculateProgress() const {
  return totalSteps() == 0 ? 0.0 : double(currentPage_ + 1) / double(totalSteps());
}

bool OnboardingViewModel::isPageVisible(int index) const {
  // Without a predicate every step is visible and the index is not checked; with one, stepAt
  // throws for an index out of range.
  return !isStepVisible_ || isStepVisible_(definition_.stepAt(index).id);
}

// An index of -1 finds the first visible step. If only 0 and 3 are visible, the step after 0 is 3.
std::optional<int> OnboardingViewModel::nextVisiblePageAfter(int index) const {
  for (int j = index + 1; j < totalSteps(); ++j) {
    if (isPageVisible(j)) return j;
  }
  return std::nullopt;
}

std::optional<int> OnboardingViewModel::previousVisiblePageBefore(int index) const {
  // The min lets an index past the end start its search at the last step.
  for (int j = std::min(index, totalSteps()) - 1; j >= 0; --j) {
    if (isPageVisible(j)) return j;
  }
  return std::nullopt;
}

void OnboardingViewModel::enter(int index) {
  const auto& step = definition_.stepAt(index);
  // Nobody waits for it, and its failure does not hold up navigation.
  if (!step.onEnter) return;
  try {
    // The catch covers what onEnter throws during the call itself; a later failure stays with the
    // future given to unawaited.
    runtime::unawaited(step.onEnter(), "onboarding step " + step.id + " entered");
  } catch (const std::exception& e) {
    ZandrelLogger::error("Onboarding step " + step.id + " entry failed: " + e.what());
  }
}

std::optional<int> OnboardingViewModel::navigateNext() {
  if (currentPage_ >= totalSteps() - 1) return std::nullopt;
  const auto j = nextVisiblePageAfter(currentPage_);
  if (!j) return std::nullopt;
  // Set before enter, so that onEnter already sees the new page. If no later step is visible,
  // nothing changes and no listener is told.
  currentPage_ = *j;
  enter(*j);
  notifyListeners();
  return j;
}

// Going back does not run onEnter again.
std::optional<int> OnboardingViewModel::navigateBack() {
  if (currentPage_ <= 0) return std::nullopt;
  const auto j = previousVisiblePageBefore(currentPage_);
  if (!j) return std::nullopt;
  currentPage_ = *j;
  notifyListeners();
  return j;
}

// Visibility is not asked here, so a hidden step can be reached. A jump to the current page
// notifies listeners but does not enter the step again.
bool OnboardingViewModel::navigateToPage(int index) {
  if (index < 0 || index >= totalSteps()) return false;
  const int old = currentPage_;
  currentPage_ = index;
  if (index != old) enter(index);
  notifyListeners();
  return true;
}

void OnboardingViewModel::updateCurrentPage(int index) {
  if (index < 0 || index >= totalSteps()) return;
  currentPage_ = index;
  notifyListeners();
}

// The services are taken by value, so they live in the coroutine's frame across the awaits.
runtime::Future<void> OnboardingViewModel::resetSelections(OnboardingServices services) {
  platform::SharedPreferences& keep = services.prefs();
  for (const char* key :
       {"latitude", "longitude", "cityName", "countryName", "countryCode", "manualMode", "earlierAsrTime",
        kMadhabSetByKey, "onboarding_v4_madhab", "onboarding_v5_madhab", "hasNotificationsPermission", "notificationsEnabled",
        "allNotifications", "fajrNotifications", "sunriseNotifications", "dhuhrNotifications",
        "asrNotifications", "maghribNotifications", "ishaNotifications"}) {
    co_await keep.remove(key);
  }
  // The multi answers' keys share the prefix.
  for (const auto& key : keep.getKeys()) {
    // Searching backwards from position 0 can match only there, which makes this a prefix test.
    if (key.rfind("onboarding_question_", 0) == 0) co_await keep.remove(key);
  }
  for (const char* key :
       {"currentOnBoardingPageV3", "onboardingResponseId", "onboardingComplete", "onboardingVersionDecision",
        "onboardingV5ExperimentAssignment", "onboardingV8Decision", "onboardingV8LastEngine",
        "onboardingV9Decision", "onboardingV9LastStepId"}) {
    co_await keep.remove(key);
  }
  co_await WidgetDataManager::syncOnboardingState(false);
  co_await keep.setBool("isAnalyticsEnabled", true);
}

OnboardingProgressAnimator::OnboardingProgressAnimator(ui::TickerProvider& vsync, double initialProgress)
    : controller_(ui::AnimationController::create(
          vsync, {.duration = kDuration, .debugLabel = "onboarding progress"})),
      tween_(initialProgress, initialProgress),
      animation_(tween_.animate(ui::CurvedAnimation::create(controller_, ui::Curves::elasticOut))) {}

OnboardingProgressAnimator::~OnboardingProgressAnimator() { dispose(); }

// The elastic curve overshoots, so for a moment this can pass the target, even above 1.
double OnboardingProgressAnimator::value() const { return animation_->value(); }

// With 4 pages, going from page 1 to 2 moves the target from 0.5 to 0.75, which is forward; the
// same target again counts as not forward. A count of 0 gives 0.
void OnboardingProgressAnimator::onPageChanged(int page, int count) {
  const double previous = tween_.end;
  const double target = count > 0 ? double(page + 1) / double(count) : 0.0;
  animateToProgress(target > previous, target);
}

void OnboardingProgressAnimator::animateToProgress(bool forward, double target) {
  // From the last target, not from where the bar is drawn now.
  tween_.begin = tween_.end;
  // Must come after begin has taken the old end, or the last target would be lost.
  tween_.end = target;
  forward_ = forward;
  animation_ = tween_.animate(
      ui::CurvedAnimation::create(controller_, forward ? ui::Curves::elasticOut : ui::Curves::bounceOut));
  // After dispose the target is still recorded, but nothing runs.
  if (controller_->disposed()) return;
  controller_->reset();
  runtime::unawaited(controller_->forward(), "onboarding progress");
}

void OnboardingProgressAnimator::dispose() {
  // The check makes a second call harmless, such as the destructor's after an explicit dispose.
  if (!controller_->disposed()) controller_->dispose();
}

}  // namespace tessarin
