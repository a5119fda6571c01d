#pragma once
// The settings tab's feature sheets and banners: "labs", "shortcuts", "widget-setup --tab T",
// "streak-widget-setup", "watch-setup --state S", "watch-settings --status S", "watch-banner",
// "shortcuts-banner".

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {
void registerFeatureSheetViews(ui::raster::RenderRegistry& registry);
}  // namespace tessarin
