#pragma once
// The Fajr question of the v4 and v8 flows ("fajr_easier_question"): "Yes" or "No" kept under
// "onboarding_question_fajr_easier" by the single-choice page (the alarm clock under the cards).
// With the smart-alarm treatment, choosing "Yes" opens the Fajr alarm set-up sheet, a sheet
// closing with a result completes the page, and "Next" completes it too; without it "Next"
// only moves on and the page sends nothing of its own.
//
// The v5 flow's page asks "Turn on your Smart Fajr Alarm?" with the treatment, sends the
// "onboarding_v5_fajr_alarm_…" events with "source" "onboarding_v5" and opens the v5 sheet.

#include <functional>

#include "tessarin/screens/onboarding_kit/onboarding_page_flow.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingFajrEasierQuestionPageV4 : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<void()> onNext{};
    bool smartAlarmTreatment = false;
    OnboardingPageFlow flow = OnboardingPageFlow::v4;
    ui::Key key{};
  };
  explicit OnboardingFajrEasierQuestionPageV4(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
