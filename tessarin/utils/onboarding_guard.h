#pragma once
// Whether this user has finished onboarding, computed from the preference store at each call
// (no state of its own). Installs from before the "onboardingComplete" key count as onboarded
// once they have a stored longitude; a flow left half-way (the key false) does not.
//
// So far the readers only; the legacy repair and the flow-start mark join with the onboarding
// flows.

#include "platform/shared_preferences.h"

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
};

}  // namespace tessarin
