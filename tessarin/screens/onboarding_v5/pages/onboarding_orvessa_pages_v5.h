#pragma once
// The v5 flow's Orvessa pages for "orvessa_intro", "orvessa_app_picker_demo" and
// "orvessa_setup_question": the v4 pages with the v5 option (the intro's hook line, the set-up
// question's v5 key, events and sheet). The app-picker demo has no v5 difference.

#include "tessarin/screens/onboarding_kit/pages/onboarding_orvessa_intro_page_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_orvessa_setup_question_page_v4.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_v5_page_entry.h"

namespace tessarin {

class OnboardingOrvessaIntroPageV5 : public OnboardingV5PageEntry<OnboardingOrvessaIntroPageV4> {
  using OnboardingV5PageEntry::OnboardingV5PageEntry;
};
using OnboardingOrvessaAppPickerDemoPageV5 = OnboardingOrvessaAppPickerDemoPageV4;
class OnboardingOrvessaSetupQuestionPageV5 : public OnboardingV5PageEntry<OnboardingOrvessaSetupQuestionPageV4> {
  using OnboardingV5PageEntry::OnboardingV5PageEntry;
};

}  // namespace tessarin
