#pragma once
// The v5 flow's resume point: the step id of its last page shown ("onboardingV5LastStepId"),
// removed when an onboarding completes.

#include "runtime/future.h"

namespace tessarin {

class OnboardingV5ProgressStorage {
 public:
  static constexpr const char* kLastStepIdKey = "onboardingV5LastStepId";
  // Throws "SharedPrefs not initialized" before the store is ready.
  static runtime::Future<void> clear();
};

}  // namespace tessarin
