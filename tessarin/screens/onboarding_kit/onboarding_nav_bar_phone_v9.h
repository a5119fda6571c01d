#pragma once
// The lower part of a phone showing the tab bar a user is choosing on the v9 tab page: the
// chosen tabs share the bar's width, the others shrink to nothing; each tab opens or closes its
// slot, fades and scales when the choice changes. The prayer tab, always first, is coral. The
// bar speaks as one live region: "Nav bar preview: Prayer, Qibla, Tracker, Settings".

#include <string>

#include "core/duration.h"
#include "tessarin/screens/onboarding_kit/onboarding_tab_bar_choice_v9.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;

// A 24 × 24 box with the tab's icon tinted in the colour.
ui::WidgetPtr onboardingTabIconV9(OnboardingTabV9 tab, ui::Color colour);
// The tab's full name (the tab page's option list).
std::string onboardingTabNameV9(OnboardingTabV9 tab, const AppLocalizations& l10n);
// The short label under the icon ("Quran", "Habits").
std::string onboardingTabLabelV9(OnboardingTabV9 tab, const AppLocalizations& l10n);

class OnboardingNavBarPhoneV9 : public ui::StatelessWidget {
 public:
  // The tab page passes 360 ms, or zero under reduced motion.
  OnboardingNavBarPhoneV9(OnboardingTabBarChoiceV9 choice, core::Duration duration, ui::Key key = {})
      : StatelessWidget(std::move(key)), choice(std::move(choice)), duration(duration) {}
  OnboardingTabBarChoiceV9 choice;
  core::Duration duration;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
