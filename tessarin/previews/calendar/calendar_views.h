#pragma once
// The calendar panel for the host's pictures: "calendar-month" and "period-picker".

#include <string>
#include <vector>

#include "ui/widgets/framework.h"

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

// The panel as the host draws it, with a new events service, from the views' options
// ("--system hijri --month 1447-9 ...").
ui::WidgetPtr calendarPanelView(const std::vector<std::string>& options, bool periodPicker = false);

void registerCalendarViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
