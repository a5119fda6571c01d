/*
 * Builds prayer-time managers from the stored settings record. makeHeadlessPrayerTimeManager wires
 * the widget hooks and the location services into a manager the caller owns, while
 * askStoredPrayerTimes makes a short-lived one for a single question, with the official-times
 * store attached and neither of those collaborators.
 */
#include "tessarin/app/headless/headless_manager.h"

#include <exception>

#include "platform/shared_preferences.h"
#include "tessarin/app/headless/manager_settings.h"
#include "tessarin/backend/official_times_store/official_times_store_holder.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/zandrel_logger.h"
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

runtime::Future<std::shared_ptr<StoreOwner>> openHeadlessOfficialTimes(std::shared_ptr<platform::SharedPreferences> prefs) {
  try {
    auto opening = openOfficialTimesOwner(EnvironmentManager::instance().environment(), std::move(prefs));
    co_return co_await opening;
  } catch (...) {
    ZandrelLogger::warning("The official-times store did not open: " + describeError(std::current_exception()));
  }
  co_return nullptr;
}

runtime::Future<std::optional<core::DateTime>> askStoredPrayerTimes(
    std::function<core::DateTime(const PrayerTimeManager&)> ask) {
  auto reading = initializeAppData(AppDataStartupSteps{});
  AppData record = co_await reading;
  PrayerTimeManagerSettings settings = prayerTimeManagerSettings(record);
  // Tested before the store is opened, so a record without a place has nothing to dispose.
  if (!settings.latitude || !settings.longitude) co_return std::nullopt;
  auto opening = openHeadlessOfficialTimes(platform::SharedPrefs::shared());
  std::shared_ptr<StoreOwner> owner = co_await opening;
  settings.officialTimes = owner;
  PrayerTimeManagerDependencies deps;
  runtime::ValueNotifier<int64_t> revision(0);
  deps.featureFlagRevision = &revision;
  std::optional<core::DateTime> answer;
  // A failure of ask is held here, so the manager and then the store's owner are disposed before
  // the caller sees it.
  std::exception_ptr failure;
  {
    PrayerTimeManager manager(settings, deps);
    try {
      answer = ask(manager);
    } catch (...) {
      failure = std::current_exception();
    }
    manager.dispose();
  }
  // Comes after the block, when the manager that was given this store has been destroyed.
  if (owner) owner->dispose();
  if (failure) std::rethrow_exception(failure);
  co_return answer;
}

}  // namespace tessarin
