/*
 * Forwards the callback to the v4 reminder and before/after pages together with the v5 flow value,
 * which is what selects their v5 behaviour; no state is held here.
 */
#include "tessarin/screens/onboarding_v5/pages/onboarding_notification_pages_v5.h"

#include "tessarin/screens/onboarding_kit/pages/onboarding_busy_schedule_pages_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_motivation_pages_v4.h"

namespace tessarin {

ui::WidgetPtr OnboardingPrayerReminderPageV5(std::function<void()> onNext) {
  return OnboardingPrayerReminderPageV4(std::move(onNext), OnboardingPageFlow::v5);
}

ui::WidgetPtr OnboardingMotivationalNotificationsPageV5(std::function<void()> onNext) {
  return OnboardingMotivationalNotificationsPageV4(std::move(onNext), OnboardingPageFlow::v5);
}

}  // namespace tessarin
