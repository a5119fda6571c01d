#pragma once
// The developer menu over the settings fixture: "debug-menu" (--open ID, repeatable: the
// section starts open) and "debug-menu.password" (the version line's password prompt).

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerDebugMenuViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
