#pragma once
// The campaign links' overlay sheet as the host draws it: over the main tabs on the tracker tab.

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

// "campaign-overlay".
void registerCampaignOverlayViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
