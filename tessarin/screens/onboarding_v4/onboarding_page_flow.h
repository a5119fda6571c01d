#pragma once
// Which flow a v4 page is shown in. The v5 flow shows the v4 pages with its own keys, events
// ("onboarding_v5_…", "source" "onboarding_v5") and the few differences it has; everything else
// is the one implementation. The v5 names live in onboarding_v5/pages/.

namespace tessarin {

enum class OnboardingPageFlow { v4, v5 };

inline const char* onboardingFlowSource(OnboardingPageFlow flow) {
  return flow == OnboardingPageFlow::v5 ? "onboarding_v5" : "onboarding_v4";
}

}  // namespace tessarin
