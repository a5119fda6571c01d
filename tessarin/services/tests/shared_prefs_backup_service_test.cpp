#include "tessarin/services/shared_prefs_backup_service.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/base64.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/defaults_file.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/migrations/migration_handler.h"
#include "tessarin/migrations/preference_migrations.h"
#include "tessarin/repositories/tracker_sqlite_session_health.h"
#include "tessarin/utils/prefs_store_gate.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using platform::PrefValue;

class BackupImportTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    PrefsStoreGate::setLastResultForTesting(std::nullopt);
    TrackerDatabase::resetForTesting();
    TrackerSqliteSessionHealth::resetForTesting();
  }
  void TearDown() override {
    platform::DefaultsFile::setFaultHook(nullptr);
    TrackerDatabase::resetForTesting();
    TrackerSqliteSessionHealth::resetForTesting();
    loop.runUntilIdle();
    TelemetryTest::TearDown();
  }
  // The app's store on a real file.
  void openStore(std::map<std::string, PrefValue> values) {
    prefs = await(platform::SharedPreferences::open(dataDir() / "Library" / "Preferences" / "standard.json"));
    platform::SharedPrefs::setInstance(prefs);
    for (auto& [k, v] : values) EXPECT_TRUE(await(prefs->set(k, v)));
  }
  std::map<std::string, PrefValue> contents() const {
    std::map<std::string, PrefValue> out;
    for (const auto& k : prefs->getKeys()) out[k] = *prefs->get(k);
    return out;
  }
  std::string errorCode(std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const SharedPrefsBackupException& b) {
      return b.code() + ": " + b.message();
    } catch (...) {
      return "other";
    }
  }
  SharedPrefsBackupService service;
};

TEST_F(BackupImportTest, ABackupIsCheckedWholeBeforeAnythingChanges) {
  openStore({{"paramInt", int64_t(3)}, {"habit,2025,3,1,Fajr", int64_t(1)}});
  await(TrackerDatabase::instance()->upsertPrayerHabit(20250301, 0, 1, 0));
  auto before = contents();
  struct Case {
    std::string json, expected;
  } cases[] = {
      {"abc", "invalid_json: Backup file is not valid JSON."},
      {"[1]", "invalid_json: Backup format is invalid."},
      {R"({"schemaVersion": 2, "data": {}})", "invalid_schema: Unsupported backup schema version."},
      {R"({"schemaVersion": "1", "data": {}})", "invalid_schema: Unsupported backup schema version."},
      {R"({"data": {}})", "invalid_schema: Unsupported backup schema version."},
      {R"({"schemaVersion": 1})", "invalid_schema: Backup data payload is missing."},
      {R"({"schemaVersion": 1, "data": {"a": 1, "x": null}})",
       "unsupported_type: Backup contains unsupported value for key \"x\"."},
      {R"({"schemaVersion": 1, "data": {"y": [1, 2]}})",
       "unsupported_type: Backup contains unsupported value for key \"y\"."},
      {R"({"schemaVersion": 1, "data": {"n": {"nested": true}}})",
       "unsupported_type: Backup contains unsupported value for key \"n\"."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorCode(failureOf(service.importBackupFromJson(c.json))), c.expected) << c.json;
    EXPECT_EQ(contents(), before);
  }
  EXPECT_EQ(await(TrackerDatabase::instance()->getPrayerHabitsCount()), 1);
  EXPECT_EQ(errorCode(failureOf(service.importBackupFromBase64("***"))),
            "invalid_json: Backup file is not valid base64/UTF-8 JSON.");
  EXPECT_EQ(errorCode(failureOf(
                service.importBackupFromBase64(platform::base64Encode(std::vector<uint8_t>{'a', 'b', 'c'})))),
            "invalid_json: Backup file is not valid JSON.");
}

TEST_F(BackupImportTest, AWriteFailingMidwayRollsEveryKeyBack) {
  openStore({{"paramInt", int64_t(3)}, {"name", std::string("before")}});
  auto before = contents();
  int writes = 0;
  platform::DefaultsFile::setFaultHook([&](std::string_view stage) {
    if (stage == "rename" && ++writes == 3) throw std::runtime_error("disk full");
  });
  auto error = failureOf(service.importBackupFromJson(
      R"({"schemaVersion": 1, "data": {"a": 1, "b": "two", "c": true, "d": ["x"]}})"));
  platform::DefaultsFile::setFaultHook(nullptr);
  EXPECT_NE(error, nullptr);
  EXPECT_EQ(contents(), before);
  // And on disk.
  auto reread =
      await(platform::SharedPreferences::open(dataDir() / "Library" / "Preferences" / "standard.json"));
  EXPECT_EQ(reread->getString("name"), "before");
  EXPECT_FALSE(reread->containsKey("a"));
}

TEST_F(BackupImportTest, AfterAnImportTheNextStartCopiesTheImportedStatusesToSql) {
  openStore({{"habit,2024,1,1,Fajr", int64_t(2)},
             {"migration_state", int64_t(8)},
             {"migration_checkpoint", std::string("completed")}});
  await(TrackerDatabase::instance()->upsertPrayerHabit(20240101, 0, 2, 0));
  await(service.importBackupFromJson(R"({"schemaVersion": 1, "platform": "ios", "data": {
      "habit,2025,5,1,Fajr": 1, "habit,2025,5,1,Isha": 3, "paramInt": 22, "fajrAngle": 18.5,
      "z": [], "migration_state": 8, "migration_checkpoint": "completed"}})"));
  EXPECT_FALSE(prefs->containsKey("habit,2024,1,1,Fajr"));
  EXPECT_EQ(prefs->getDouble("fajrAngle"), 18.5);
  EXPECT_EQ(prefs->getStringList("z"), std::vector<std::string>{});
  EXPECT_EQ(prefs->getInt("migration_state"), 4);
  EXPECT_FALSE(prefs->containsKey("migration_checkpoint"));
  EXPECT_EQ(await(TrackerDatabase::instance()->getPrayerHabitsCount()), 0);

  // The next start.
  TrackerDatabase::resetForTesting();
  MigrationHandler handler;
  await(handler.init());
  EXPECT_EQ(prefs->getInt("migration_state"), 8);
  auto rows = await(TrackerDatabase::instance()->getAllPrayerHabits());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].dayKey, 20250501);
}

TEST_F(BackupImportTest, AnEmptyBackupLeavesOnlyTheMigrationCounter) {
  openStore({{"paramInt", int64_t(3)}});
  await(service.importBackupFromJson(R"({"schemaVersion": 1, "data": {}})"));
  EXPECT_EQ(prefs->getKeys(), std::set<std::string>{"migration_state"});
}

TEST_F(BackupImportTest, TheHabitDataResetRemovesExactlyTheTrackerKeys) {
  openStore({{"habit,2025,3,1,Fajr", int64_t(1)},
             {"badge_modal_shown_3", true},
             {"14469-white_fasting_days", std::vector<std::string>{}},
             {"isMenstruating", false},
             {"paramInt", int64_t(3)}});
  await(TrackerDatabase::instance()->upsertPrayerHabit(20250301, 0, 1, 0));
  auto result = await(service.clearHabitsRelatedPrefsData());
  EXPECT_EQ(result.removedKeyCount, 4);
  EXPECT_EQ(prefs->getKeys(), std::set<std::string>{"paramInt"});
  EXPECT_EQ(await(TrackerDatabase::instance()->getPrayerHabitsCount()), 0);
}

TEST_F(BackupImportTest, ThePickerAnswersWithAFileOrACancellation) {
  auto& registry = platform::ChannelRegistry::instance();
  EXPECT_EQ(errorCode(failureOf(service.pickBackupFileForImport())).substr(0, 14), "missing_plugin");
  registry.setMethodHandler(SharedPrefsBackupService::kChannel,
                            platform::syncHandler([](const platform::MethodCall&) {
                              return core::Json{{"fileName", "backup.json"}, {"base64Content", "e30="}};
                            }));
  auto file = await(service.pickBackupFileForImport());
  EXPECT_EQ(file.fileName, "backup.json");
  registry.setMethodHandler(SharedPrefsBackupService::kChannel,
                            platform::syncHandler([](const platform::MethodCall&) -> core::Json {
                              throw platform::PlatformException("PICKER_CANCELLED");
                            }));
  auto error = failureOf(service.pickBackupFileForImport());
  try {
    std::rethrow_exception(error);
  } catch (const SharedPrefsBackupException& e) {
    EXPECT_TRUE(e.isCancelled());
  }
  registry.setMethodHandler(SharedPrefsBackupService::kChannel,
                            platform::syncHandler([](const platform::MethodCall&) {
                              return core::Json{{"fileName", ""}, {"base64Content", "e30="}};
                            }));
  EXPECT_EQ(errorCode(failureOf(service.pickBackupFileForImport())),
            "invalid_picker_response: Invalid backup file payload from iOS.");
}

}  // namespace
}  // namespace tessarin
