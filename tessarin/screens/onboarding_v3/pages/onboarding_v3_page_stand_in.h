#pragma once
// Stand-in: the page of a v3 step whose own page comes with the shared onboarding pieces
// (`OnboardingSalaamPage`, `OnboardingFeatureUpsell`, `OnboardingSectionStartPage`,
// `OnboardingRatingPage`, `OnboardingPriorityPage`, `OnboardingReframeSalah`, the section
// openers, `OnboardingPageLocationV3`, `OnboardingPageAlwaysLocationV3`, `OnboardingPageMadhabV3`,
// `OnboardingPageNotificationsV3`, `OnboardingPickNotification` and `OnboardingPickReminder`):
// the step's title text when it has one, else its id, and a Next button when it has an action. Each row of the v3
// flow that uses it is replaced by its page when that lands.

#include <functional>
#include <string>

#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;

class OnboardingV3PageStandIn : public ui::StatelessWidget {
 public:
  struct Args {
    std::string stepId;
    std::function<std::string(const AppLocalizations&)> title{};
    std::function<void()> onNext{};
    ui::Key key{};
  };
  explicit OnboardingV3PageStandIn(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
