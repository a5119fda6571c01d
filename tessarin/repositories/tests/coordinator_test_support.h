#pragma once
// The coordinator's tests: the stores' fixture plus an SQL store that can be made to fail or to
// answer late, the storage switches as fields of the fixture (the in-app defaults to begin with),
// and SQL reads made effective (the switch on, the content validated, the session healthy after a
// real readiness check).

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "core/json.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/migrations/tracker_sqlite_migration_state.h"
#include "tessarin/repositories/dual_write_tracker_repository.h"
#include "tessarin/repositories/sqlite_tracker_repository.h"
#include "tessarin/repositories/tests/store_test_support.h"
#include "tessarin/repositories/tracker_repository_provider.h"

namespace tessarin::testing {

// The real SQL store, with faults on demand.
class FaultySqliteStore : public SqliteTrackerRepository {
 public:
  bool failWrites = false;
  bool failReads = false;
  core::Duration readDelay = core::Duration::zero();
  int statusReads = 0;

  runtime::Future<void> setPrayerStatus(core::DateTime date, PrayerName prayer, int64_t status,
                                        PrayerSource source) override {
    if (failWrites) throw std::runtime_error("sqlite write refused");
    auto writing = SqliteTrackerRepository::setPrayerStatus(date, prayer, status, source);
    co_await writing;
  }
  runtime::Future<std::vector<PrayerIdentifier>> markPrayersExcusedForMenstruationIfUnmarked(
      std::vector<PrayerIdentifier> slots) override {
    if (failWrites) throw std::runtime_error("sqlite write refused");
    auto writing = SqliteTrackerRepository::markPrayersExcusedForMenstruationIfUnmarked(std::move(slots));
    co_return co_await writing;
  }
  runtime::Future<int64_t> getPrayerStatus(core::DateTime date, PrayerName prayer) override {
    ++statusReads;
    if (readDelay > core::Duration::zero()) co_await runtime::delay(readDelay);
    if (failReads) throw std::runtime_error("sqlite read refused");
    auto reading = SqliteTrackerRepository::getPrayerStatus(date, prayer);
    co_return co_await reading;
  }
};

class CoordinatorTest : public TrackerStoreTest {
 protected:
  void SetUp() override {
    TrackerStoreTest::SetUp();
    FeatureFlagManager::resetForTesting();
    switches = {};
    TrackerRepositoryProvider::setStorageSwitches({[this] { return switches.dualWrites; },
                                                   [this] { return switches.shadowQueries; },
                                                   [this] { return switches.sqliteReads; }});
    sql = std::make_shared<FaultySqliteStore>();
    prefsStore = std::make_shared<SharedPrefsTrackerRepository>();
    repo = std::make_shared<DualWriteTrackerRepository>(DualWriteTrackerRepository::Stores{prefsStore, sql});
  }
  void TearDown() override {
    loop.runUntilIdle();
    repo.reset();
    TrackerRepositoryProvider::setInstanceForTesting(nullptr);
    TrackerRepositoryProvider::setStorageSwitches({});
    FeatureFlagManager::resetForTesting();
    TrackerStoreTest::TearDown();
  }

  // SQL answers reads from here on.
  void makeSqliteReadsEffective() {
    switches.sqliteReads = true;
    (void)prefs->setString(TrackerSqliteMigrationState::kStateKey, "validated");
    (void)prefs->setInt(TrackerSqliteMigrationState::kVersionKey, 1);
    (void)prefs->setInt(TrackerSqliteMigrationState::kSchemaVersionKey, 6);
    ASSERT_TRUE(await(TrackerSqliteSessionHealth::instance().ensureReady()));
  }

  // Lets the shadow comparison of the last read run to its end.
  void settleShadow() {
    loop.runUntilIdle();
    if (auto t = repo->shadowTask()) await(*t);
  }

  int64_t stat(const std::string& key) const { return repo->getReadStatistics()[key].get<int64_t>(); }

  struct {
    bool dualWrites = true, shadowQueries = true, sqliteReads = false;
  } switches;
  std::shared_ptr<FaultySqliteStore> sql;
  std::shared_ptr<SharedPrefsTrackerRepository> prefsStore;
  std::shared_ptr<DualWriteTrackerRepository> repo;
};

}  // namespace tessarin::testing
