#pragma once
// Every view of the app the host draws by name (`zandrel render NAME`, `render --all`). A new
// screen, sheet or component adds its views in a folder of its own here and one line to
// registerAllViews.

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerAllViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
