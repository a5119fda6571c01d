#pragma once
// The v5 flow's set-up pages for "customization_start", "location", "always_location", "madhab"
// and "notifications": the v4 pages (onboarding_v4/pages/onboarding_core_setup_pages_v4.h) with
// the v5 option. Each takes the step's next action.

#include <functional>

#include "ui/widgets/framework.h"

namespace tessarin {

#define ZANDREL_ONBOARDING_V5_SETUP_PAGE(Name)                                                  \
  class Name : public ui::StatelessWidget {                                                     \
   public:                                                                                      \
    explicit Name(std::function<void()> onNext, ui::Key key = {})                               \
        : StatelessWidget(std::move(key)), onNext(std::move(onNext)) {}                        \
    std::function<void()> onNext;                                                               \
    ui::WidgetPtr build(ui::BuildContext& context) const override;                              \
  };

ZANDREL_ONBOARDING_V5_SETUP_PAGE(OnboardingSetupStartPageV5)
ZANDREL_ONBOARDING_V5_SETUP_PAGE(OnboardingLocationPageV5)
ZANDREL_ONBOARDING_V5_SETUP_PAGE(OnboardingAlwaysLocationPageV5)
ZANDREL_ONBOARDING_V5_SETUP_PAGE(OnboardingMadhabPageV5)
ZANDREL_ONBOARDING_V5_SETUP_PAGE(OnboardingNotificationsPageV5)

#undef ZANDREL_ONBOARDING_V5_SETUP_PAGE

}  // namespace tessarin
