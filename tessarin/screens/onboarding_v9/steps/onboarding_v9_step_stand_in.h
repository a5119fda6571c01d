#pragma once
// The page of a v9 step the step table has no page for (every step of the flow has its own; a
// value outside the list gets this): its wire text over the flow's navy and the primary button,
// or, for a question answered through the row's answer action, one button per answer. It keeps
// every member a row hands to a page, so a table's wiring can be exercised without its pages.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "tessarin/screens/onboarding_v9/route/onboarding_v9_route.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingStepStandInV9 : public ui::StatelessWidget {
 public:
  struct Args {
    onboarding_v9::StepId step{};
    std::function<void()> onNext{};
    std::function<void()> onBack{};
    std::function<void()> onSkipNext{};
    bool isSettled = false;
    std::optional<bool> openAtEnd{};
    std::optional<bool> animate{};
    std::optional<bool> isFemale{};
    std::optional<bool> alarmAvailable{};
    std::optional<bool> fajrSmartAlarm{};
    std::function<core::DateTime()> clock{};
    // The answers offered instead of Next ("Yes", "No"), each handed to onAnswer.
    std::vector<std::string> answers{};
    std::function<void(const std::string&)> onAnswer{};
    ui::Key key{};
  };
  explicit OnboardingStepStandInV9(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
