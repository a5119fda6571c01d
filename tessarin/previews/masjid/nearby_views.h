#pragma once
// The nearest-mosque views: "nearby-mosque" (the page in each of its states), "nearby-mosques-sheet"
// (the picker of the nearby results) and "radar" (the radar's artwork at a phase).

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerNearbyMosqueViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
