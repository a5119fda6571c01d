#include "tessarin/backend/managers/date_time_manager.h"

#include "platform/shared_preferences.h"
#include "runtime/loop.h"

namespace tessarin {

DateTimeManager::DateTimeManager() {
  runtime::Loop::current().scheduleMicrotask([this, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.expired()) return;
    hijriOffset_ = platform::SharedPrefs::instance().getInt(kHijriOffsetKey).value_or(0);
    notifyListeners();
  });
}

runtime::Future<void> DateTimeManager::setHijriOffset(int64_t days) {
  const std::weak_ptr<bool> alive = alive_;
  hijriOffset_ = days;
  auto write = platform::SharedPrefs::instance().setInt(kHijriOffsetKey, days);
  co_await write;
  if (alive.expired()) co_return;
  notifyListeners();
}

runtime::Future<void> DateTimeManager::toggleHijriOffset(int64_t bound) {
  return setHijriOffset(hijriOffset_ > -bound ? hijriOffset_ - 1 : bound);
}

}  // namespace tessarin
