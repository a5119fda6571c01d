#include "tessarin/screens/onboarding_v4/pages/onboarding_v4_stand_in_page.h"

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

class StandInState final : public ui::State<OnboardingV4StandInPage> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& a = widget().args;
    const auto white = ui::TextStyle{
        .color = ui::Colors::white, .fontSize = onboardingV9Size(22), .fontWeight = ui::FontWeight::w600};
    auto onContinue = a.onContinue;
    ui::WidgetList buttons{OnboardingButtonV9({.label = l10n.onboardingNext(), .onTap = [onContinue] {
                                                 if (onContinue) onContinue();
                                               }})};
    if (a.secondary) {
      auto action = a.secondary->second;
      buttons.push_back(ui::SizedBox({.height = onboardingV9Size(8)}));
      buttons.push_back(
          OnboardingButtonV9({.label = a.secondary->first(l10n), .onTap = [action] { action(); }}));
    }
    return ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(24, 0),
         .child = ui::Column(
             {.children = {
                  ui::Expanded(
                      {.child = ui::Center(
                           {.child = ui::Semantics(
                                {.label = a.stepId,
                                 .excludeSemantics = true,
                                 .child = ui::Text(
                                     a.stepId, {.style = white, .textAlign = ui::TextAlign::center})})})}),
                  ui::Column({.children = std::move(buttons), .mainAxisSize = ui::MainAxisSize::min})}})});
  }
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingV4StandInPage::createState() const {
  return std::make_unique<StandInState>();
}

}  // namespace tessarin
