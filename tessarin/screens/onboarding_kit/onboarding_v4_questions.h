#pragma once
// The v4 question pages' content, defined once and shared by the v4 step registry and the v8
// step table: each question's key, texts and options. Answers are stored as the English value
// whatever the display language; later branches compare those exact strings.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"

namespace tessarin {

class AppLocalizations;

using OnboardingLocalizedText = std::function<std::string(const AppLocalizations&)>;

struct OnboardingGoalOptionV4 {
  std::string value;   // stored
  OnboardingLocalizedText label;  // none: the value is shown
  std::string image;   // an asset path, or a named icon ("icon:video")
  // The label, else the stored value as it is written (left to right in Arabic: fixedLeftToRight).
  std::string labelIn(const AppLocalizations& l10n) const;
};

// The choice question's option is the same value (its label falls back to the stored value).
using OnboardingChoiceOptionV4 = OnboardingGoalOptionV4;

enum class OnboardingV4QuestionKind { single, choice, multiSelect, quizMultiSelect };

struct OnboardingV4Question {
  OnboardingQuestionKey key;
  OnboardingV4QuestionKind kind;
  OnboardingLocalizedText title;
  OnboardingLocalizedText body;  // none: no subtitle
  const std::vector<OnboardingGoalOptionV4>* options;
  bool note = false;                 // the anonymous-answers note above Continue
  bool continuesWithoutAnswer = false;
  std::optional<std::string> headerImage{};
  double headerHeight = 0;
  bool mockNotificationHeader = false;  // the Istijabah question's two mock notifications
};

// The questions by v4 step id (the v8 steps use the same ids as wire texts); none for a step
// that is no question. Built once.
const OnboardingV4Question* onboardingV4Question(const std::string& stepId);

// The shared option lists.
const std::vector<OnboardingGoalOptionV4>& onboardingV4YesNo();
const std::vector<OnboardingGoalOptionV4>& onboardingV4WatchAnswers();

}  // namespace tessarin
