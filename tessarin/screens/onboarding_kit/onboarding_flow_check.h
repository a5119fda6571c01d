#pragma once
// The check of a flow's step ids against its step registry, which the v4 and v5 definitions
// run before they yield their pages.

#include <map>
#include <string>
#include <vector>

#include "tessarin/screens/onboarding_kit/onboarding_flow.h"

namespace tessarin {

// Fails with "Onboarding <flow> flow config references unregistered steps: [...]" or "...
// contains duplicate step ids: [...]".
void checkOnboardingFlowSteps(const std::vector<std::string>& ids, const std::map<std::string, OnboardingStep>& registry,
                              const std::string& flow);

}  // namespace tessarin
