#pragma once
// The prayer-habit outcome page ("prayer_habit_outcome"): the habit graph drawn once, then
// "I’m Ready". The graph plays only when the user has just come forward from the outcome
// question (`playGraph`); any other arrival shows its last frame and the button at once. One
// outcome per page state: "completed", "not_played" or, when the graph cannot be loaded (then
// the last frame's place stays empty and the button shows), "failsafe". The v5 flow builds it
// with `flow` v5 (its event name only).

#include <functional>

#include "tessarin/screens/onboarding_kit/onboarding_animation_outcome_tracker.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingPrayerHabitOutcomePageV4 : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<void()> onNext{};
    bool isActive = false;
    bool playGraph = false;
    OnboardingAnimationOutcomeTracker::Flow flow = OnboardingAnimationOutcomeTracker::Flow::v4;
    ui::Key key{};
  };
  explicit OnboardingPrayerHabitOutcomePageV4(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;

  static constexpr const char* kGraphAsset = "assets/onboarding/outcomes_prayer_habit_graph.json";
  // The graph's width over its height (364 : 418).
  static constexpr double kGraphAspect = 0.8708133971291866;
  // The graph's height in a space `width` × `height`: its full width, at most 58 % of the height.
  static double graphHeight(double width, double height);
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
