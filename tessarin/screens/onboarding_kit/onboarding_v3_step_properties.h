#pragma once
// The properties of an onboarding step view: "step_id", "step_number", "total_steps".

#include <string>

#include "tessarin/analytics/analytics_properties.h"

namespace tessarin {

struct OnboardingV3StepProperties : AnalyticsProperties {
  std::string stepId;
  int stepNumber = 0;
  int totalSteps = 0;
  OnboardingV3StepProperties(std::string stepId, int stepNumber, int totalSteps)
      : stepId(std::move(stepId)), stepNumber(stepNumber), totalSteps(totalSteps) {}
  core::Json toMap() const override;
};

}  // namespace tessarin
