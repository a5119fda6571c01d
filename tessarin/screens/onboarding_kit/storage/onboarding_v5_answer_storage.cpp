/*
 * Writes the v5 madhab choice to the shared preferences; the future reports completion or an
 * exception, not the store's bool.
 */
#include "tessarin/screens/onboarding_kit/storage/onboarding_v5_answer_storage.h"

#include "platform/shared_preferences.h"

namespace tessarin {

runtime::Future<void> saveOnboardingV5MadhabAnswer(const OnboardingServices& services, std::string answer) {
  co_await services.prefs().setString(kOnboardingV5MadhabKey, std::move(answer));
}

}  // namespace tessarin
