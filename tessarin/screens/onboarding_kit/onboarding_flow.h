#pragma once
// The page-based flows' shared model: a flow is an ordered list of steps, one page each; the
// view model holds the current page and moves over steps a flow hides; the animator drives the
// progress bar above the pages. The v3, v4 and v5 pagers and the v8 stage build on it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "ui/animation/animation.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// The actions every page of a flow gets from its pager (one per build, the same for all).
struct OnboardingNavigation {
  std::function<void()> next;
  std::function<void()> back;
  std::function<void()> skip;  // every pager makes it `next`
  // False when the id is not in the flow or the pager cannot move now.
  std::function<bool(const std::string&)> jumpToStep;
  std::function<bool(const std::string&)> animateToStep;
};

struct OnboardingStep {
  std::string id;  // unique in its flow; a jump goes to the first step with the id
  std::function<ui::WidgetPtr(const OnboardingNavigation&)> builder;
  // Started (not awaited) when the step becomes current; may run twice for one entry.
  std::function<runtime::Future<void>()> onEnter{};
  // Where back leads instead of the previous page, when it answers an id.
  std::function<std::optional<std::string>()> backTarget{};
};

struct OnboardingFlowDefinition {
  std::vector<OnboardingStep> steps;
  // Throws std::out_of_range outside 0 .. totalSteps() - 1.
  const OnboardingStep& stepAt(int index) const;
  int totalSteps() const { return int(steps.size()); }
  std::optional<int> indexOf(const std::string& id) const;
};

class OnboardingViewModel : public runtime::ChangeNotifier {
 public:
  using Visibility = std::function<bool(const std::string& stepId)>;
  OnboardingViewModel(OnboardingFlowDefinition definition, int initialPage = 0,
                      Visibility isStepVisible = {});

  const OnboardingFlowDefinition& definition() const { return definition_; }
  int currentPage() const { return currentPage_; }
  int totalSteps() const { return definition_.totalSteps(); }
  const std::string& currentStepId() const { return definition_.stepAt(currentPage_).id; }
  double calculateProgress() const;
  bool canGoForward() const { return currentPage_ < totalSteps() - 1; }
  bool isPageVisible(int index) const;
  std::optional<int> nextVisiblePageAfter(int index) const;
  std::optional<int> previousVisiblePageBefore(int index) const;

  // Each answers none (or false) and changes nothing when the move leaves the flow.
  std::optional<int> navigateNext();  // runs the entered step's onEnter
  std::optional<int> navigateBack();  // runs no onEnter
  bool navigateToPage(int index);     // onEnter only when the page changes; always notifies
  void updateCurrentPage(int index);  // the pager settled there; no onEnter

  // The developer reset of every onboarding choice: the place, the notification choices, the
  // quiz answers, where each flow stood, the app group's mirror; analytics back on. Each removal
  // is awaited before the next, in the services' store; throws "SharedPrefs not initialized"
  // before the process's store.
  static runtime::Future<void> resetSelections(OnboardingServices services);

 protected:
  std::string debugName() const override { return "OnboardingViewModel"; }

 private:
  void enter(int index);
  OnboardingFlowDefinition definition_;
  Visibility isStepVisible_;
  int currentPage_ = 0;
};

// The progress bar's animation: 800 ms from the last target to the new one, elastic-out when
// the progress grows, bounce-out otherwise.
class OnboardingProgressAnimator {
 public:
  OnboardingProgressAnimator(ui::TickerProvider& vsync, double initialProgress);
  ~OnboardingProgressAnimator();
  OnboardingProgressAnimator(const OnboardingProgressAnimator&) = delete;
  OnboardingProgressAnimator& operator=(const OnboardingProgressAnimator&) = delete;

  static constexpr core::Duration kDuration = core::Duration::milliseconds(800);

  double value() const;
  // A new object after every animateToProgress: the bar takes it each time it is built.
  const ui::AnimationPtr<double>& animation() const { return animation_; }
  const ui::AnimationControllerPtr& controller() const { return controller_; }
  double target() const { return tween_.end; }
  bool lastForward() const { return forward_; }
  void onPageChanged(int page, int count);
  void animateToProgress(bool forward, double target);
  void dispose();

 private:
  ui::AnimationControllerPtr controller_;
  ui::Tween<double> tween_;
  ui::AnimationPtr<double> animation_;
  bool forward_ = true;
};

}  // namespace tessarin
