#pragma once
// The Fajr smart alarm sheet over the settings fixture, for `zandrel render fajr-smart-alarm`:
// unset, scheduled (20 minutes before sunrise), alarm permission denied, or no alarm service.

#include "core/date_time.h"

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

// Writes the six keys of a scheduled alarm (20 minutes before sunrise, adhan).
void storeScheduledFajrAlarmForView(const core::DateTime& alarmTime);

void registerFajrSmartAlarmRenderableViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
