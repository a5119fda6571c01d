/*
 * Fills the shared showcase and ask frames for the Apple Watch and Live Activity features. The
 * pages hold no state of their own: each build passes on the feature, the active flag and a
 * callback, and they differ only in how the answer reaches that callback.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_feature_pair_pages_v9.h"

#include "tessarin/screens/onboarding_v9/components/onboarding_premium_feature_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_premium_ask_page_v9.h"

namespace tessarin {

using Feature = OnboardingPremiumFeatureV9;

ui::WidgetPtr OnboardingAppleWatchPreviewPageV9::build(ui::BuildContext&) const {
  return OnboardingPremiumShowcaseV9({.feature = Feature::appleWatch, .active = active, .onNext = onNext});
}

ui::WidgetPtr OnboardingAppleWatchQuestionPageV9::build(ui::BuildContext&) const {
  // The closure copies `onNext`, so it does not depend on this widget object staying alive, and an
  // empty callback makes Next do nothing.
  return OnboardingPremiumAskPageV9({.feature = Feature::appleWatch,
                                     .question = OnboardingQuestionKey::appleWatchQuestion,
                                     .active = active,
                                     .onNext = [next = onNext](const std::string&) {
                                       if (next) next();
                                     }});
}

ui::WidgetPtr OnboardingLaNudgePreviewPageV9::build(ui::BuildContext&) const {
  return OnboardingPremiumShowcaseV9({.feature = Feature::liveActivity, .active = active, .onNext = onNext});
}

ui::WidgetPtr OnboardingLaNudgeQuestionPageV9::build(ui::BuildContext&) const {
  // `onAnswered` already takes the answer text, so it goes through without a wrapper or an empty
  // check here.
  return OnboardingPremiumAskPageV9(
      {.feature = Feature::liveActivity, .question = OnboardingQuestionKey::laNudgeQuestion, .active = active, .onNext = onAnswered});
}

}  // namespace tessarin
