#pragma once
// The report wizard's view, "mosque-report": its sheet on any page over the local directory.

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerMasjidReportViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
