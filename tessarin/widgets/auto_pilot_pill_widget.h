#pragma once
// The "AUTOPILOT" badge above the location pages' titles: white at 70 % on a flat card of white
// at 10 %, its text the screen height / 71 + 1 (35 on tablets).

#include "ui/widgets/framework.h"

namespace tessarin {

class AutoPilotPill : public ui::StatelessWidget {
 public:
  AutoPilotPill() = default;
  static double fontSize();
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
