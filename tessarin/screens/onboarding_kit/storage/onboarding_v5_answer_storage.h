#pragma once
// The answers the v5 pages store under keys of their own (the v4 flow's stay untouched). Waits
// for the preference store instead of failing before it is open.

#include <string>

#include "runtime/future.h"

namespace tessarin {

inline constexpr const char* kOnboardingV5MadhabKey = "onboarding_v5_madhab";

// Stores `answer` under "onboarding_v5_madhab".
runtime::Future<void> saveOnboardingV5MadhabAnswer(std::string answer);

}  // namespace tessarin
