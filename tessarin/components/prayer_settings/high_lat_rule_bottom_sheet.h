#pragma once
// The high-latitude rule: twilight angle, middle of the night or seventh of the night, the rule
// actually applied marked, twilight disabled where the method cannot use it, and AUTO SET. Where
// Diyanet's own summer rule decides (method 23 at 45°-60°) nothing can be chosen.

#include "tessarin/widgets/settings_controls.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class PrayerTimeManager;

class HighLatRuleBottomSheet : public ui::StatefulWidget {
 public:
  explicit HighLatRuleBottomSheet(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

class HighLatRuleBottomSheetState : public ui::State<HighLatRuleBottomSheet> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override;
  static bool isRuleSelected(const PrayerTimeManager& manager, int index);
  static bool isRuleEnabled(const PrayerTimeManager& manager, int index);
  // A disabled rule does nothing; a choice always turns AUTO SET off.
  static void selectRule(PrayerTimeManager& manager, int index);
};
SettingsControlCollection<HighLatRuleBottomSheetState> highLatitudeSettingsControls();

}  // namespace tessarin
