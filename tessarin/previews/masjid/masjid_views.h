#pragma once
// The mosque views over the local service's built-in directory: "mosque-preview" (the preview
// sheet) and "mosque-timetable" (one mosque's day).

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerMasjidViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
