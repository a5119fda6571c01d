#pragma once
// "orvessa": the app-blocking sheet over the settings fixture (--state unauthorized|off|on|paused).

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerOrvessaRenderableViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
