#pragma once
// The onboarding answers the question pages change directly: the removal of a stored quiz answer
// (tapping the chosen answer again unselects it) and the madhab answer (v4, v8 and v9 pages).
// Both wait for the preference store instead of failing before it is open.

#include <string>

#include "runtime/future.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"

namespace tessarin {

inline constexpr const char* kOnboardingV4MadhabKey = "onboarding_v4_madhab";
// The madhab answers the v4, v5 and v9 pages store (with the typographic apostrophe).
inline constexpr const char* kOnboardingV4EarlierAsrAnswer = "Earlier Asr Time - Shafi\u2019i, Maliki & Hanbali";
inline constexpr const char* kOnboardingV4LaterAsrAnswer = "Later Asr Time - Hanafi";
inline constexpr const char* kOnboardingV4UnsureAsrAnswer = "I\u2019m not sure";

// Removes the answer stored under the key's `fullStorageKey`.
runtime::Future<void> clearOnboardingV4QuizAnswer(OnboardingQuestionKey key);
// Stores `answer` under "onboarding_v4_madhab".
runtime::Future<void> saveOnboardingV4MadhabAnswer(std::string answer);

}  // namespace tessarin
