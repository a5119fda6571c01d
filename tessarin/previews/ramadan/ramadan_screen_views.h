#pragma once
// The host's pictures of Ramadan, fasting and menstruation: the Ramadan tab, the moon-sighting
// sheet and banner, the fasting tracker, its guides and what's-new sheet, the menstruation
// guide. Each is drawn over the prayers screen's fixture (Makkah) with a preference store in
// memory; the fasting tracker's store holds a few sample fasts of the last Ramadan.

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

// "ramadan", "moon-sighting" (--state question|no|yes), "moon-sighting.banner",
// "fasting-tracker" (--page DAYS from today), "fasting-tracker-info" and "menstruation-info"
// (--page 1-4), "fasting-tracker-whats-new"; all take --lang CODE and --rtl.
void registerRamadanRenderableViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
