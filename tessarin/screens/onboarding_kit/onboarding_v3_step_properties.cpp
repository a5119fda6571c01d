/*
 * Builds the JSON object describing an onboarding step view, one key per field.
 */
#include "tessarin/screens/onboarding_kit/onboarding_v3_step_properties.h"

#include "core/json.h"

namespace tessarin {

core::Json OnboardingV3StepProperties::toMap() const {
  return {{"step_id", stepId}, {"step_number", stepNumber}, {"total_steps", totalSteps}};
}

}  // namespace tessarin
