/*
 * Builds the v4 multi-select question from a copy of the arguments, with the v5 flow set and the
 * key cleared.
 */
#include "tessarin/screens/onboarding_v5/pages/onboarding_question_pages_v5.h"

namespace tessarin {

ui::WidgetPtr OnboardingMultiSelectQuestionV5::build(ui::BuildContext&) const {
  auto a = args;
  a.flow = OnboardingPageFlow::v5;
  a.key = {};
  return OnboardingMultiSelectQuestionV4(std::move(a));
}

}  // namespace tessarin
