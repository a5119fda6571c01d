#pragma once
// The support tests' fixture: the telemetry fixture with the tracker's process-wide stores and
// the flags fresh before and after each case, since the standard set reads them; the stores
// read their switches from the flags, as in the app.

#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/tracker_storage_feature_flag.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/repositories/tracker_sqlite_session_health.h"
#include "tessarin/services/screen_time/screen_time_service.h"
#include "tessarin/services/support/full_support_diagnostics.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin::testing {

class SupportTest : public TelemetryTest {
 protected:
  void resetSingletons() override {
    TelemetryTest::resetSingletons();
    TrackerRepositoryProvider::setInstanceForTesting(nullptr);
    TrackerRepositoryProvider::setStorageSwitches(TrackerStorageFeatureFlag::switches());
    TrackerDatabase::resetForTesting();
    TrackerSqliteSessionHealth::resetForTesting();
    FeatureFlagManager::resetForTesting();
    ScreenTimeService::resetForTesting();
    SupportSectionRegistry::resetForTesting();
  }
};

}  // namespace tessarin::testing
