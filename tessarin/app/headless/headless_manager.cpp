#include "tessarin/app/headless/headless_manager.h"

#include "tessarin/app/headless/manager_settings.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/backend/managers/widget_data_manager.h"

namespace tessarin {

std::unique_ptr<PrayerTimeManager> makeHeadlessPrayerTimeManager(const AppData& record,
                                                                 runtime::ValueNotifier<int64_t>& revision) {
  PrayerTimeManagerDependencies deps;
  WidgetDataManager::installManagerHooks(deps);
  deps.featureFlagRevision = &revision;
  deps.location = ZandrelLocationManager::refreshServices();
  return std::make_unique<PrayerTimeManager>(prayerTimeManagerSettings(record), deps);
}

}  // namespace tessarin
