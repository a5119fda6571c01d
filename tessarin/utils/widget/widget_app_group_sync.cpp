/*
 * Writes a location to the shared app group as four items, one awaited write at a time, and turns
 * a refused write into an exception.
 */
#include "tessarin/utils/widget/widget_app_group_sync.h"

#include <stdexcept>

#include "core/date_time.h"
#include "core/json.h"
#include "platform/app_group_items.h"

namespace tessarin {

runtime::Future<void> syncSharedAppGroupLocation(double latitude, double longitude) {
  auto& items = platform::AppGroupItemWriter::instance();
  // A coroutine lambda keeps its captures in the closure, not in its own frame, so it is a named
  // local here.
  auto set = [&items](const char* key, core::Json value) -> runtime::Future<void> {
    if (!co_await items.setItem(key, std::move(value))) {
      throw std::runtime_error(std::string("The app-group item ") + key + " could not be written");
    }
  };
  co_await set("Latitude", latitude);
  co_await set("Longitude", longitude);
  co_await set("LocationStored", true);
  co_await set("LastLocationRefreshDate", double(core::DateTime::now().millisecondsSinceEpoch()) / 1000.0);
}

}  // namespace tessarin
