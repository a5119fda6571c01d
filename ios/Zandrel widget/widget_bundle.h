#pragma once
// The widget extension's bundle: which widgets the system offers on which phone system
// (15: the main widget, medium only; 16: with its lock-screen families; 17 and later: the
// nine widgets and the two Live Activities), each with its kind, gallery texts, families,
// configuration, provider, margins, background and link; the parameterless configuration
// intent; the launch heartbeat.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_fwd.h"
#include "ios/Shared/Providers/widget_kit.h"

namespace ios {

enum class WidgetProviderKind {
  zandrel,          // ZandrelWidgetProvider
  extraPrayers,     // ExtraPrayersWidgetProvider
  currentPrayer,    // CurrentPrayerWidgetProvider
  fasting,          // FastingWidgetProvider
  prayerTracker,    // PrayerTrackerWidgetProvider
  liveActivity      // an activity configuration, no timeline
};
std::string_view providerName(WidgetProviderKind kind);

struct WidgetConfiguration {
  std::string type;  // "ZandrelWidget"
  std::string kind;  // "Zandrel_Widget"; empty for the Live Activities
  std::string displayName;
  std::string description;
  std::vector<WidgetFamily> families;
  bool intentConfigured = false;  // ConfigurationIntent, else static
  WidgetProviderKind provider = WidgetProviderKind::zandrel;
  std::optional<ComplicationKind> complicationKind;  // the current-prayer provider's kind
  std::string entryView;
  bool contentMarginsDisabled = false;
  bool tertiaryFillBackground = false;  // the system's tertiary fill behind the content
  std::optional<std::string> widgetURL;

  core::Json toJson() const;
};

// The bundle's members in its order for a phone system version; the two Live Activities are
// one group, the tenth member.
std::vector<WidgetConfiguration> widgetCatalogue(int osVersion);
// The configuration of `kind` on that system, if the bundle offers it.
std::optional<WidgetConfiguration> widgetConfiguration(std::string_view kind, int osVersion);

// The bundle is made at each launch: stores the time under
// "widgetHeartbeats.extensionLastLaunchAt".
void makeWidgetBundle();

// The configuration intent of the intent-configured widgets: no parameters, nothing read.
struct ConfigurationIntent {};
enum class ConfigurationIntentResponseCode : int { unspecified, ready, continueInApp, inProgress, success, failure, failureRequiringAppLaunch };
std::optional<ConfigurationIntentResponseCode> configurationIntentResponseCode(int raw);  // 0-6
struct ConfigurationIntentResponse {
  ConfigurationIntentResponseCode code = ConfigurationIntentResponseCode::unspecified;
  std::optional<std::string> userActivity;
  ConfigurationIntentResponse() = default;
  ConfigurationIntentResponse(ConfigurationIntentResponseCode code, std::optional<std::string> userActivity)
      : code(code), userActivity(std::move(userActivity)) {}
};

}  // namespace ios
