#pragma once
// The previous tracker design's, the developer row's and the support form's pictures for the
// host's `render`: "tracker.old" (today), "tracker.old.past" (a past day with a missed fast),
// "tracker.old.menstruation", "tracker.old.shawwal" (13 Shawwal with both fasts),
// "tracker.debug" and "support-form".

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerOldTrackerRenderableViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
