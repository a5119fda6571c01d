#include "ios/Shared/Providers/shared_prayer_time_manager.h"

#include <mutex>

namespace ios {

namespace {

// A lock held only for the copy or the swap of the pointer.
std::mutex& slotMutex() {
  static std::mutex m;
  return m;
}
SharedManager& slot() {
  static SharedManager s;
  return s;
}

}  // namespace

SharedManager sharedPrayerTimeManager() {
  std::lock_guard lock(slotMutex());
  return slot();
}

void setSharedPrayerTimeManager(SharedManager manager) {
  SharedManager old;
  {
    std::lock_guard lock(slotMutex());
    old = std::exchange(slot(), std::move(manager));
  }
  // The previous schedule is released outside the lock.
}

void refreshSharedPrayerTimeManager(const HostData& hostData) {
  setSharedPrayerTimeManager(std::make_shared<const PrayerTimeManager>(makePrayerTimeManager(hostData)));
}

void resetSharedPrayerTimeManagerForTesting() { setSharedPrayerTimeManager(nullptr); }

}  // namespace ios
