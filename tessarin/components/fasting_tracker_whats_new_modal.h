#pragma once
// FastingTrackerWhatsNewInfoModal: the one-page sheet that introduces the fasting tracker (the
// reasons to pick, the tick of a made-up fast); its button closes it and opens the fasting
// tracker on today's page. The chips and the sample row only illustrate.

#include <string>

#include "ui/widgets/framework.h"

namespace tessarin {

class FastingTrackerWhatsNewInfoModal : public ui::StatelessWidget {
 public:
  FastingTrackerWhatsNewInfoModal() = default;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
  // One reason chip, unselected unless asked.
  static ui::WidgetPtr missedPrayerOption(const std::string& label, const std::string& icon, bool selected = false);
};

}  // namespace tessarin
