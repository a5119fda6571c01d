#pragma once
// Drawing a widget's entry as the system does when it shows a timeline entry: the widget's
// content as its configuration builds it (the entry view of the kind and family, the
// tertiary-fill background of the current-prayer widgets, the widget URL, the app language's
// locale and direction), in the extension's bundle (its images), at the widget's size.

#include <optional>
#include <string>

#include "core/json_fwd.h"
#include "ios/Shared/View/environment.h"
#include "ios/Zandrel widget/widget_bundle.h"
#include "ui/widgets/framework.h"

namespace ios {

// The bundle's images (Assets/*.svg, by file name) registered with the view layer; once.
void registerWidgetBundle();

// The content of one entry (as the providers answer it in JSON) of a configuration in a family:
// what the system draws. core::FormatError for an entry of another shape.
ui::WidgetPtr widgetContent(const WidgetConfiguration& config, WidgetFamily family, const core::Json& entry);

// The environment a configuration's content is drawn in: the app language afresh, the family,
// size, system version, content margins, rendering mode (vibrant on the lock screen unless
// given), dimming, colour scheme and moment.
struct RenderSettings {
  std::optional<view::WidgetRenderingMode> mode;
  bool dimmed = false;
  bool dark = false;
  bool redacted = false;  // a placeholder
  double scale = 3;
};
view::ViewEnvironment widgetEnvironment(const WidgetConfiguration& config, WidgetFamily family, DisplaySize size,
                                        int osVersion, const core::DateTime& now, const RenderSettings& settings);

// The PNG of the entry.
std::string renderWidgetEntry(const WidgetConfiguration& config, WidgetFamily family, const core::Json& entry,
                              const view::ViewEnvironment& env, double scale);

}  // namespace ios
