#pragma once
// The page of a v4 step whose own page comes later: the step's name and Continue, so the flows
// can be walked and their branches taken (the question steps have their pages).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tessarin/screens/onboarding_v4/onboarding_v4_questions.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingV4StandInPage : public ui::StatefulWidget {
 public:
  struct Args {
    std::string stepId;
    std::function<void()> onContinue{};
    // A second action under Continue (the athan picker's decline).
    std::optional<std::pair<OnboardingLocalizedText, std::function<void()>>> secondary{};
    ui::Key key{};
  };
  explicit OnboardingV4StandInPage(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
