#pragma once
// The developer pages' views: the tracker migration sheet and its two viewers, the TestFlight
// data tools page and the background-location pages, drawn over the data directory's store and
// tracker database (the played phone's state).

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerDeveloperToolsViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
