/*
 * Clears the saved v5 progress by removing the last step id from shared preferences.
 */
#include "tessarin/screens/onboarding_v5/onboarding_v5_progress_storage.h"

#include "platform/shared_preferences.h"

namespace tessarin {

runtime::Future<void> OnboardingV5ProgressStorage::clear() {
  auto prefs = platform::SharedPrefs::shared();
  co_await prefs->remove(kLastStepIdKey);
}

}  // namespace tessarin
