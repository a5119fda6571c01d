#pragma once
// The hub of the calculation settings: the madhab row, the "Show Both Asr Mithl" switch, the
// auto-pilot panel and a summary row each for the method, the high-latitude rule, the angles and
// the minute adjustments, each opening its sheet. While the method is detected automatically
// the four summary rows are dimmed and ignore taps. When the method, rule, angles or
// adjustments sheet closes, notifications and app-blocking windows follow the new times.

#include "runtime/future.h"
#include "tessarin/widgets/settings_controls.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class PrayerTimeManager;

class PrayerTimesBottomSheet : public ui::StatefulWidget {
 public:
  explicit PrayerTimesBottomSheet(bool fromOnboarding = false, ui::Key key = {})
      : StatefulWidget(std::move(key)), fromOnboarding(fromOnboarding) {}
  bool fromOnboarding;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class PrayerTimesBottomSheetState : public ui::State<PrayerTimesBottomSheet> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override;
  // 0.5 while the method is detected automatically, else 1.
  static double opacityFor(const PrayerTimeManager& manager);
};

// The hub's controls: "prayer-times" with the seven rows as children.
SettingsControlCollection<PrayerTimesBottomSheetState> prayerTimesSettingsControls();

// The summary rows' values.
int highLatitudeValueIndex(const PrayerTimeManager& manager);  // 3 when the method owns the rule, else the applied rule
std::string anglesValueText(const PrayerTimeManager& manager);       // "(18.0, 17.0)" or "(18.5)"
std::string adjustmentsValueText(const PrayerTimeManager& manager);  // "(0, 0, +5, 0, +3, 0)"

// Opens the hub as a modal bottom sheet; completes when it closes.
runtime::Future<void> showPrayerTimesBottomSheet(ui::BuildContext& context, bool fromOnboarding = false);

}  // namespace tessarin
