#pragma once
// The v5 names of the reminder and before/after pages: the v4 pages with the v5 option (their
// texts, the reminder's start on "No extra reminders" and its example at once, the before/after
// title from the motivation answer over the looping comparison).

#include <functional>

#include "ui/widgets/framework.h"

namespace tessarin {

// Step "pick_reminder".
ui::WidgetPtr OnboardingPrayerReminderPageV5(std::function<void()> onNext);
// Step "motivational_notifications_upsell".
ui::WidgetPtr OnboardingMotivationalNotificationsPageV5(std::function<void()> onNext);

}  // namespace tessarin
