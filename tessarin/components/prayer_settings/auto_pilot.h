#pragma once
// Auto-pilot keeps the prayer settings following the user: automatic location, the method
// detected for the country and the "Always" location permission. The panel sits in the hub; the
// sheet opens from the Qibla screen's location row. Both turn auto-pilot on only once the
// always permission is granted, and store it; while it is on the other three switches are
// dimmed and inert.

#include <optional>
#include <string>

#include "runtime/future.h"
#include "tessarin/widgets/settings_controls.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class PrayerTimeManager;

class AutoPilotWidget : public ui::StatefulWidget {
 public:
  explicit AutoPilotWidget(bool isRightToLeft = false, ui::Key key = {})
      : StatefulWidget(std::move(key)), isRightToLeft(isRightToLeft) {}
  bool isRightToLeft;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class AutoPilotWidgetState : public ui::State<AutoPilotWidget> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override;
  runtime::Future<void> onAutoPilotClicked();
  runtime::Future<void> enableAutoPilot(PrayerTimeManager& manager);
  runtime::Future<void> automaticLocation();
  void setAutomaticLocation(bool value);
  void setAutoDetect(bool value);
};
SettingsControlCollection<AutoPilotWidgetState> autoPilotSettingsControls();

class AutoPilotBottomSheet : public ui::StatefulWidget {
 public:
  explicit AutoPilotBottomSheet(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

class AutoPilotBottomSheetState : public ui::State<AutoPilotBottomSheet> {
 public:
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;
  runtime::Future<void> onAutoPilotClicked(bool value);
};

runtime::Future<void> showAutoPilotBottomSheet(ui::BuildContext& context);

// The always-location switch: its change opens the system settings when the permission is
// granted and shown on, the information modal when it is not granted, and nothing otherwise.
class AlwaysPermissionButton : public ui::StatelessWidget {
 public:
  AlwaysPermissionButton(bool value, std::optional<std::string> analyticsSetting = std::nullopt, ui::Key key = {})
      : StatelessWidget(std::move(key)), value(value), analyticsSetting(std::move(analyticsSetting)) {}
  bool value;
  std::optional<std::string> analyticsSetting;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The geolocation facility's level is "always".
runtime::Future<bool> alwaysLocationLevel();

}  // namespace tessarin
