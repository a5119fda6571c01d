#pragma once
// The notification and Live Activity sheets over the settings fixture, for the host's pictures:
// "notifications" (--debug: with the diagnostics list), "live-activities-off",
// "ramadan-live-activity".

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerSettingsSheetRenderableViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
