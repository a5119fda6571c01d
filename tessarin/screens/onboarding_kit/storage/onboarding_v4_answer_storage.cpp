#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_answer_storage.h"

#include "platform/shared_preferences.h"

namespace tessarin {

runtime::Future<void> clearOnboardingV4QuizAnswer(OnboardingQuestionKey key) {
  co_await platform::SharedPrefs::init();
  auto prefs = platform::SharedPrefs::shared();
  co_await prefs->remove(fullStorageKey(key));
}

runtime::Future<void> saveOnboardingV4MadhabAnswer(std::string answer) {
  co_await platform::SharedPrefs::init();
  auto prefs = platform::SharedPrefs::shared();
  co_await prefs->setString(kOnboardingV4MadhabKey, std::move(answer));
}

}  // namespace tessarin
