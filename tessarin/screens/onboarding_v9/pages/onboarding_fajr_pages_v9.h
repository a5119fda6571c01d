#pragma once
// The Fajr smart alarm pair of the v9 flow. The showcase page is the showcase frame with the
// step's "next". The ask page keeps its answer by the question-page pattern; with the session's
// Fajr smart alarm fact, "Yes" opens the Fajr alarm set-up sheet at once (its permission step
// only where the phone offers alarms), and a sheet that closes with "alarm_set" or
// "permission_denied" moves the page on. The set-up's completion event is sent once per page;
// "next" runs on every completion. The sheet-open mark is set before the availability check, so
// taps during the check open one sheet.

#include <functional>
#include <string>

#include "runtime/future.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_fajr_alarm_setup_sheet_v4.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingFajrSmartAlarmDemoPageV9 : public ui::StatelessWidget {
 public:
  OnboardingFajrSmartAlarmDemoPageV9(std::function<void()> onNext, bool active) : onNext(std::move(onNext)), active(active) {}
  std::function<void()> onNext;
  bool active;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class OnboardingFajrEasierQuestionPageV9 : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<void()> onNext{};
    bool offerSetup = false;
    bool active = false;
    ui::Key key{};
  };
  explicit OnboardingFajrEasierQuestionPageV9(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The Fajr alarm set-up sheet in the v9 look (the v4 pages' sheet, one logic).
using OnboardingFajrAlarmSetupV9 = FajrAlarmSetupSheetArgs;
ui::WidgetPtr onboardingFajrAlarmSetupSheetV9(OnboardingFajrAlarmSetupV9 setup);

}  // namespace tessarin
