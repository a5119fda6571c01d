#pragma once
// "support-action": the report-issue row idle and while its report runs.

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerSupportViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
