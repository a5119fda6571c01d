#pragma once
// The system's widget centre as the app reaches it: "reload every widget timeline of the app".
// There are no widget timelines to reload here; the centre records each request (a count and
// the time of the last) in the main app group's container (Library/WidgetCenter/reloads.json),
// so the host and tests in any process can see that a reload was asked for.

#include <cstdint>
#include <optional>

#include "core/date_time.h"

namespace platform {

class WidgetCenter {
 public:
  // Records the request; false (logged) when it cannot be recorded.
  static bool reloadAllTimelines();
  static int64_t reloadCount();
  static std::optional<core::DateTime> lastReload();
};

}  // namespace platform
