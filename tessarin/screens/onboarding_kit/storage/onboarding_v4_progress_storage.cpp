#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_progress_storage.h"

#include <algorithm>

#include "platform/shared_preferences.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_flow_config.h"
#include "tessarin/services/onboarding/onboarding_resume_point.h"

namespace tessarin {

std::optional<std::string> OnboardingV4ProgressStorage::readLastStepId() {
  return readOnboardingResumePoint(kLastStepIdKey);
}

runtime::Future<bool> OnboardingV4ProgressStorage::saveLastStepId(const std::string& stepId) {
  return platform::SharedPrefs::instance().setString(kLastStepIdKey, stepId);
}

runtime::Future<void> OnboardingV4ProgressStorage::clear() {
  auto prefs = platform::SharedPrefs::shared();
  co_await prefs->remove(kLastStepIdKey);
}

int OnboardingV4ProgressStorage::resumePageFor(const std::vector<std::string>& stepIds,
                                               const std::optional<std::string>& storedStepId) {
  return resumePageFor(stepIds, storedStepId, OnboardingV4FlowConfig::defaultStepIds());
}

int OnboardingV4ProgressStorage::resumePageFor(const std::vector<std::string>& stepIds,
                                               const std::optional<std::string>& storedStepId,
                                               const std::vector<std::string>& order) {
  if (!storedStepId) return 0;
  auto indexIn = [&](const std::string& id) -> std::optional<int> {
    auto it = std::find(stepIds.begin(), stepIds.end(), id);
    if (it == stepIds.end()) return std::nullopt;
    return int(it - stepIds.begin());
  };
  if (auto index = indexIn(*storedStepId)) return *index;
  auto at = std::find(order.begin(), order.end(), *storedStepId);
  if (at == order.end()) return 0;
  while (at != order.begin()) {
    --at;
    if (auto index = indexIn(*at)) return *index;
  }
  return 0;
}

}  // namespace tessarin
