#pragma once
// The onboarding answers the question pages change directly: the removal of a stored quiz answer
// (tapping the chosen answer again unselects it) and the madhab answer (v4, v8 and v9 pages),
// in the store of the services the page was handed (a store not yet open fails the future).

#include <string>

#include "runtime/future.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"

namespace tessarin {

inline constexpr const char* kOnboardingV4MadhabKey = "onboarding_v4_madhab";
// The madhab answers the v4, v5 and v9 pages store (with the typographic apostrophe).
inline constexpr const char* kOnboardingV4EarlierAsrAnswer = "Earlier Asr Time - Shafi\u2019i, Maliki & Hanbali";
inline constexpr const char* kOnboardingV4LaterAsrAnswer = "Later Asr Time - Hanafi";
inline constexpr const char* kOnboardingV4UnsureAsrAnswer = "I\u2019m not sure";

// Removes the answer stored under the key's `fullStorageKey`.
runtime::Future<void> clearOnboardingV4QuizAnswer(const OnboardingServices& services,
                                                  OnboardingQuestionKey key);
// Stores `answer` under "onboarding_v4_madhab".
runtime::Future<void> saveOnboardingV4MadhabAnswer(const OnboardingServices& services, std::string answer);

}  // namespace tessarin
