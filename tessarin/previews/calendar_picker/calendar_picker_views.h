#pragma once
// The date dialogs for the host's pictures: "hijri-date-picker" and "manual-date-input".

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "tessarin/previews/shell/main_scaffold_views.h"

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

// The options every calendar view reads: "--date YYYY-MM-DD", "--offset N" (the Hijri offset,
// -10 to 10 days) and the shell's ("--rtl", "--lang CODE"). Another option is offered first to
// `other` with a reader of its value; false leaves it to the shell.
struct CalendarViewOptions {
  ShellViewOptions shell;
  std::optional<core::DateTime> date;
  int64_t offset = 0;
};
using CalendarViewOptionReader = PreviewOptionReader;
CalendarViewOptions parseCalendarViewOptions(const std::vector<std::string>& args, const CalendarViewOptionReader& other = {});

void registerCalendarPickerViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
