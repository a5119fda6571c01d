#pragma once
// Screen-reader help of the onboarding flows: the progress bar read as one node, "Step N of M",
// and the step change spoken.

#include "ui/widgets/framework.h"

namespace tessarin {

// The bar as one node keyed "onboarding-progress-semantics": "Onboarding progress", valued
// "Step <step> of <total>"; the bar's own nodes are left out.
class OnboardingStepProgressSemantics : public ui::StatelessWidget {
 public:
  OnboardingStepProgressSemantics(int step, int total, ui::WidgetPtr child, ui::Key key = {})
      : StatelessWidget(std::move(key)), step(step), total(total), child(std::move(child)) {}
  int step, total;
  ui::WidgetPtr child;
  static constexpr const char* kSemanticsKey = "onboarding-progress-semantics";
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// Only while a screen reader is active; in the context's reading direction.
void announceOnboardingStepChange(ui::BuildContext& context, int step, int count);

}  // namespace tessarin
