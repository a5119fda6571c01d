/*
 * Builds the story pages by handing the caller's next action to the matching v4 page together with
 * the v5 flow value. The functions keep no state and wrap nothing around the result, so what
 * differs between the flows is settled inside the v4 pages, from `flow`. The action is moved
 * along, so a caller's own copy is the one it made before the call.
 */
#include "tessarin/screens/onboarding_v5/pages/onboarding_story_pages_v5.h"

#include "tessarin/screens/onboarding_kit/pages/onboarding_global_users_page_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_goals_story_pages_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_rating_page_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_salaam_page_v4.h"

namespace tessarin {

namespace {
constexpr auto v5 = OnboardingPageFlow::v5;
}

ui::WidgetPtr OnboardingSalaamPageV5(std::function<void()> onNext) {
  return OnboardingSalaamPageV4({.onNext = std::move(onNext), .flow = v5});
}

ui::WidgetPtr OnboardingRatingPageV5(std::function<void()> onNext) {
  return OnboardingRatingPageV4({.onNext = std::move(onNext), .flow = v5});
}

ui::WidgetPtr OnboardingGoalsStartPageV5(std::function<void()> onNext) {
  return OnboardingGoalsStartPageV4({.onNext = std::move(onNext), .flow = v5});
}

ui::WidgetPtr OnboardingPurposePageV5(std::function<void()> onNext) {
  return OnboardingPurposePageV4({.onNext = std::move(onNext), .flow = v5});
}

ui::WidgetPtr OnboardingPrayerVersePageV5(std::function<void()> onNext) {
  return OnboardingPrayerVersePageV4({.onNext = std::move(onNext), .flow = v5});
}

ui::WidgetPtr OnboardingTestimonialsPageV5(std::function<void()> onNext) {
  return OnboardingTestimonialsPageV4({.onNext = std::move(onNext), .flow = v5});
}

ui::WidgetPtr OnboardingAllahPriorityPageV5(std::function<void()> onNext) {
  return OnboardingAllahPriorityPageV4({.onNext = std::move(onNext), .flow = v5});
}

ui::WidgetPtr OnboardingGlobalUsersPageV5(std::function<void()> onNext, bool isActive) {
  // The initialisers must follow the order in which the v4 arguments declare their fields.
  // `isActive` is fixed at this call, so a change of step reaches the page only when it is built
  // again.
  return OnboardingGlobalUsersPageV4({.onNext = std::move(onNext), .isActive = isActive, .flow = v5});
}

}  // namespace tessarin
