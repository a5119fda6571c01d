#pragma once
// The v5 flow's feature preview, phone-usage, habit and dua pages: each the v4 page with the v5
// option (the v5 keys, events, titles and timings); nothing of a page is copied here.

#include <functional>

#include "ui/widgets/framework.h"

namespace tessarin {

// "widget_upsell": the looping widget animation.
ui::WidgetPtr OnboardingWidgetPreviewPageV5(std::function<void()> onNext);
// "apple_watch_upsell": `onboardingWatchGlanceV5Title`, no scrolling.
ui::WidgetPtr OnboardingAppleWatchPreviewPageV5(std::function<void()> onNext, bool isActive);
// "tracker_intro": as v4.
ui::WidgetPtr OnboardingTrackerIntroPageV5(std::function<void()> onNext);
// "tracker_streak_widget": the streak at twice its speed.
ui::WidgetPtr OnboardingTrackerStreakWidgetPageV5(std::function<void()> onNext);
// "phone_usage_question": "onboarding_v5_phone_usage", "onboarding_v5_phone_usage_completed" per press.
ui::WidgetPtr OnboardingPhoneUsageQuestionPageV5(std::function<void()> onNext);
// "phone_usage_result_hours": the figures of "onboarding_v5_phone_usage".
ui::WidgetPtr OnboardingPhoneUsageResultHoursPageV5(std::function<void()> onNext);
// "phone_usage_result_break_cycle": as v4.
ui::WidgetPtr OnboardingPhoneUsageResultBreakCyclePageV5(std::function<void()> onNext);
// "prayer_habit_outcome": `playGraph` after "prayer_consistency_question"; the v5 outcome event.
ui::WidgetPtr OnboardingPrayerHabitOutcomePageV5(std::function<void()> onNext, bool isActive, bool playGraph);
// "dua_section_start": the accent label and `onboardingDuaPowerBody`.
ui::WidgetPtr OnboardingDuaSectionStartPageV5(std::function<void()> onNext);

}  // namespace tessarin
