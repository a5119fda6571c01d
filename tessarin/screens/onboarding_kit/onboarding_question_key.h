#pragma once
// The onboarding quiz questions every flow asks, and the two names derived from each: the
// preference key of its stored answer and its analytics person property. A single answer is
// stored as its English option text; a multi answer as the option texts joined with "|||" (no
// escaping; an empty selection is the empty text). An absent key is an unanswered question.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin {

enum class OnboardingQuestionKey {
  quizFactors,
  genderQuestion,
  ageQuestion,
  whereHearAboutUs,
  motivationQuestion,
  topGoalQuestion,
  successQuestion,
  stoppingYouQuestion,
  notPrayingFeelingQuestion,
  prayerRoutineQuestion,
  menstruationTrackingQuestion,
  missedPrayersQuestion,
  qadaHelpQuestion,
  duaFrequencyQuestion,
  answeredDuaNotification,
  dhikrFrequencyQuestion,
  appleWatchQuestion,
  fajrEasierQuestion,
  fajrWakeFrequencyQuestion,
  prayerOutcomeQuestion,
  prayerConsistencyQuestion,
  prayerBarriersQuestion,
  laNudgeQuestion,
};

inline constexpr std::string_view kOnboardingMultiAnswerSeparator = "|||";

// Every value in declaration order.
const std::array<OnboardingQuestionKey, 23>& allOnboardingQuestionKeys();
// The value's name ("genderQuestion").
std::string_view onboardingQuestionKeyName(OnboardingQuestionKey key);
// "OnboardingQuestionKey." and the name.
std::string toString(OnboardingQuestionKey key);
// The question's identifier in keys and properties ("gender").
std::string_view keyWord(OnboardingQuestionKey key);
// The four questions answered with a list.
bool isMultiQuestion(OnboardingQuestionKey key);
// "onboarding_question_multi_<word>" for a multi question, else "onboarding_question_<word>".
std::string fullStorageKey(OnboardingQuestionKey key);
// "onboarding_<word>" for every question.
std::string analyticsKey(OnboardingQuestionKey key);

// The stored form of a multi answer and back: parts split at every separator; absent or empty
// text is an empty list.
std::string joinOnboardingAnswers(const std::vector<std::string>& answers);
std::vector<std::string> splitOnboardingAnswers(const std::optional<std::string>& stored);

}  // namespace tessarin
