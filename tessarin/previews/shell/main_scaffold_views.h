#pragma once
// The shell's views for the host's pictures: the main scaffold in its frame (catalogue,
// providers, the navigation layout played by the host), the sheet frame and the components.

#include <optional>
#include <string>
#include <vector>

#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/widgets/navigation_layout.h"
#include "ui/widgets/framework.h"

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

struct ShellViewOptions {
  int tab = 0;
  std::optional<NavigationEdge> rail;
  bool compass = true, ramadan = false, dnd = false, rtl = false;
  std::string lang = "en";

  // "--tab N", "--rail left|right", "--no-compass", "--ramadan", "--dnd", and every preview's
  // "--rtl" and "--lang CODE"; `own` is offered every other option first (readPreviewOptions).
  static ShellViewOptions parse(const std::vector<std::string>& options, const PreviewOptionReader& own = {});
};

// The app frame around `home`: the catalogue in the language, the managers the shell reads, a
// preference store in memory when there is none, and the navigation layout the host answers.
ui::WidgetPtr shellFrame(const ShellViewOptions& options, ui::WidgetBuilder home);

// "main-scaffold", "bottom-sheet" and "components".
void registerShellRenderableViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
