#pragma once
// The v5 flow's story and value pages: the v4 pages with the v5 option (their v5 events and
// the differences the v5 flow lists); the v5 step registry builds them under the v4 step ids.

#include <functional>

#include "ui/widgets/framework.h"

namespace tessarin {

// "salaam": no long press in any environment.
ui::WidgetPtr OnboardingSalaamPageV5(std::function<void()> onNext);
// "rating": the newer user count.
ui::WidgetPtr OnboardingRatingPageV5(std::function<void()> onNext);
// "goals_start" and "reframe_salah": as in v4.
ui::WidgetPtr OnboardingGoalsStartPageV5(std::function<void()> onNext);
ui::WidgetPtr OnboardingPurposePageV5(std::function<void()> onNext);
// "prayer_section_start": the verse's caption under it.
ui::WidgetPtr OnboardingPrayerVersePageV5(std::function<void()> onNext);
// "priority_page": the eyebrow chosen from the stored feelings when not praying.
ui::WidgetPtr OnboardingTestimonialsPageV5(std::function<void()> onNext);
// "allah_priority_page": the texts chosen from the stored routine and barriers, the animation
// in place of the picture.
ui::WidgetPtr OnboardingAllahPriorityPageV5(std::function<void()> onNext);
// "global_users_upsell": `isActive` while the v5 coordinator's current step is this one.
ui::WidgetPtr OnboardingGlobalUsersPageV5(std::function<void()> onNext, bool isActive);

}  // namespace tessarin
