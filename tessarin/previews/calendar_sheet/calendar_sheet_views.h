#pragma once
// The calendar sheet for the host's pictures: "calendar-sheet".

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerCalendarSheetViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
