#pragma once
// "masjid-preview": the mosque preview sheet (its stand-in) over an invented London mosque.

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerMasjidViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
