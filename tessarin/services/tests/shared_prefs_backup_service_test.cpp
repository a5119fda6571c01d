/*
 * Checks how preferences and tracker data leave the app as a backup and come back, using a real
 * preferences file. An import runs from base64 or JSON text through a check of the whole file to a
 * replacement of the store; it also empties the tracker rows and turns the migration counter back,
 * so that the next start rebuilds them. An export runs the other way, from the store through JSON
 * text to a file or the host channel. Store, database and fault hook are shared static state, so
 * the fixture resets them, and tests that need the real file call openStore first.
 */
#include "tessarin/services/shared_prefs_backup_service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/json.h"
#include "platform/base64.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/defaults_file.h"
#include "platform/paths.h"
#include "core/errors.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/migrations/migration_handler.h"
#include "tessarin/migrations/preference_migrations.h"
#include "tessarin/repositories/tracker_sqlite_session_health.h"
#include "tessarin/utils/prefs_store_gate.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using platform::PrefValue;

// Adds the tracker database and a file-backed store to the telemetry set-up. The base class is set
// up first and torn down last, because the resets in between use its loop.
class BackupImportTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    PrefsStoreGate::setLastResultForTesting(std::nullopt);
    TrackerDatabase::resetForTesting();
    TrackerSqliteSessionHealth::resetForTesting();
  }
  void TearDown() override {
    // A hook may refer to local variables of the test that set it. Clearing it here covers a test
    // that ends before it clears the hook itself.
    platform::DefaultsFile::setFaultHook(nullptr);
    TrackerDatabase::resetForTesting();
    TrackerSqliteSessionHealth::resetForTesting();
    // Runs what the resets may have left queued before the base class takes its parts down.
    loop.runUntilIdle();
    TelemetryTest::TearDown();
  }
  // The app's store on a real file.
  void openStore(std::map<std::string, PrefValue> values) {
    prefs = await(platform::SharedPreferences::open(dataDir() / "Library" / "Preferences" / "standard.json"));
    // The service finds the store through this shared instance, so it has to be the same object
    // that the tests inspect through prefs.
    platform::SharedPrefs::setInstance(prefs);
    // Each write is awaited, so the starting values are complete before the test goes on.
    for (auto& [k, v] : values) EXPECT_TRUE(await(prefs->set(k, v)));
  }
  // Copies the values out, so a snapshot taken before an operation is not changed by it.
  std::map<std::string, PrefValue> contents() const {
    std::map<std::string, PrefValue> out;
    for (const auto& k : prefs->getKeys()) out[k] = *prefs->get(k);
    return out;
  }
  // Joins code and message into one string, so a single comparison checks both. Another exception
  // type gives "other". The pointer has to hold an exception, since rethrowing a null one is
  // undefined.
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
  // A successful import empties this table, so the row shows further down that a refused one does
  // not get that far.
  await(TrackerDatabase::instance()->upsertPrayerHabit(20250301, 0, 1, 0));
  auto before = contents();
  // Several files place a good key before the bad one, such as "a" before "x": an import that
  // wrote as it read would leave "a" behind. Number kinds are not converted for keys the app
  // reads: the whole number 21 is refused for "latitude" and 1.0 for a habit status. A schema
  // version given as text is refused too.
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
      // A key the app reads must hold the type its readers take: a file cannot plant a resume
      // point that is a number, a method that is a text or a status list of numbers.
      {R"({"schemaVersion": 1, "data": {"cityName": "Makkah", "onboardingV9LastStepId": 42}})",
       "unsupported_type: Backup contains unsupported value for key \"onboardingV9LastStepId\"."},
      {R"({"schemaVersion": 1, "data": {"onboardingV9LastStepId": true}})",
       "unsupported_type: Backup contains unsupported value for key \"onboardingV9LastStepId\"."},
      {R"({"schemaVersion": 1, "data": {"paramInt": "3"}})",
       "unsupported_type: Backup contains unsupported value for key \"paramInt\"."},
      {R"({"schemaVersion": 1, "data": {"latitude": 21}})",
       "unsupported_type: Backup contains unsupported value for key \"latitude\"."},
      {R"({"schemaVersion": 1, "data": {"habit,2025,3,1,Fajr": 1.0}})",
       "unsupported_type: Backup contains unsupported value for key \"habit,2025,3,1,Fajr\"."},
      {R"({"schemaVersion": 1, "data": {"masjid_saved_list_v1": "{}"}})",
       "unsupported_type: Backup contains unsupported value for key \"masjid_saved_list_v1\"."},
      {R"({"schemaVersion": 1, "data": {"feature_flag_override_labs": 1}})",
       "unsupported_type: Backup contains unsupported value for key \"feature_flag_override_labs\"."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorCode(failureOf(service.importBackupFromJson(c.json))), c.expected) << c.json;
    // Compared after each file and not once at the end, so a failure points to the file that
    // caused the change.
    EXPECT_EQ(contents(), before);
  }
  EXPECT_EQ(await(TrackerDatabase::instance()->getPrayerHabitsCount()), 1);
  EXPECT_EQ(errorCode(failureOf(service.importBackupFromBase64("***"))),
            "invalid_json: Backup file is not valid base64/UTF-8 JSON.");
  // These bytes decode without trouble and fail only as JSON, so the code is the same as above but
  // the message differs.
  EXPECT_EQ(errorCode(failureOf(
                service.importBackupFromBase64(platform::base64Encode(std::vector<uint8_t>{'a', 'b', 'c'})))),
            "invalid_json: Backup file is not valid JSON.");
}

TEST_F(BackupImportTest, AWriteFailingMidwayRollsEveryKeyBack) {
  openStore({{"paramInt", int64_t(3)}, {"name", std::string("before")}});
  auto before = contents();
  int writes = 0;
  // Counts the rename stage and throws at the third, so two renames have passed and there is
  // something to undo. Later renames pass again because the count has moved beyond 3, which lets
  // the rollback do its own writing.
  platform::DefaultsFile::setFaultHook([&](std::string_view stage) {
    if (stage == "rename" && ++writes == 3) throw std::runtime_error("disk full");
  });
  auto error = failureOf(service.importBackupFromJson(
      R"({"schemaVersion": 1, "data": {"a": 1, "b": "two", "c": true, "d": ["x"]}})"));
  // Cleared before the checks, so that opening the file again is not disturbed and the hook does
  // not outlive the counter it refers to.
  platform::DefaultsFile::setFaultHook(nullptr);
  EXPECT_NE(error, nullptr);
  EXPECT_EQ(contents(), before);
  // And on disk.
  auto reread =
      await(platform::SharedPreferences::open(dataDir() / "Library" / "Preferences" / "standard.json"));
  // Read through a newly opened store, since the values held in memory could be right while the
  // file is not.
  EXPECT_EQ(reread->getString("name"), "before");
  EXPECT_FALSE(reread->containsKey("a"));
}

TEST_F(BackupImportTest, AfterAnImportTheNextStartCopiesTheImportedStatusesToSql) {
  openStore({{"habit,2024,1,1,Fajr", int64_t(2)},
             {"migration_state", int64_t(8)},
             {"migration_checkpoint", std::string("completed")}});
  // The row matches the old habit key, so the store starts as one whose statuses are already
  // copied to SQL.
  await(TrackerDatabase::instance()->upsertPrayerHabit(20240101, 0, 2, 0));
  // The file carries a finished migration itself. Taking that over would claim a finished copy for
  // a table which the import has just emptied, so the import writes 4 and drops the checkpoint
  // instead.
  await(service.importBackupFromJson(R"({"schemaVersion": 1, "platform": "ios", "data": {
      "habit,2025,5,1,Fajr": 1, "habit,2025,5,1,Isha": 3, "paramInt": 22, "fajrAngle": 18.5,
      "z": [], "migration_state": 8, "migration_checkpoint": "completed"}})"));
  // An import replaces the store and does not merge: a key missing from the file is gone
  // afterwards.
  EXPECT_FALSE(prefs->containsKey("habit,2024,1,1,Fajr"));
  EXPECT_EQ(prefs->getDouble("fajrAngle"), 18.5);
  // An empty JSON array has no element to show its type; it comes back as an empty list of
  // strings.
  EXPECT_EQ(prefs->getStringList("z"), std::vector<std::string>{});
  EXPECT_EQ(prefs->getInt("migration_state"), 4);
  EXPECT_FALSE(prefs->containsKey("migration_checkpoint"));
  EXPECT_EQ(await(TrackerDatabase::instance()->getPrayerHabitsCount()), 0);

  // The next start.
  TrackerDatabase::resetForTesting();
  MigrationHandler handler;
  // Takes the counter from 4 back to 8 and on the way turns the two imported habit keys, Fajr and
  // Isha of one day, into rows.
  await(handler.init());
  EXPECT_EQ(prefs->getInt("migration_state"), 8);
  auto rows = await(TrackerDatabase::instance()->getAllPrayerHabits());
  // Has to stop the test on failure, because the next line reads the first row.
  ASSERT_EQ(rows.size(), 2u);
  // The day key packs the date into one number: 2025 * 10000 + 5 * 100 + 1 = 20250501.
  EXPECT_EQ(rows[0].dayKey, 20250501);
}

TEST_F(BackupImportTest, AnEmptyBackupLeavesOnlyTheMigrationCounter) {
  openStore({{"paramInt", int64_t(3)}});
  await(service.importBackupFromJson(R"({"schemaVersion": 1, "data": {}})"));
  // The counter is written even though the file has none, so the next start runs its migrations
  // after any import that succeeds.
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
  // Four of the five keys belong to the tracker: the habit status, the shown badge, the fasting
  // days and isMenstruating. The method in paramInt is a setting and stays.
  EXPECT_EQ(result.removedKeyCount, 4);
  EXPECT_EQ(prefs->getKeys(), std::set<std::string>{"paramInt"});
  EXPECT_EQ(await(TrackerDatabase::instance()->getPrayerHabitsCount()), 0);
}

TEST_F(BackupImportTest, ThePickerAnswersWithAFileOrACancellation) {
  auto& registry = platform::ChannelRegistry::instance();
  // No handler is registered yet. Only the first 14 characters, the length of "missing_plugin",
  // are compared, which leaves the message open.
  EXPECT_EQ(errorCode(failureOf(service.pickBackupFileForImport())).substr(0, 14), "missing_plugin");
  registry.setMethodHandler(SharedPrefsBackupService::kChannel,
                            platform::syncHandler([](const platform::MethodCall&) {
                              return core::Json{{"fileName", "backup.json"}, {"base64Content", "e30="}};
                            }));
  auto file = await(service.pickBackupFileForImport());
  EXPECT_EQ(file.fileName, "backup.json");
  registry.setMethodHandler(SharedPrefsBackupService::kChannel,
                            platform::syncHandler([](const platform::MethodCall&) -> core::Json {
                              // A lambda that only throws would be deduced to return void, so the
                              // return type is spelled out.
                              throw platform::PlatformException("PICKER_CANCELLED");
                            }));
  auto error = failureOf(service.pickBackupFileForImport());
  try {
    std::rethrow_exception(error);
  } catch (const SharedPrefsBackupException& e) {
    // Callers use this flag to tell a person who backed out from a real failure. An exception of
    // another type is not caught here and fails the test.
    EXPECT_TRUE(e.isCancelled());
  }
  registry.setMethodHandler(SharedPrefsBackupService::kChannel,
                            platform::syncHandler([](const platform::MethodCall&) {
                              // An empty file name makes the answer unusable even though content
                              // is present.
                              return core::Json{{"fileName", ""}, {"base64Content", "e30="}};
                            }));
  EXPECT_EQ(errorCode(failureOf(service.pickBackupFileForImport())),
            "invalid_picker_response: Invalid backup file payload from iOS.");
}

TEST_F(BackupImportTest, TheExportKeepsEveryTypeAndReadsBack) {
  // One value of each type, with 2.0 beside 2 to show that the two number kinds stay apart, and an
  // empty list beside a filled one.
  openStore({{"b", true},
             {"d", 2.0},
             {"f", 0.1},
             {"i", int64_t(2)},
             {"l", std::vector<std::string>{"x", "y"}},
             {"e", std::vector<std::string>{}},
             {"s", std::string("t")}});
  auto text = service.exportBackupJson();
  auto root = core::Json::parse(text);
  std::vector<std::string> members;
  for (auto it = root.begin(); it != root.end(); ++it) members.push_back(it.key());
  // The order of the members is compared as well, so the envelope comes before the data for
  // someone reading the file.
  EXPECT_EQ(members, (std::vector<std::string>{"schemaVersion", "platform", "app", "exportedAt", "data"}));
  EXPECT_EQ(root["platform"], "ios");
  EXPECT_EQ(root["app"], "tessarin");
  // The decimal point has to be in the text. Written as 2, the value would come back as a whole
  // number, and a key such as "fajrAngle" would then be refused on import.
  EXPECT_NE(text.find("\"d\": 2.0,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"i\": 2,"), std::string::npos) << text;
  EXPECT_NE(text.find("\n  \"data\": {\n    \"b\": true"), std::string::npos) << text;
  auto before = contents();
  // Emptied first, so that whatever is found afterwards can only have come from the text.
  await(prefs->clear());
  await(service.importBackupFromJson(text));
  auto after = contents();
  // The import adds the counter itself; the exported store had none.
  after.erase("migration_state");
  EXPECT_EQ(after, before);
  EXPECT_EQ(prefs->get("d")->index(), 2u);  // a double still
}

TEST_F(BackupImportTest, AnEmptyStoreExportsAnEmptyDataObjectThatImportsBack) {
  openStore({});
  auto text = service.exportBackupJson();
  // The member has to be there though empty, because an import refuses a file without "data".
  EXPECT_TRUE(core::Json::parse(text)["data"].empty());
  // Written after the export, so its absence at the end shows that even an empty backup clears the
  // store.
  await(prefs->setInt("stale", 1));
  await(service.importBackupFromJson(text));
  EXPECT_EQ(prefs->getKeys(), std::set<std::string>{"migration_state"});
}

// The time is passed in, so the text is predictable. 120 ms gives ".120"; 7 microseconds more give
// ".120007", six digits with the zeros kept. No zone offset follows, so the text alone does not
// tell which zone it was.
TEST_F(BackupImportTest, ExportedAtIsLocalWithMicrosecondsOnlyWhenThereAreSome) {
  auto at = core::DateTime::local(2025, 3, 1, 14, 5, 9, 120);
  EXPECT_EQ(core::Json::parse(SharedPrefsBackupService::backupJsonOf({}, at))["exportedAt"], "2025-03-01T14:05:09.120");
  auto withMicros = core::DateTime::local(2025, 3, 1, 14, 5, 9, 120, 7);
  EXPECT_EQ(core::Json::parse(SharedPrefsBackupService::backupJsonOf({}, withMicros))["exportedAt"],
            "2025-03-01T14:05:09.120007");
}

TEST_F(BackupImportTest, AValueTheFileCannotCarryStopsTheExport) {
  auto at = core::DateTime::now();
  // The array mixes a text with a number, and a list has to hold texts alone. Null and nested
  // objects have no preference type either.
  struct Case {
    core::Json value;
    std::string code;
  } cases[] = {{core::Json::array({"a", 1}), "unsupported_type"},
               {core::Json(nullptr), "unsupported_type"},
               {core::Json::object({{"x", 1}}), "unsupported_type"}};
  for (const auto& c : cases) {
    try {
      SharedPrefsBackupService::backupJsonOf({{"ok", true}, {"k", c.value}}, at);
      // Reached only when the line above did not throw, which would otherwise pass unnoticed.
      ADD_FAILURE() << c.value.dump();
    } catch (const SharedPrefsBackupException& e) {
      EXPECT_EQ(e.code(), c.code);
      // "ok" comes along as a good value, so the message has to name the key that is at fault and
      // not merely the first one.
      EXPECT_NE(e.message().find("\"k\""), std::string::npos) << e.message();
    }
  }
  // NaN is a double but has no JSON form. It surfaces as core::FormatError and not as the
  // service's own exception, so callers have to expect both.
  EXPECT_THROW(SharedPrefsBackupService::backupJsonOf({{"nan", std::nan("")}}, at), core::FormatError);
}

TEST_F(BackupImportTest, TheSaveHandsTheFileToTheHostAndReportsItsFailures) {
  openStore({{"paramInt", int64_t(3)}, {"fajrAngle", 18.0}});
  auto& registry = platform::ChannelRegistry::instance();
  EXPECT_EQ(errorCode(failureOf(service.saveBackupFileOnIOS())).substr(0, 14), "missing_plugin");
  core::Json received;
  registry.setMethodHandler(SharedPrefsBackupService::kChannel,
                            platform::syncHandler([&](const platform::MethodCall& call) {
                              EXPECT_EQ(call.method(), "savePrefsBackupFile");
                              received = call.arguments();
                              // The host's answer may be null: returning without an exception is
                              // enough for the save to count as done.
                              return core::Json();
                            }));
  await(service.saveBackupFileOnIOS());
  EXPECT_EQ(received["fileName"], "user.zandrel");
  auto bytes = platform::base64Decode(received["base64Content"].get<std::string>());
  ASSERT_TRUE(bytes);
  await(prefs->clear());
  // Feeds what the host received straight back into an import, which shows that the payload is a
  // complete backup and not just decodable bytes.
  await(service.importBackupFromBase64(received["base64Content"].get<std::string>()));
  EXPECT_EQ(prefs->getDouble("fajrAngle"), 18.0);
  EXPECT_EQ(prefs->getInt("paramInt"), 3);

  // A cancellation gets its own code and text. Other codes pass through: "IO" with "Disk full"
  // becomes "IO: Disk full", and without a message a general text takes its place.
  struct Case {
    platform::PlatformException error;
    std::string expected;
    bool cancelled;
  } cases[] = {
      {platform::PlatformException("PICKER_CANCELLED"), "picker_cancelled: Backup file save was cancelled.", true},
      {platform::PlatformException("IO", std::string("Disk full")), "IO: Disk full", false},
      {platform::PlatformException("IO"), "IO: Failed to save backup file on iOS.", false},
  };
  for (const auto& c : cases) {
    // Each round replaces the handler, so the save meets exactly the error of its own case.
    registry.setMethodHandler(SharedPrefsBackupService::kChannel,
                              platform::syncHandler([&](const platform::MethodCall&) -> core::Json { throw c.error; }));
    auto error = failureOf(service.saveBackupFileOnIOS());
    EXPECT_EQ(errorCode(error), c.expected);
    try {
      std::rethrow_exception(error);
    } catch (const SharedPrefsBackupException& e) {
      EXPECT_EQ(e.isCancelled(), c.cancelled);
    }
  }
}

TEST_F(BackupImportTest, TheFileGoesToTheTemporaryDirectory) {
  openStore({{"paramInt", int64_t(3)}});
  auto file = await(service.exportBackupFile());
  EXPECT_EQ(file, platform::Paths::temporaryDirectory() / "user.zandrel");
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Read back from disk once the future is done, so the file has to be fully written by then.
  EXPECT_EQ(core::Json::parse(text)["data"]["paramInt"], 3);
}

TEST_F(BackupImportTest, AFileNeverGrantsTheDeveloperMenu) {
  const std::string file = R"({"schemaVersion": 1, "data": {"debugMenuAuthenticated": true, "a": 1}})";
  openStore({});
  // The key is dropped without an error, and the rest of the file is still imported.
  await(service.importBackupFromJson(file));
  EXPECT_FALSE(prefs->containsKey("debugMenuAuthenticated"));
  EXPECT_EQ(prefs->getInt("a"), 1);
  await(prefs->setBool("debugMenuAuthenticated", false));
  await(service.importBackupFromJson(file));
  // The device keeps its own value although the import replaces the rest of the store; the file's
  // true does not win over a stored false.
  EXPECT_EQ(prefs->getBool("debugMenuAuthenticated"), false);
  // A device that was let in stays in.
  await(prefs->setBool("debugMenuAuthenticated", true));
  await(service.importBackupFromJson(R"({"schemaVersion": 1, "data": {}})"));
  EXPECT_EQ(prefs->getBool("debugMenuAuthenticated"), true);
}

// The row goes in before the store is taken away. It has to survive the failed call: clearing the
// database first would lose the tracker data and then fail, leaving the preferences untouched.
TEST_F(BackupImportTest, TheCompleteClearChecksTheStoreBeforeTheDatabase) {
  await(TrackerDatabase::instance()->upsertPrayerHabit(20250301, 0, 1, 0));
  platform::SharedPrefs::reset();
  auto error = failureOf(service.clearAllPrefsData());
  try {
    std::rethrow_exception(error);
  } catch (const core::StateError& e) {
    EXPECT_STREQ(e.what(), "SharedPrefs not initialized");
  }
  EXPECT_EQ(await(TrackerDatabase::instance()->getPrayerHabitsCount()), 1);

  openStore({{"habit,2025,3,1,Fajr", int64_t(1)}, {"paramInt", int64_t(3)}});
  await(service.clearAllPrefsData());
  // Unlike an import, a complete clear leaves no migration counter behind.
  EXPECT_TRUE(prefs->getKeys().empty());
  EXPECT_EQ(await(TrackerDatabase::instance()->getPrayerHabitsCount()), 0);
}

}  // namespace
}  // namespace tessarin
