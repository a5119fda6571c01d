/*
 * Deletes one stored quiz answer by its full storage key and finishes once the removal has.
 */
#include "tessarin/screens/onboarding_v4/onboarding_v4_answer_storage.h"

#include "platform/shared_preferences.h"

namespace tessarin {

runtime::Future<void> clearOnboardingV4QuizAnswer(OnboardingQuestionKey key) {
  auto prefs = platform::SharedPrefs::shared();
  co_await prefs->remove(fullStorageKey(key));
}

}  // namespace tessarin
