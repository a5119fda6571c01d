#pragma once
// The v5 flow's Fajr pages for "fajr_section_start", "fajr_smart_alarm_demo",
// "fajr_easier_question" and "fajr_alarm_upsell": the v4 pages with the v5 option (the quick
// scale, the hook and the button with the headline, the "Turn on" texts with the treatment, the
// v5 events, sheet and smart-alarm body). The shortcut page has no v5 difference. Each takes the
// parameters of the v4 page: `onNext`, `smartAlarmTreatment` and, for the demo, `isActive`.

#include "tessarin/screens/onboarding_kit/pages/onboarding_fajr_benefits_pages_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_fajr_easier_question_page_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_fajr_smart_alarm_demo_page_v4.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_v5_page_entry.h"

namespace tessarin {

class OnboardingFajrBenefitsPageV5 : public OnboardingV5ArgsPageEntry<OnboardingFajrBenefitsPageV4> {
  using OnboardingV5ArgsPageEntry::OnboardingV5ArgsPageEntry;
};
class OnboardingFajrSmartAlarmDemoPageV5 : public OnboardingV5ArgsPageEntry<OnboardingFajrSmartAlarmDemoPageV4> {
  using OnboardingV5ArgsPageEntry::OnboardingV5ArgsPageEntry;
};
class OnboardingFajrEasierQuestionPageV5 : public OnboardingV5ArgsPageEntry<OnboardingFajrEasierQuestionPageV4> {
  using OnboardingV5ArgsPageEntry::OnboardingV5ArgsPageEntry;
};
using OnboardingFajrAlarmShortcutPageV5 = OnboardingFajrAlarmShortcutPageV4;

}  // namespace tessarin
