#include "tessarin/screens/onboarding/onboarding_paragraph.h"

#include "tessarin/utils/dimensions.h"

namespace tessarin {

ui::TextStyle OnboardingParagraph::style() {
  return ui::TextStyle{.color = ui::Color(0xB3FFFFFF),
                       .fontSize = Device::get().isLargeScreen ? 24.0 : Dimensions::fontSize17(),
                       .fontWeight = ui::FontWeight::w400,
                       .fontFamily = "Poppins"};
}

}  // namespace tessarin
