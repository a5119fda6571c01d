/*
 * Builds a prayer-time manager from the stored record and takes it down again. The start sets the
 * process-wide preferences, tracker switches and app-blocking link before loading the record, then
 * opens the official-times store for the manager. Teardown goes through shutDown, which can wait
 * for the flush and the store's queue, or the destructor, which cannot.
 */
#include "tessarin/app/background/app_core.h"

#include "platform/shared_preferences.h"
#include "tessarin/app/app_blocking/app_blocking_wiring.h"
#include "tessarin/app/headless/manager_settings.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/tracker_storage_feature_flag.h"
#include "tessarin/backend/official_times_store/official_times_store_holder.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

runtime::Future<std::shared_ptr<BackgroundAppCore>> BackgroundAppCore::start() {
  std::shared_ptr<platform::SharedPreferences> prefs = co_await platform::SharedPreferences::open();
  platform::SharedPrefs::setInstance(prefs);
  TrackerRepositoryProvider::setStorageSwitches(TrackerStorageFeatureFlag::switches());
  connectAppBlocking();
  std::shared_ptr<BackgroundAppCore> core(new BackgroundAppCore());
  AppData record = co_await initializeAppData(AppDataStartupSteps{});
  PrayerTimeManagerSettings settings = prayerTimeManagerSettings(record);
  // Without a place the core returned is not null but holds neither store nor manager.
  if (!settings.latitude || !settings.longitude) co_return core;
  try {
    // A failed open is only logged: owner_ stays null and the manager is still built, with null
    // official times.
    core->owner_ = co_await openOfficialTimesOwner(EnvironmentManager::instance().environment(), prefs);
  } catch (...) {
    ZandrelLogger::warning("The official-times store did not open: " + describeError(std::current_exception()));
  }
  settings.officialTimes = core->owner_;
  PrayerTimeManagerDependencies deps;
  WidgetDataManager::installManagerHooks(deps);
  core->manager_ = std::make_unique<PrayerTimeManager>(settings, deps);
  co_return core;
}

BackgroundAppCore::~BackgroundAppCore() {
  // The manager was handed the owner, so it goes first.
  if (manager_) manager_->dispose();
  if (owner_) owner_->dispose();
}

runtime::Future<void> BackgroundAppCore::shutDown() {
  if (platform::SharedPrefs::isInitialized()) co_await platform::SharedPrefs::instance().flush();
  if (owner_) co_await owner_->whenQueueIdle();
  if (manager_) manager_->dispose();
  // Nulled so that the destructor, or a second call, does not dispose again.
  manager_.reset();
  if (owner_) owner_->dispose();
  owner_.reset();
}

}  // namespace tessarin
