#pragma once
// The v9 prayer-habit outcome page: "Zandrel helps you build a consistent habit." over a habit
// graph played once, then "I’m Ready". A visit reached by a backward move (or under reduced
// motion) shows the last frame and the button at once; a tap anywhere ends the graph early.
// One outcome per visit: "completed", "skipped" or "not_played".

#include <functional>
#include <optional>
#include <string>

#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingPrayerHabitOutcomePageV9 : public ui::StatefulWidget {
 public:
  OnboardingPrayerHabitOutcomePageV9(std::function<void()> next, bool isSettled, bool playGraph, ui::Key key = {})
      : StatefulWidget(std::move(key)), next(std::move(next)), isSettled(isSettled), playGraph(playGraph) {}
  std::function<void()> next;
  bool isSettled;
  bool playGraph;
  static constexpr const char* kGraphAsset = "assets/onboarding/outcomes_prayer_habit_graph_v9.json";
  std::unique_ptr<ui::StateBase> createState() const override;
};

namespace onboarding_v9 {
// The graph's box height: min(width × 209 / 182, 0.58 × height) of the page's size less its
// side insets.
double habitGraphHeightV9(double width, double height);

// What a test reads of a shown page.
struct HabitOutcomeProbe {
  bool ctaVisible = false;
  double graph = 0;
  std::optional<std::string> outcome;
};
// The page's state answers it (tests).
class HabitOutcomeProbed {
 public:
  virtual ~HabitOutcomeProbed() = default;
  virtual HabitOutcomeProbe probe() const = 0;
};
}  // namespace onboarding_v9

}  // namespace tessarin
