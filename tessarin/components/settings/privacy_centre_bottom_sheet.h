#pragma once
// The privacy centre: the privacy position, the one switch over analytics, bug and crash data
// ("isAnalyticsEnabled"; absent shows off and writes false on first opening) and the pledge.
// The switch is the platform's standard one: it sends no toggle event of its own.

#include <optional>

#include "tessarin/widgets/settings_controls.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class PrivacyCentreBottomSheet : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};

class PrivacyCentreBottomSheetState : public ui::State<PrivacyCentreBottomSheet> {
 public:
  void initState() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;
  std::optional<bool> analyticsEnabled;
  void setAnalytics(bool value);
};

SettingsControlCollection<PrivacyCentreBottomSheetState> privacyCentreSettingsControls();

}  // namespace tessarin
