#pragma once
// The removal of a stored quiz answer: the question pages call it when the user taps the answer
// already chosen to unselect it. (The rest of the v4 flow's storage comes with that flow.)

#include "runtime/future.h"
#include "tessarin/screens/onboarding_v3/models/onboarding_question_key.h"

namespace tessarin {

// Removes the answer stored under the key's `fullStorageKey`; throws "SharedPrefs not
// initialized" before the store is ready.
runtime::Future<void> clearOnboardingV4QuizAnswer(OnboardingQuestionKey key);

}  // namespace tessarin
