#pragma once
// The Fajr and Isha depression angles on a wheel (9.0° to 18.5° in half degrees, plus the
// method's own when it lies outside), and the AUTO SET switch that hands them (and the minute
// adjustments) back to the method. An interval method shows no Isha row.

#include <vector>

#include "tessarin/widgets/settings_controls.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class CustomAngleBottomSheet : public ui::StatefulWidget {
 public:
  explicit CustomAngleBottomSheet(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

class CustomAngleBottomSheetState : public ui::State<CustomAngleBottomSheet> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override;
};
SettingsControlCollection<CustomAngleBottomSheetState> customAngleSettingsControls();

// 9.0, 9.5, … 18.5.
const std::vector<double>& possibleAngles();
// possibleAngles with the current angle added in order when it is not among them.
std::vector<double> wheelAngles(double current);

}  // namespace tessarin
