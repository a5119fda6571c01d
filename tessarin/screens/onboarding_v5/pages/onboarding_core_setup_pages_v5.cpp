/*
 * Builds each v5 set-up page as its v4 counterpart, passing on the step's next action, so a change
 * to a v4 page also shows in the v5 flow.
 */
#include "tessarin/screens/onboarding_v5/pages/onboarding_core_setup_pages_v5.h"

#include "tessarin/screens/onboarding_v4/pages/onboarding_core_setup_pages_v4.h"

namespace tessarin {

namespace {
// Shared by the four pages that take a flow option, which keeps them in agreement.
constexpr auto kV5 = OnboardingPageFlow::v5;
}

// The start page has no v5 difference.
ui::WidgetPtr OnboardingSetupStartPageV5::build(ui::BuildContext&) const {
  return OnboardingSetupStartPageV4(onNext);
}
ui::WidgetPtr OnboardingLocationPageV5::build(ui::BuildContext&) const { return OnboardingLocationPageV4(onNext, kV5); }
ui::WidgetPtr OnboardingAlwaysLocationPageV5::build(ui::BuildContext&) const {
  return OnboardingAlwaysLocationPageV4(onNext, kV5);
}
ui::WidgetPtr OnboardingMadhabPageV5::build(ui::BuildContext&) const { return OnboardingMadhabPageV4(onNext, kV5); }
ui::WidgetPtr OnboardingNotificationsPageV5::build(ui::BuildContext&) const {
  return OnboardingNotificationsPageV4(onNext, kV5);
}

}  // namespace tessarin
