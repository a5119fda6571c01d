#pragma once
// The views `zandrel render` draws of the tracker's trend cards, the analytics sheet and the
// progress ring: "tracker.cards", "tracker.analytics" (--page prayers|fasting) and
// "tracker.progress" (the ring at 0.6), over sample marks and fasts, English or Arabic.

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerTrackerTrendRenderableViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
