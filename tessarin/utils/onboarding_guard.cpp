/*
 * Answers whether onboarding is done from the stored flag and coordinates, and counts a value of
 * another type as absent. The start-up repair and isOnboardingComplete share one recovery
 * condition, so an older install reads as complete even before its flag is rewritten.
 */
#include "tessarin/utils/onboarding_guard.h"

namespace tessarin {

namespace {

template <class T>
bool holds(const platform::SharedPreferences& prefs, const char* key) {
  auto v = prefs.get(key);
  return v && std::holds_alternative<T>(*v);
}

// Keeps a stored false apart from no flag at all: the recovery needs a stored false, while
// isOnboardingComplete takes a missing flag as true.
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

runtime::Future<bool> OnboardingGuard::recoverLegacyCompletionIfNeeded(platform::SharedPreferences& prefs) {
  if (!needsLegacyCompletionRecovery(prefs)) co_return false;
  auto writing = prefs.setBool(kOnboardingCompleteKey, true);
  co_await writing;
  co_return true;
}

bool OnboardingGuard::markFlowStarted(platform::SharedPreferences& prefs, bool storeGaveUp) {
  if (storeGaveUp) return false;
  if (completionFlag(prefs) == true) return false;
  // Nobody waits for this write, so a result of true means it was started and not that it is
  // stored.
  prefs.setBool(kOnboardingCompleteKey, false).onComplete([](const runtime::Future<bool>&) {});
  return true;
}

bool OnboardingGuard::isOnboardingComplete(const platform::SharedPreferences& prefs) {
  // Has to come first: in this case the flag is false, and the last line would answer false.
  if (needsLegacyCompletionRecovery(prefs)) return true;
  bool flag = completionFlag(prefs).value_or(true);
  return hasLegacyCompatibleLocationState(prefs) && flag;
}

}  // namespace tessarin
