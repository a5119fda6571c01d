#pragma once
// The Apple Watch and Live Activity feature pairs of the v9 flow: each showcase page is the
// showcase frame with the step's "next"; each ask page keeps its answer by the question-page
// pattern. The watch's "Next" only moves on (the answer is stored when chosen); the Live
// Activity's hands "Yes" or "No" to the route, which stores the opt-in and moves on.

#include <functional>
#include <string>

#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingAppleWatchPreviewPageV9 : public ui::StatelessWidget {
 public:
  OnboardingAppleWatchPreviewPageV9(std::function<void()> onNext, bool active) : onNext(std::move(onNext)), active(active) {}
  std::function<void()> onNext;
  bool active;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class OnboardingAppleWatchQuestionPageV9 : public ui::StatelessWidget {
 public:
  OnboardingAppleWatchQuestionPageV9(std::function<void()> onNext, bool active) : onNext(std::move(onNext)), active(active) {}
  std::function<void()> onNext;
  bool active;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class OnboardingLaNudgePreviewPageV9 : public ui::StatelessWidget {
 public:
  OnboardingLaNudgePreviewPageV9(std::function<void()> onNext, bool active) : onNext(std::move(onNext)), active(active) {}
  std::function<void()> onNext;
  bool active;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class OnboardingLaNudgeQuestionPageV9 : public ui::StatelessWidget {
 public:
  OnboardingLaNudgeQuestionPageV9(std::function<void(const std::string&)> onAnswered, bool active)
      : onAnswered(std::move(onAnswered)), active(active) {}
  std::function<void(const std::string&)> onAnswered;  // "Yes" or "No"
  bool active;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
