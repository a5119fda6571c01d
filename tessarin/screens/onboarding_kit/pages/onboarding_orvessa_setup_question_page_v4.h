#pragma once
// The Orvessa app-picker demo and set-up question of the v4 and v8 flows ("orvessa_setup_question"): the answer
// under "onboarding_v4_orvessa_setup", "Yes" opening `OrvessaSetupBottomSheet` (the Screen Time
// permission, then the apps), the completion event once per page and `onNext` on every
// completion. The v9 page's logic in the v4 look.

#include <functional>
#include <string>

#include "tessarin/screens/onboarding_kit/pages/onboarding_orvessa_setup_sheet_v9.h"
#include "ui/widgets/framework.h"

namespace tessarin {

using OrvessaAdoptionState = OrvessaAdoptionStateV9;
using OrvessaSetupSheetResult = OrvessaSetupSheetResultV9;

// The v5 flow's page: the answer under "onboarding_v5_orvessa_setup", the "onboarding_v5_orvessa_…"
// events with "source" "onboarding_v5", the sheet's screen "onboarding_v5".
class OnboardingOrvessaSetupQuestionPageV4 : public ui::StatelessWidget {
 public:
  explicit OnboardingOrvessaSetupQuestionPageV4(std::function<void()> onNext,
                                                OnboardingPageFlow flow = OnboardingPageFlow::v4)
      : onNext(std::move(onNext)), flow(flow) {}
  std::function<void()> onNext;
  OnboardingPageFlow flow;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The app-picker demo of the v4 and v8 flows ("orvessa_app_picker_demo"): the v9 demo with the
// v4 "Next" button in the v4 frame.
class OnboardingOrvessaAppPickerDemoPageV4 : public ui::StatelessWidget {
 public:
  explicit OnboardingOrvessaAppPickerDemoPageV4(std::function<void()> onNext, bool showLaunched = false)
      : onNext(std::move(onNext)), showLaunched(showLaunched) {}
  std::function<void()> onNext;
  bool showLaunched;  // drawn launched and revealed: for the host's pictures only
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// `OrvessaSetupBottomSheet` over the app's OrvessaStateManager (the v4 look), opened by
// `source` at `stepId`; its result, none when dismissed.
runtime::Future<std::optional<OrvessaSetupSheetResult>> showOrvessaSetupBottomSheet(ui::BuildContext& context, std::string source,
                                                                                     std::string stepId);

}  // namespace tessarin
