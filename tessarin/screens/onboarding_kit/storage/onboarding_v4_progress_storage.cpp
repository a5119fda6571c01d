/*
 * Keeps one step id in the shared preferences and turns it back into a page index. Storing an id
 * instead of an index lets the resume point survive a flow whose steps have changed between
 * starts.
 */
#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_progress_storage.h"

#include <algorithm>

#include "platform/shared_preferences.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_flow_config.h"

namespace tessarin {

// A resume point of another type reads as absent (the flow starts from its first page); the
// store's typed read says so, once per key.
std::optional<std::string> OnboardingV4ProgressStorage::readLastStepId(const OnboardingServices& services) {
  return services.prefs().getString(kLastStepIdKey);
}

runtime::Future<bool> OnboardingV4ProgressStorage::saveLastStepId(const OnboardingServices& services,
                                                                  const std::string& stepId) {
  // Not a coroutine: the store is called at once and its own future is handed back, including the
  // bool it yields.
  return services.prefs().setString(kLastStepIdKey, stepId);
}

runtime::Future<void> OnboardingV4ProgressStorage::clear(const OnboardingServices& services) {
  co_await services.prefs().remove(kLastStepIdKey);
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
  // Ids outside the reference order have no neighbours to try. With the default order, a stored
  // "athan_upsell" restarts at 0 once the flow lacks that step.
  if (at == order.end()) return 0;
  // Steps back before looking, as the stored id itself has already missed. In the hero test flow
  // without a watch, "pick_reminder" walks back past the missing watch pages to "widget_upsell",
  // page 9.
  while (at != order.begin()) {
    --at;
    if (auto index = indexIn(*at)) return *index;
  }
  return 0;
}

}  // namespace tessarin
