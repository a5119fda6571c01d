#include "tessarin/screens/onboarding_v5/pages/onboarding_story_pages_v5.h"

#include "tessarin/screens/onboarding_v4/pages/onboarding_rating_page_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_salaam_page_v4.h"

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

}  // namespace tessarin
