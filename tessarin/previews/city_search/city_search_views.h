#pragma once
// "city-search": the developer menu's city search, before typing.

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerCitySearchViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
