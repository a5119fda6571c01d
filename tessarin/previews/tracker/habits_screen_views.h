#pragma once
// The tracker's views for the host's `render`.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tessarin/models/fasting_day.h"
#include "ui/widgets/framework.h"

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

struct HabitsScreenServices;

// What a tracker view shows, in Makkah over a store in memory: the day page (0 today, -2 two
// days back), the shown day's statuses (written unless `writeStatuses` is off: the store is
// filled already), a missed fast on it, and app blocking on.
struct TrackerViewOptions {
  std::string lang = "en";
  bool rtl = false;
  int64_t dayOffset = 0;
  std::vector<int64_t> statuses{1, 2, 1, 0, 3};
  bool missedFast = false;
  bool orvessaBlocking = false;
  bool writeStatuses = true;
  // Menstruation mode stored on, the Sunnah fasts recorded, the debug row shown.
  bool menstruation = false;
  std::vector<SunnahFastingDay> sunnahFasts{};
  bool debugTools = false;
  // The screen over the fixture's services; none: the current design.
  std::function<ui::WidgetPtr(std::shared_ptr<HabitsScreenServices>)> screen{};

  // "--rtl" and "--lang CODE" over `o`; core::ArgumentError for anything else.
  static TrackerViewOptions parse(const std::vector<std::string>& args, TrackerViewOptions o);
};

// The tab with its managers, kept alive by the tree.
ui::WidgetPtr trackerScreenView(const TrackerViewOptions& options);

// "tracker.slot": the day's five slots, Asr held half way; "tracker", "tracker.past",
// "tracker.white-day", "tracker.evening": the tab.
void registerTrackerRenderableViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
