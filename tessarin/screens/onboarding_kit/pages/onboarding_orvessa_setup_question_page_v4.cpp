/*
 * Wraps the v9 question and demo pages in their legacy look and opens the same set-up sheet on its
 * own, outside the question page. State, storage and events stay with the wrapped widgets.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_orvessa_setup_question_page_v4.h"

#include "tessarin/screens/onboarding_kit/onboarding_setup_sheet_v9.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_orvessa_pages_v9.h"

namespace tessarin {

// The page is passed as active from the start, since this wrapper has no such flag of its own.
ui::WidgetPtr OnboardingOrvessaSetupQuestionPageV4::build(ui::BuildContext&) const {
  return OnboardingOrvessaSetupQuestionPageV9(onNext, true, OrvessaSetupStepLookV9::legacy, flow);
}

ui::WidgetPtr OnboardingOrvessaAppPickerDemoPageV4::build(ui::BuildContext&) const {
  return OnboardingOrvessaAppPickerDemoPageV9(onNext, showLaunched, OrvessaSetupStepLookV9::legacy);
}

runtime::Future<std::optional<OrvessaSetupSheetResult>> showOrvessaSetupBottomSheet(ui::BuildContext& context, std::string source,
                                                                                     std::string stepId) {
  // The progress callbacks are left unset, which the sheet tolerates, so the caller learns the
  // outcome from the returned result alone.
  OrvessaSetupBottomSheetV9::Args args{.authorize = onboardingOrvessaRequestAuthorizationV9,
                                       .selectApps = onboardingOrvessaSelectAppsV9,
                                       .source = std::move(source),
                                       .stepId = std::move(stepId),
                                       .look = OrvessaSetupStepLookV9::legacy};
  co_return co_await showOnboardingSetupSheetV9<OrvessaSetupSheetResult>(
      context, [args](ui::BuildContext&) -> ui::WidgetPtr { return OrvessaSetupBottomSheetV9(args); });
}

}  // namespace tessarin
