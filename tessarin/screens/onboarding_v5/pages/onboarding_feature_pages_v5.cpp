/*
 * Builds each of these v5 pages by handing its callback and, where the page takes them, its flags
 * to the matching v4 page. The pages that differ in v5 also receive `kV5`. The tracker intro and
 * the break-cycle result pass the callback alone. No state is kept between calls, so a page
 * depends only on its arguments.
 */
#include "tessarin/screens/onboarding_v5/pages/onboarding_feature_pages_v5.h"

#include "tessarin/screens/onboarding_kit/pages/onboarding_dua_tahajjud_pages_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_feature_previews_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_outcomes_page_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_phone_usage_pages_v4.h"

namespace tessarin {

namespace {
// One constant for all the calls below, so they cannot end up with different flows.
constexpr auto kV5 = OnboardingAnimationOutcomeTracker::Flow::v5;
}

ui::WidgetPtr OnboardingWidgetPreviewPageV5(std::function<void()> onNext) {
  return OnboardingWidgetPreviewPageV4({.onNext = std::move(onNext), .flow = kV5});
}

// `isActive` is passed by value: when the current step changes, the caller has to build this page
// again with the new flag.
ui::WidgetPtr OnboardingAppleWatchPreviewPageV5(std::function<void()> onNext, bool isActive) {
  return OnboardingAppleWatchPreviewPageV4({.onNext = std::move(onNext), .isActive = isActive, .flow = kV5});
}

ui::WidgetPtr OnboardingTrackerIntroPageV5(std::function<void()> onNext) {
  return OnboardingTrackerIntroPageV4(std::move(onNext));
}

ui::WidgetPtr OnboardingTrackerStreakWidgetPageV5(std::function<void()> onNext) {
  return OnboardingTrackerStreakWidgetPageV4({.onNext = std::move(onNext), .flow = kV5});
}

ui::WidgetPtr OnboardingPhoneUsageQuestionPageV5(std::function<void()> onNext) {
  return OnboardingPhoneUsageQuestionPageV4({.onNext = std::move(onNext), .flow = kV5});
}

ui::WidgetPtr OnboardingPhoneUsageResultHoursPageV5(std::function<void()> onNext) {
  return OnboardingPhoneUsageResultHoursPageV4({.onNext = std::move(onNext), .flow = kV5});
}

ui::WidgetPtr OnboardingPhoneUsageResultBreakCyclePageV5(std::function<void()> onNext) {
  return OnboardingPhoneUsageResultBreakCyclePageV4(std::move(onNext));
}

// `playGraph` is the caller's decision and goes through unchanged; nothing here checks which step
// came before.
ui::WidgetPtr OnboardingPrayerHabitOutcomePageV5(std::function<void()> onNext, bool isActive, bool playGraph) {
  return OnboardingPrayerHabitOutcomePageV4(
      {.onNext = std::move(onNext), .isActive = isActive, .playGraph = playGraph, .flow = kV5});
}

ui::WidgetPtr OnboardingDuaSectionStartPageV5(std::function<void()> onNext) {
  return OnboardingDuaSectionStartPageV4({.onNext = std::move(onNext), .flow = kV5});
}

}  // namespace tessarin
