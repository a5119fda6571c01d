#pragma once
// The v9 stage's own controls: the back button at the top start corner and the one
// accessibility node that reads the step progress bar.

#include <functional>

#include "ui/widgets/framework.h"

namespace tessarin {

// A coral back chevron (34) in a 44 × 45 touch target (unscaled), 10 from the start edge. One
// button node keyed "onboarding-back-button-semantics", labelled with the catalogue's "Back".
class OnboardingBackButtonV9 : public ui::StatelessWidget {
 public:
  struct Args {
    std::function<void()> onPressed{};
    std::function<void()> onLongPress{};
    ui::Key key{};
  };
  explicit OnboardingBackButtonV9(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  static constexpr const char* kSemanticsKey = "onboarding-back-button-semantics";
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The progress bar as one node keyed "onboarding-progress-semantics": "Onboarding progress",
// valued "Step <step> of <count>"; the bar's own nodes are left out.
class OnboardingStepProgressSemanticsV9 : public ui::StatelessWidget {
 public:
  struct Args {
    int step = 1;
    int count = 1;
    ui::WidgetPtr progressBar{};
    ui::Key key{};
  };
  explicit OnboardingStepProgressSemanticsV9(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  static constexpr const char* kSemanticsKey = "onboarding-progress-semantics";
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
