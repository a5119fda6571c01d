#pragma once
// The bookkeeping of the time after onboarding, in the app's preference store: how many times
// the app was launched, when onboarding was last completed and from which launch a what's-new
// prompt may appear. Both operations throw "SharedPrefs not initialized" before the store is
// there, writing nothing; a failed write reaches the caller. Loop-bound.

#include <cstdint>

#include "runtime/future.h"

namespace tessarin {

class PostOnboardingExperienceGate {
 public:
  static constexpr const char* kAppLaunchCountKey = "post_onboarding_experience_app_launch_count";
  static constexpr const char* kCompletedAtKey = "onboardingCompletedAt";
  static constexpr const char* kWhatsNewDeferKey = "post_onboarding_whats_new_defer_until_launch";

  // Once per launch, once the store is ready: the count + 1 (absent: 0), stored and returned.
  static runtime::Future<int64_t> recordAppLaunch();
  // At every completion: the deferral = the launch count + 1, then the completion moment as a
  // local date-time without a zone; each write awaited, in that order.
  static runtime::Future<void> markOnboardingCompleted();
};

}  // namespace tessarin
