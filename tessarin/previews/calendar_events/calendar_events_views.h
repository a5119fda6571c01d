#pragma once
// The event cards for the host's pictures: "event-cards", one card per drawing.

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerCalendarEventsViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
