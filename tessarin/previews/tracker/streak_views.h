#pragma once
// The streak surfaces, the activity centre and the tracker tutorial for the host's pictures.

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

// "celebration" (draw a moment of it with --at-ms N), "badge-unlock --badge N" (1-6),
// "activity-centre --tab prayers|friends|fasting" and "tracker-tutorial --page N" (1-5).
void registerStreakRenderableViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
