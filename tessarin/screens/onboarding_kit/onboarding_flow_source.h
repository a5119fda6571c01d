#pragma once
// The "source" property (and the screenshot context's "screen") a page sends in its flow.

#include "tessarin/screens/onboarding_kit/onboarding_page_flow.h"

namespace tessarin {

inline const char* onboardingFlowSource(OnboardingPageFlow flow) {
  return flow == OnboardingPageFlow::v5 ? "onboarding_v5" : "onboarding_v4";
}

}  // namespace tessarin
