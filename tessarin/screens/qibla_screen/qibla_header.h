#pragma once
// The top of the Qibla tab: the location caption with its mode icon, the city pill, the
// auto-pilot caption and switch pill, the information button with the troubleshooting sheet,
// and the debug sensor strip. The header tint says facing (peach), trusted location (white) or
// a manual location not refreshed since the app went to the background (grey at 50 %).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/future.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

struct QiblaDebugSensorGroup;
class QiblaViewModel;

// `full` adds the grey of a stale manual location (the city and the information button).
ui::Color qiblaHeaderTint(bool facing, bool inAppAutomaticLocation, bool full);
// Each blank followed by a hair space (U+200A).
std::string qiblaSpacedText(const std::string& text);

class QiblaLocationText : public ui::StatelessWidget {
 public:
  explicit QiblaLocationText(bool facing) : facing(facing) {}
  bool facing;
  // "auto_location_on.svg" with in-app automatic location, else "location_gps.svg".
  static std::string setLocationIcon(bool inAppAutomaticLocation);
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class QiblaCityNameWidget : public ui::StatelessWidget {
 public:
  explicit QiblaCityNameWidget(bool facing) : facing(facing) {}
  bool facing;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class AutoPilotText : public ui::StatelessWidget {
 public:
  explicit AutoPilotText(bool facing) : facing(facing) {}
  bool facing;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The auto-pilot switch in its navy pill, the Qibla header's and the settings tab's auto-pilot
// card's. With a name every change is reported as a settings toggle of that name first.
class AutoPilotSwitch : public ui::StatelessWidget {
 public:
  struct Args {
    std::string name{};  // empty: no toggle event
    bool value = false;
    std::function<void(bool)> onChanged{};
    std::optional<std::string> label{};  // what a screen reader calls it (default: the Autopilot badge's name)
    ui::Key key{};
  };
  explicit AutoPilotSwitch(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The Qibla header's auto-pilot switch; its value and handler come from the hooks.
class AutoPilotQiblaWidget : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};

class QiblaInformation : public ui::StatelessWidget {
 public:
  explicit QiblaInformation(bool facing) : facing(facing) {}
  bool facing;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The troubleshooting sheet's panel.
class QiblaInformationSheet : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// "Still Have an Issue?": builds the support form's address with the diagnostics, then closes
// the sheet and opens it; a form that cannot open shows "Could not open the support form.".
class QiblaStillHaveAnIssueButton : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};

class QiblaDebugSensorStrip : public ui::StatelessWidget {
 public:
  QiblaDebugSensorStrip(std::vector<QiblaDebugSensorGroup> groups, std::function<void()> onTap);
  std::vector<QiblaDebugSensorGroup> groups;
  std::function<void()> onTap;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
