#pragma once
// Where today's prayer times come from, in one short paragraph under the auto-pilot switches:
// an official timetable, the method detected for the country (at the current or the last
// recorded location), or a method chosen by hand; with a second line when a chosen published
// timetable does not supply today's times. Parts between "**" are bold.

#include <string>

#include "tessarin/widgets/settings_controls.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class PrayerTimeManager;

enum class AutoDetectMode { currentLocation, lastLocation, manual };
AutoDetectMode autoDetectModeOf(const PrayerTimeManager& manager);
// The mode's text with its "**" markers.
std::string markedAutoDetectMessage(const AppLocalizations& l10n, AutoDetectMode mode, std::string_view method,
                                    std::string_view country);
// The whole paragraph the mode shows now (official text or marked message, and the reason line).
std::string autoDetectMessageText(const AppLocalizations& l10n, const PrayerTimeManager& manager, AutoDetectMode mode,
                                  const std::string& languageCode, const std::string& methodName);

class AutoDetectMessage : public ui::StatefulWidget {
 public:
  explicit AutoDetectMessage(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

class AutoDetectMessageState : public ui::State<AutoDetectMessage> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override;
};
SettingsControlCollection<AutoDetectMessageState> autoDetectMessageSettingsControls();

// Rich text of a marked message: the pieces at odd positions between "**" bold, empty pieces
// skipped.
ui::WidgetPtr markedText(const std::string& text, double fontSize);

}  // namespace tessarin
