#pragma once
// Every calculation method in a fixed order, with the official timetables offered for the place
// listed after the method each authority names as its own, and the "Auto Detect" switch. Under
// the chosen official entry: where the times come from, the locality or prayer zone in use, and
// why a date falls back to calculation. A choice applies at once and the sheet stays open.

#include <vector>

#include "runtime/future.h"
#include "tessarin/backend/official_times/source_decision.h"
#include "tessarin/widgets/settings_controls.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class PrayerTimeManager;

class CalculationMethodBottomSheet : public ui::StatefulWidget {
 public:
  explicit CalculationMethodBottomSheet(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

class CalculationMethodBottomSheetState : public ui::State<CalculationMethodBottomSheet> {
 public:
  void didChangeDependencies() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;
  // The choice, then notifications rescheduled, "Auto Detect" off, the method re-resolved, and
  // the app-blocking windows once the widget record is written.
  runtime::Future<void> updateSelectedMethod(CalculationMethodChoice choice);
  PrayerTimeManager* prayerTimeManager = nullptr;
};

SettingsControlCollection<CalculationMethodBottomSheetState> calculationMethodSettingsControls(
    bool listsOmanMethod, const std::vector<OfficialMethod>& officialMethods);

// The calculated methods in display order.
const std::vector<int64_t>& calculationMethodOrder();

}  // namespace tessarin
