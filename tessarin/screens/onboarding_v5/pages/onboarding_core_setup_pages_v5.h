#pragma once
// The v5 flow's set-up pages for "customization_start", "location", "always_location", "madhab"
// and "notifications": the v4 pages (onboarding_v4/pages/onboarding_core_setup_pages_v4.h) with
// the v5 option. Each takes the step's next action.

#include "tessarin/screens/onboarding_kit/pages/onboarding_core_setup_pages_v4.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_v5_page_entry.h"

namespace tessarin {

// The start page has no v5 difference.
using OnboardingSetupStartPageV5 = OnboardingSetupStartPageV4;

class OnboardingLocationPageV5 : public OnboardingV5PageEntry<OnboardingLocationPageV4> {
  using OnboardingV5PageEntry::OnboardingV5PageEntry;
};
class OnboardingAlwaysLocationPageV5 : public OnboardingV5PageEntry<OnboardingAlwaysLocationPageV4> {
  using OnboardingV5PageEntry::OnboardingV5PageEntry;
};
class OnboardingMadhabPageV5 : public OnboardingV5PageEntry<OnboardingMadhabPageV4> {
  using OnboardingV5PageEntry::OnboardingV5PageEntry;
};
class OnboardingNotificationsPageV5 : public OnboardingV5PageEntry<OnboardingNotificationsPageV4> {
  using OnboardingV5PageEntry::OnboardingV5PageEntry;
};

}  // namespace tessarin
