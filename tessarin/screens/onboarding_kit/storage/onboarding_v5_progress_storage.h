#pragma once
// The v5 flow's resume point: the step id of its last page shown ("onboardingV5LastStepId"),
// written at every page change and removed when an onboarding completes.

#include <optional>
#include <string>
#include <vector>

#include "runtime/future.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"

namespace tessarin {

class OnboardingV5ProgressStorage {
 public:
  static constexpr const char* kLastStepIdKey = "onboardingV5LastStepId";
  // The three over the handed services' store throw "SharedPrefs not initialized" before it is ready.
  static std::optional<std::string> readLastStepId(const OnboardingServices& services);
  static runtime::Future<bool> saveLastStepId(const OnboardingServices& services, const std::string& stepId);
  static runtime::Future<void> clear(const OnboardingServices& services);
  // The page to start on in a flow of `stepIds`: the stored id's page; else the nearest earlier
  // id of the default order that the flow has; else 0 (no id, or one the default order lacks).
  static int resumePageFor(const std::vector<std::string>& stepIds, const std::optional<std::string>& storedStepId);
};

}  // namespace tessarin
