/*
 * Reads and changes the feature flags that steer the tracker's storage, along with a stored
 * preference for its settings entry. The setters write local overrides, and the switches look the
 * flags up each time they are asked, so a change reaches holders of older switches too. Whether
 * SQL reads are really in effect is worked out afresh from those switches and the session's
 * health.
 */
#include "tessarin/backend/managers/tracker_storage_feature_flag.h"

#include "platform/shared_preferences.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/migrations/tracker_sqlite_migration_state.h"
#include "tessarin/repositories/tracker_sqlite_session_health.h"

namespace tessarin {

TrackerStorageFeatureFlag::TrackerStorageFeatureFlag(TrackerSqliteSessionHealth* sessionHealth)
    : sessionHealth_(sessionHealth) {}

// A given health object is borrowed and must outlive this one.
TrackerSqliteSessionHealth& TrackerStorageFeatureFlag::health() const {
  return sessionHealth_ ? *sessionHealth_ : TrackerSqliteSessionHealth::instance();
}

// The order of the three functions matters, as they are matched to the struct's members by
// position: dual writes, shadow queries, SQL reads.
TrackerStorageSwitches TrackerStorageFeatureFlag::switches() {
  return {[] { return FeatureFlagManager::isEnabled(FeatureFlag::trackerDualWrites); },
          [] { return FeatureFlagManager::isEnabled(FeatureFlag::trackerShadowQueries); },
          [] { return FeatureFlagManager::isEnabled(FeatureFlag::trackerSqliteReads); }};
}

bool TrackerStorageFeatureFlag::useSqliteReads() const { return sqliteReadsInEffect(switches(), health()); }

bool TrackerStorageFeatureFlag::sqliteContentValidated() const {
  return TrackerSqliteMigrationState::isValidated(platform::SharedPrefs::instance());
}

// An absent value or one of another type reads as false.
bool TrackerStorageFeatureFlag::showInSettings() const {
  auto v = platform::SharedPrefs::getValue(kShowInSettingsKey);
  return v && std::holds_alternative<bool>(*v) && std::get<bool>(*v);
}

runtime::Future<void> TrackerStorageFeatureFlag::setShowInSettings(bool value) {
  auto writing = requirePreferenceWrite(platform::SharedPrefs::instance().setBool(kShowInSettingsKey, value),
                                        kShowInSettingsKey);
  co_await writing;
}

// Changes one condition only: after true, useSqliteReads can still answer false. Passing false
// stores an override, which is not the same as clearing it.
runtime::Future<void> TrackerStorageFeatureFlag::setUseSqliteReads(bool value) {
  FeatureFlagManager::setOverride(FeatureFlag::trackerSqliteReads, value);
  co_return;
}

runtime::Future<void> TrackerStorageFeatureFlag::setEnableShadowQueries(bool value) {
  FeatureFlagManager::setOverride(FeatureFlag::trackerShadowQueries, value);
  co_return;
}

runtime::Future<void> TrackerStorageFeatureFlag::setEnableDualWrites(bool value) {
  FeatureFlagManager::setOverride(FeatureFlag::trackerDualWrites, value);
  co_return;
}

runtime::Future<void> TrackerStorageFeatureFlag::resetToDefaults() {
  for (auto flag : {FeatureFlag::trackerDualWrites, FeatureFlag::trackerShadowQueries, FeatureFlag::trackerSqliteReads}) {
    // An empty optional removes the override, so the flag follows its remote value or fallback
    // again.
    FeatureFlagManager::setOverride(flag, std::nullopt);
  }
  co_return;
}

}  // namespace tessarin
