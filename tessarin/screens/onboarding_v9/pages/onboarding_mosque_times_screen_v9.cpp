#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_times_screen_v9.h"

#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {

ui::WidgetPtr OnboardingMosqueTimesScreenV9::build(ui::BuildContext&) const {
  const auto style = [](double size, ui::FontWeight weight, ui::Color colour) {
    return ui::TextStyle{.color = colour, .fontSize = size, .fontWeight = weight, .fontFamily = kOnboardingV9Font};
  };
  return ui::SizedBox({.width = size.width, .height = size.height,
                       .child = ui::ColoredBox({.color = OnboardingV9Colors::deepNavy,
                                                .child = ui::Center({.child = ui::Padding({.padding = ui::EdgeInsets::symmetric(32, 0),
                                                                                           .child = ui::Column({.children = {
                                                                                                                    ui::Text(mosque.displayName(), {.style = style(26, ui::FontWeight::w600, ui::Color(0xFFFFFFFF)),
                                                                                                                                                    .textAlign = ui::TextAlign::center}),
                                                                                                                    ui::SizedBox({.height = 8}),
                                                                                                                    ui::Text(mosque.locationLine(), {.style = style(16, ui::FontWeight::w400, OnboardingV9Colors::supportingWhite),
                                                                                                                                                     .textAlign = ui::TextAlign::center})},
                                                                                                                .mainAxisSize = ui::MainAxisSize::min})})})})});
}

}  // namespace tessarin
