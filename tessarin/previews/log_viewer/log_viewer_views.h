#pragma once
// "log-viewer" (entries of each level, one with a stack trace), "log-viewer.empty" (production,
// logging disabled).

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerLogViewerViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
