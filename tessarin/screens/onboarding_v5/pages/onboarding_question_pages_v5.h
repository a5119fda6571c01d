#pragma once
// The v5 flow's question pages: the v4 pages (onboarding_v4/pages/onboarding_question_pages_v4.h)
// with the same parameters. The answers go through the v5 flow's answer store, whose version
// label "v5" the quiz events carry; the multi-select question keeps its answers under the key it
// is given (the prayer barriers and the feelings question each their own).

#include "tessarin/screens/onboarding_kit/pages/onboarding_question_pages_v4.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_v5_page_entry.h"

namespace tessarin {

using OnboardingChoiceOptionV5 = OnboardingChoiceOptionV4;
using OnboardingGoalOptionV5 = OnboardingGoalOptionV4;
using OnboardingChoiceQuestionV5 = OnboardingChoiceQuestionV4;
using OnboardingQuizMultipleSelectQuestionV5 = OnboardingQuizMultipleSelectQuestionV4;
using OnboardingSingleChoiceQuestionV5 = OnboardingSingleChoiceQuestionV4;

class OnboardingMultiSelectQuestionV5 : public OnboardingV5ArgsPageEntry<OnboardingMultiSelectQuestionV4> {
  using OnboardingV5ArgsPageEntry::OnboardingV5ArgsPageEntry;
};

}  // namespace tessarin
