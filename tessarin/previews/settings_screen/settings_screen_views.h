#pragma once
// The settings tab and its everyday sheets over the settings fixture, for the host's pictures:
// "settings" (--manual-mode: the page under the location notice; --flags all: every row and
// card the flags add; --scroll-end: the foot of the page), "languages", "themes",
// "other-settings", "privacy-centre", "sources-credits", "data-credits".

#include <functional>
#include <memory>

#include "ui/widgets/framework.h"

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

struct SettingsSheetFixture;

// The app-wide managers the tab and its sheets read beyond the fixture's (language, theme,
// dates, banners) around `child`.
ui::WidgetPtr settingsTabProviders(ui::WidgetPtr child);
// The flags that add rows and cards to the tab, every one on or off (a local override each).
void setSettingsTabFlags(bool on);

void registerSettingsScreenViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
