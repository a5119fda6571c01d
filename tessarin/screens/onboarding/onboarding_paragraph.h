#pragma once
// The onboarding pages' body paragraph style: Poppins regular, white at 70 %, 24 on a large
// screen, else 17 on the design scale. The older flows' paragraph view comes with them.

#include "ui/painting/text_style.h"

namespace tessarin {

class OnboardingParagraph {
 public:
  static ui::TextStyle style();
};

}  // namespace tessarin
