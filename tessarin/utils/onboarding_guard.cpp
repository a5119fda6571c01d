#include "tessarin/utils/onboarding_guard.h"

namespace tessarin {

namespace {

template <class T>
bool holds(const platform::SharedPreferences& prefs, const char* key) {
  auto v = prefs.get(key);
  return v && std::holds_alternative<T>(*v);
}

std::optional<bool> completionFlag(const platform::SharedPreferences& prefs) {
  auto v = prefs.get(OnboardingGuard::kOnboardingCompleteKey);
  if (v && std::holds_alternative<bool>(*v)) return std::get<bool>(*v);
  return std::nullopt;
}

}  // namespace

bool OnboardingGuard::hasLegacyCompatibleLocationState(const platform::SharedPreferences& prefs) {
  return holds<double>(prefs, "longitude");
}

bool OnboardingGuard::hasCoordinates(const platform::SharedPreferences& prefs) {
  return holds<double>(prefs, "latitude") && holds<double>(prefs, "longitude");
}

bool OnboardingGuard::needsLegacyCompletionRecovery(const platform::SharedPreferences& prefs) {
  return completionFlag(prefs) == false && hasLegacyCompatibleLocationState(prefs) && !hasCoordinates(prefs);
}

bool OnboardingGuard::isOnboardingComplete(const platform::SharedPreferences& prefs) {
  if (needsLegacyCompletionRecovery(prefs)) return true;
  bool flag = completionFlag(prefs).value_or(true);
  return hasLegacyCompatibleLocationState(prefs) && flag;
}

}  // namespace tessarin
