#pragma once
// The tracker's views for the host's `render`.

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

// "tracker.slot": the day's five slots, Asr held half way.
void registerTrackerRenderableViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
