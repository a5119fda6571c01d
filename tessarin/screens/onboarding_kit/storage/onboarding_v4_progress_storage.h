#pragma once
// The v4 flow's resume point, shared with the v8 flow (and read by the v8 and v9 rollouts): the
// step id of the last page shown. Written at every page change, cleared by the completion and the
// final page, so it survives an interrupted onboarding.

#include <optional>
#include <string>
#include <vector>

#include "runtime/future.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"

namespace tessarin {

class OnboardingV4ProgressStorage {
 public:
  static constexpr const char* kLastStepIdKey = "onboardingV4LastStepId";

  // All three, over the handed services' store, throw "SharedPrefs not initialized" before it is ready.
  static std::optional<std::string> readLastStepId(const OnboardingServices& services);
  static runtime::Future<bool> saveLastStepId(const OnboardingServices& services, const std::string& stepId);
  static runtime::Future<void> clear(const OnboardingServices& services);

  // The page to start on in a flow of `stepIds` (a definition's pages, in order): the stored
  // id's page; else the nearest earlier id of the default order that the flow has; else 0 (no
  // id, or one the default order lacks).
  static int resumePageFor(const std::vector<std::string>& stepIds, const std::optional<std::string>& storedStepId);
  // The same walk over another flow's reference order (the v5 flow's).
  static int resumePageFor(const std::vector<std::string>& stepIds, const std::optional<std::string>& storedStepId,
                           const std::vector<std::string>& referenceOrder);
};

}  // namespace tessarin
