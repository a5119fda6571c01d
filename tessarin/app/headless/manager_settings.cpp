/*
 * Supplies the notification manager's refresh hook, which hands the given prayer manager to the
 * shared Ramadan Live Activity service, waits for the update and drops its result.
 */
#include "tessarin/app/headless/manager_settings.h"

#include "tessarin/services/ramadan_live_activity/ramadan_live_activity_service.h"

namespace tessarin {

NotificationManagerDependencies notificationManagerDependencies() {
  NotificationManagerDependencies deps;
  deps.refreshRamadanLiveActivity = [](const PrayerTimeManager& prayers) -> runtime::Future<void> {
    (void)co_await RamadanLiveActivityService::instance().updateLiveActivityIfActive(&prayers);
  };
  return deps;
}

}  // namespace tessarin
