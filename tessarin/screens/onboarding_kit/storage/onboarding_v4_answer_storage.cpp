#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_answer_storage.h"

#include "platform/shared_preferences.h"

namespace tessarin {

// The store is reached before the first suspension: the services need not outlive the call.
runtime::Future<void> clearOnboardingV4QuizAnswer(const OnboardingServices& services,
                                                  OnboardingQuestionKey key) {
  co_await services.prefs().remove(fullStorageKey(key));
}

runtime::Future<void> saveOnboardingV4MadhabAnswer(const OnboardingServices& services, std::string answer) {
  co_await services.prefs().setString(kOnboardingV4MadhabKey, std::move(answer));
}

}  // namespace tessarin
