#pragma once
// Whether this user has finished onboarding, computed from the preference store at each call
// (no state of its own). Installs from before the "onboardingComplete" key count as onboarded
// once they have a stored longitude; a flow left half-way (the key false) does not.
// At start-up the guard repairs the flag of such an older install, and a flow that starts marks
// itself in progress so that one left half-way is not taken for a completed one.

#include "platform/shared_preferences.h"
#include "runtime/future.h"

namespace tessarin {

class OnboardingGuard {
 public:
  static constexpr const char* kOnboardingCompleteKey = "onboardingComplete";

  static bool isOnboardingComplete(const platform::SharedPreferences& preferences);
  // A longitude is stored (as a double).
  static bool hasLegacyCompatibleLocationState(const platform::SharedPreferences& preferences);
  // Both coordinates are stored (as doubles).
  static bool hasCoordinates(const platform::SharedPreferences& preferences);
  // The flag is false, a longitude is stored and the latitude is not: an older generation's
  // completed install.
  static bool needsLegacyCompletionRecovery(const platform::SharedPreferences& preferences);
  // Writes the flag true (and waits for the write) when the recovery is needed; true when it
  // repaired it.
  static runtime::Future<bool> recoverLegacyCompletionIfNeeded(platform::SharedPreferences& preferences);
  // Writes the flag false (not awaited) unless the start-up's preferences gate gave up
  // (`storeGaveUp`: !PrefsStoreGate::isStoreTrusted(), an unreadable store must not turn a
  // completed user into an unfinished one) or the flag is already true; true when it wrote.
  static bool markFlowStarted(platform::SharedPreferences& preferences, bool storeGaveUp);
};

}  // namespace tessarin
