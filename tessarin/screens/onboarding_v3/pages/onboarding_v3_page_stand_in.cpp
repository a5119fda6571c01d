#include "tessarin/screens/onboarding_v3/pages/onboarding_v3_page_stand_in.h"

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_v3/components/onboarding_button.h"
#include "tessarin/utils/dimensions.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {

ui::WidgetPtr OnboardingV3PageStandIn::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  const std::string title = args.title ? args.title(l10n) : args.stepId;
  auto text = ui::Text(title, {.style = ui::TextStyle{.color = ui::Colors::white,
                                                      .fontSize = Dimensions::fontSize28(),
                                                      .fontWeight = ui::FontWeight::w600},
                               .textAlign = ui::TextAlign::center});
  ui::WidgetList children{ui::Expanded({.child = ui::Center({.child = text})})};
  // Without an action (a flow whose footer moves on) the page has no button of its own.
  if (args.onNext) children.push_back(OnboardingButton({.onPressed = args.onNext, .label = l10n.onboardingNext()}));
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(Dimensions::dynamicSizeOf(24), 0),
                      .child = ui::Column({.children = std::move(children), .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
}

}  // namespace tessarin
