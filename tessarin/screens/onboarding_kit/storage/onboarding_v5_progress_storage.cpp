#include "tessarin/screens/onboarding_kit/storage/onboarding_v5_progress_storage.h"

#include "platform/shared_preferences.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_progress_storage.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v5_flow_config.h"

namespace tessarin {

// A resume point of another type reads as absent (the flow starts from its first page); the
// store's typed read says so, once per key.
std::optional<std::string> OnboardingV5ProgressStorage::readLastStepId(const OnboardingServices& services) {
  return services.prefs().getString(kLastStepIdKey);
}

runtime::Future<bool> OnboardingV5ProgressStorage::saveLastStepId(const OnboardingServices& services,
                                                                  const std::string& stepId) {
  return services.prefs().setString(kLastStepIdKey, stepId);
}

runtime::Future<void> OnboardingV5ProgressStorage::clear(const OnboardingServices& services) {
  co_await services.prefs().remove(kLastStepIdKey);
}

int OnboardingV5ProgressStorage::resumePageFor(const std::vector<std::string>& stepIds,
                                               const std::optional<std::string>& storedStepId) {
  return OnboardingV4ProgressStorage::resumePageFor(stepIds, storedStepId, OnboardingV5FlowConfig::defaultStepIds());
}

}  // namespace tessarin
