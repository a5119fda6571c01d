#pragma once
// Screen-reader help of the onboarding flows: the step change spoken as "Step N of M".

namespace ui {
class BuildContext;
}

namespace tessarin {

// Only while a screen reader is active; in the context's reading direction.
void announceOnboardingStepChange(ui::BuildContext& context, int step, int count);

}  // namespace tessarin
