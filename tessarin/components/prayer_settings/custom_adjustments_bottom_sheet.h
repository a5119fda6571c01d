#pragma once
// The six minute adjustments (Fajr, sunrise, Dhuhr, Asr, Maghrib, Isha) in their shown form,
// each row opening a wheel that applies every step at once, and the AUTO SET switch that hands
// them (and the angles) back to the method.

#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/widgets/settings_controls.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class CustomAdjustmentsBottomSheet : public ui::StatefulWidget {
 public:
  explicit CustomAdjustmentsBottomSheet(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

class CustomAdjustmentsBottomSheetState : public ui::State<CustomAdjustmentsBottomSheet> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override;
};
SettingsControlCollection<CustomAdjustmentsBottomSheetState> customAdjustmentsSettingsControls();

// The shown values a row offers: both the shown value and the stored one (shown plus the
// official preset's offset) stay within an hour either way.
PrayerTimeManager::Range sheetAdjustmentRange(const PrayerTimeManager& manager, PrayerTimeManager::AdjustmentSelector pick);

}  // namespace tessarin
