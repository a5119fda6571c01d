#pragma once
// The answers the v5 pages store under keys of their own (the v4 flow's stay untouched), in the
// store of the services the page was handed (a store not yet open fails the future).

#include <string>

#include "runtime/future.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"

namespace tessarin {

inline constexpr const char* kOnboardingV5MadhabKey = "onboarding_v5_madhab";

// Stores `answer` under "onboarding_v5_madhab".
runtime::Future<void> saveOnboardingV5MadhabAnswer(const OnboardingServices& services, std::string answer);

}  // namespace tessarin
