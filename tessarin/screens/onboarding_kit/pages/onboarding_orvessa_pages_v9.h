#pragma once
// The Orvessa pages of the v9 flow: the showcase (`orvessaIntro`), a tap-through picture of
// picking an app and meeting its shield (`orvessaAppPickerDemo`, which the route does not
// visit), and the set-up question (`orvessaSetupQuestion`), whose "Yes" opens the Orvessa
// set-up sheet. The answer lives in "onboarding_v4_orvessa_setup" (read when the page is made,
// never opening the sheet then). A closed sheet moves the page on (a refusal too); the
// completion event is sent once per page, "next" on every completion.

#include <functional>
#include <memory>

#include "runtime/future.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_orvessa_setup_sheet_v9.h"
#include "ui/widgets/framework.h"

namespace tessarin {

inline constexpr const char* kOnboardingOrvessaSetupKey = "onboarding_v4_orvessa_setup";
inline constexpr const char* kOnboardingV5OrvessaSetupKey = "onboarding_v5_orvessa_setup";

class OnboardingOrvessaIntroPageV9 : public ui::StatelessWidget {
 public:
  OnboardingOrvessaIntroPageV9(std::function<void()> onNext, bool active) : onNext(std::move(onNext)), active(active) {}
  std::function<void()> onNext;
  bool active;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The legacy look is the v4 page (`OnboardingOrvessaAppPickerDemoPageV4`): the v4 "Next" button
// in the v4 frame; the demo is one.
class OnboardingOrvessaAppPickerDemoPageV9 : public ui::StatefulWidget {
 public:
  explicit OnboardingOrvessaAppPickerDemoPageV9(std::function<void()> onNext, bool showLaunched = false,
                                                OrvessaSetupStepLookV9 look = OrvessaSetupStepLookV9::v9)
      : onNext(std::move(onNext)), showLaunched(showLaunched), look(look) {}
  std::function<void()> onNext;
  bool showLaunched;  // drawn launched and revealed: for the host's pictures only
  OrvessaSetupStepLookV9 look;
  static constexpr int kLaunchMs = 480;
  static constexpr int kRevealMs = 1080;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The legacy look is the v4 page (`OnboardingOrvessaSetupQuestionPageV4`): its layout and the
// sheet in the v4 look; the logic is one.
class OnboardingOrvessaSetupQuestionPageV9 : public ui::StatefulWidget {
 public:
  OnboardingOrvessaSetupQuestionPageV9(std::function<void()> onNext, bool active,
                                       OrvessaSetupStepLookV9 look = OrvessaSetupStepLookV9::v9,
                                       OnboardingPageFlow flow = OnboardingPageFlow::v4)
      : onNext(std::move(onNext)), active(active), look(look), flow(flow) {}
  std::function<void()> onNext;
  bool active;
  OrvessaSetupStepLookV9 look;
  // The v5 flow's page (in the legacy look): its answer under "onboarding_v5_orvessa_setup", the
  // v5 events with "source" "onboarding_v5".
  OnboardingPageFlow flow;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The set-up sheet's actions over the app's OrvessaStateManager: the Screen Time authorisation
// (any failure false), and the app picker, cancelled when the sheet's route pops; it switches the
// feature on when apps are selected (an earlier selection counts) and answers the manager's
// snapshot, or the empty one when the sheet is gone or not on top, or on any failure.
// `alive` is the sheet's lifetime: gone, the context is not touched again.
runtime::Future<bool> onboardingOrvessaRequestAuthorizationV9(ui::BuildContext& context, std::weak_ptr<void> alive);
runtime::Future<OrvessaAdoptionStateV9> onboardingOrvessaSelectAppsV9(ui::BuildContext& context, std::weak_ptr<void> alive);

}  // namespace tessarin
