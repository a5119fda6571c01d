#pragma once
// The explainer for the host's pictures: "hijri-explainer".

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerHijriExplainerViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
