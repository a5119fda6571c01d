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

// The Fajr alarm set-up sheet (its permission step, then the smart alarm's configuration),
// closing with "alarm_set" or "permission_denied"; none when dismissed. Every status it reads
// or obtains goes to `onStatus` first.
struct OnboardingFajrAlarmSetupV9 {
  bool alarmAvailable = false;
  std::function<runtime::Future<std::string>()> requestPermission{};
  std::function<runtime::Future<std::string>()> currentStatus{};
  std::function<void(const std::string&)> onStatus{};
  // The permission step drawn busy: for the host's pictures only.
  bool showBusy = false;
};
ui::WidgetPtr onboardingFajrAlarmSetupSheetV9(OnboardingFajrAlarmSetupV9 setup);

}  // namespace tessarin
