/*
 * Keeps the Hijri day offset in memory and in the preferences, and tells listeners when it
 * changes. The value is 0 until the constructor's microtask has read the store, so early readers
 * need the notification that follows.
 */
#include "tessarin/backend/managers/date_time_manager.h"

#include "platform/shared_preferences.h"
#include "runtime/loop.h"
#include "runtime/scope.h"
#include "tessarin/utils/zandrel_logger.h"

#include <utility>

namespace tessarin {

DateTimeManager::DateTimeManager() {
  runtime::Loop::current().scheduleMicrotask([this, alive = scope().token()] {
    // The manager may be destroyed before the microtask runs, so the token is checked before this
    // is touched.
    if (alive.expired()) return;
    hijriOffset_ = storedOffset(platform::SharedPrefs::instance());
    notifyListeners();
  });
}

int64_t DateTimeManager::storedOffset(const platform::SharedPreferences& prefs) {
  const int64_t days = prefs.getInt(kHijriOffsetKey).value_or(0);
  if (days >= -kMaxStoredOffset && days <= kMaxStoredOffset) return days;
  static bool told = false;
  if (!std::exchange(told, true)) {
    ZandrelLogger::warning("Stored \"" + std::string(kHijriOffsetKey) + "\" " + std::to_string(days) +
                           " is beyond a month; the Hijri dates take no offset");
  }
  return 0;
}

runtime::Future<void> DateTimeManager::setHijriOffset(int64_t days) {
  hijriOffset_ = days;
  auto write = platform::SharedPrefs::instance().setInt(kHijriOffsetKey, days);
  co_await scope().bind(write);
  notifyListeners();
}

runtime::Future<void> DateTimeManager::toggleHijriOffset(int64_t bound) {
  // A value above the range steps down rather than jumping: with bound 2, an offset of 5 becomes
  // 4.
  return setHijriOffset(hijriOffset_ > -bound ? hijriOffset_ - 1 : bound);
}

}  // namespace tessarin
