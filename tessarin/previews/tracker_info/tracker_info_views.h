#pragma once
// The earlier tracker introduction for the host's pictures.

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

// "tracker-info --page N" (1-4): the sheet at the bottom of the dimmed tracker.
void registerTrackerInfoRenderableViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
