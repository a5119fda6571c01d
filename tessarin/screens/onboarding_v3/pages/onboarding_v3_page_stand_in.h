#pragma once
// Stand-in: the page of a v3 step whose own page comes with the shared onboarding pieces
// (`OnboardingSalaamPage`, `OnboardingFeatureUpsell`, `OnboardingSectionStartPage`,
// `OnboardingRatingPage`, `OnboardingPriorityPage`, `OnboardingReframeSalah`, the section
// openers, `OnboardingPageLocationV3`, `OnboardingPageAlwaysLocationV3`, `OnboardingPageMadhabV3`,
// `OnboardingPageNotificationsV3`, `OnboardingPickNotification`, `OnboardingPickReminder` and
// `OnboardingPageFinalV3`): the step's title text when it has one, else its id, and a button
// that moves on. On "final" the button completes the onboarding the least way (the stored
// switches when no notifications were chosen, "onboardingComplete", the app group, the
// post-onboarding bookkeeping, the splash after 2 s). Each row of the v3 flow that uses it is
// replaced by its page when that lands.

#include <functional>
#include <string>

#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;

class OnboardingV3PageStandIn : public ui::StatefulWidget {
 public:
  struct Args {
    std::string stepId;
    std::function<std::string(const AppLocalizations&)> title{};
    std::function<void()> onNext{};
    bool completes = false;
    ui::Key key{};
  };
  explicit OnboardingV3PageStandIn(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
