#include "tessarin/screens/onboarding_kit/storage/onboarding_v5_progress_storage.h"

#include "platform/shared_preferences.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_progress_storage.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v5_flow_config.h"
#include "tessarin/services/onboarding/onboarding_resume_point.h"

namespace tessarin {

std::optional<std::string> OnboardingV5ProgressStorage::readLastStepId() {
  return readOnboardingResumePoint(kLastStepIdKey);
}

runtime::Future<bool> OnboardingV5ProgressStorage::saveLastStepId(const std::string& stepId) {
  return platform::SharedPrefs::instance().setString(kLastStepIdKey, stepId);
}

runtime::Future<void> OnboardingV5ProgressStorage::clear() {
  auto prefs = platform::SharedPrefs::shared();
  co_await prefs->remove(kLastStepIdKey);
}

int OnboardingV5ProgressStorage::resumePageFor(const std::vector<std::string>& stepIds,
                                               const std::optional<std::string>& storedStepId) {
  platform::SharedPrefs::instance();
  return OnboardingV4ProgressStorage::resumePageFor(stepIds, storedStepId, OnboardingV5FlowConfig::defaultStepIds());
}

}  // namespace tessarin
