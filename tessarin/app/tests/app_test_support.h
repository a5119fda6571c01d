/*
 * Wraps each case between two runs of one reset routine, so a case neither inherits start-up state
 * from an earlier test nor leaves its own behind. Setup builds the telemetry base first and then
 * resets; teardown drains the loop, resets, and takes the base down last.
 */
#pragma once
// The app module's tests: the telemetry fixture with every start-up singleton fresh before and
// after each case.

#include <gtest/gtest.h>

#include "platform/app_links.h"
#include "platform/local_notifications.h"
#include "tessarin/app/app_main.h"
#include "tessarin/app/bootstrap.h"
#include "tessarin/app/deep_links.h"
#include "tessarin/app/startup/launch_notification_store.h"
#include "tessarin/app/startup/startup_hooks.h"
#include "tessarin/app/startup/startup_task_runner.h"
#include "tessarin/app/startup/startup_timing_tracker.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/push/firebase_notification_service.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/migrations/migration_handler.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/services/prayer_la_nudge/prayer_la_nudge_service.h"
#include "tessarin/utils/prefs_store_gate.h"
#include "tessarin/services/push_registry/push_registry_service.h"
#include "tessarin/services/ramadan_live_activity/ramadan_live_activity_service.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin::testing {

class AppTest : public TelemetryTest {
 protected:
  // A derived fixture calls this before installing its own startup observer, because the reset
  // here would remove one set earlier.
  void SetUp() override {
    TelemetryTest::SetUp();
    resetAll();
  }
  void TearDown() override {
    // Work that is already due runs while the case's hooks and observer are still in place; after
    // the reset it would meet cleared ones.
    loop.runUntilIdle();
    resetAll();
    // Only teardown resets the database, once resetAll has cleared the repository provider's
    // instance.
    TrackerDatabase::resetForTesting();
    TelemetryTest::TearDown();
  }
  void resetAll() {
    resetBootstrapForTesting();
    resetAppMainForTesting();
    resetDeepLinkStateForTesting();
    // An observer may capture the fixture, as BootstrapTest's does to fill its event list, so it
    // must not outlive the case.
    setStartupEventObserver(nullptr);
    StartupHooks::resetForTesting();
    StartupHookTargets::reset();
    StartupTimingTracker::resetForTesting();
    // With nullopt, one case's store verdict does not carry into the next.
    PrefsStoreGate::setLastResultForTesting(std::nullopt);
    FeatureFlagManager::resetForTesting();
    FirebaseNotificationService::configure({});
    PushRegistryService::resetForTesting();
    PrayerLaNudgeService::resetForTesting();
    RamadanLiveActivityService::resetForTesting();
    LocalNotificationLaunchStore::resetForTesting();
    TrackerRepositoryProvider::setInstanceForTesting(nullptr);
    HabitTrackingService::resetForTesting();
    TrackerMigrationHooks::reset();
    platform::AppLinks::resetForTesting();
    platform::BackgroundFetch::resetForTesting();
    platform::BackgroundLocation::resetForTesting();
  }
};

}  // namespace tessarin::testing
