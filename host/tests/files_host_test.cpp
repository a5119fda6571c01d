// The Files folder as the host plays it, under the app's backup service: a save lands in
// <data>/Files, the pick answers the chosen file and restores every key and type, cancellations
// and a missing save flow reach the app as the phone's would.

#include "host/files_host.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/settings.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/services/shared_prefs_backup_service.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace host {
namespace {

using tessarin::SharedPrefsBackupException;
using tessarin::SharedPrefsBackupService;

class FilesHostTest : public tessarin::testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    tessarin::TrackerDatabase::resetForTesting();
    FilesHost::install();
  }
  void TearDown() override {
    tessarin::TrackerDatabase::resetForTesting();
    loop.runUntilIdle();
    unsetenv("ZANDREL_PREFS_BACKUP");
    platform::Settings::reload();
    TelemetryTest::TearDown();
  }
  std::string code(std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const SharedPrefsBackupException& b) {
      return b.code();
    } catch (...) {
      return "other";
    }
  }
  SharedPrefsBackupService service{[] { return tessarin::TrackerDatabase::instance()->clearAllTables(); }};
};

TEST_F(FilesHostTest, ASavedBackupComesBackThroughThePicker) {
  await(prefs->setBool("b", true));
  await(prefs->setInt("i", 2));
  await(prefs->setDouble("d", 2.0));
  await(prefs->setString("s", "text"));
  await(prefs->setStringList("l", {"x", "y"}));
  await(service.saveBackupFileOnIOS());
  ASSERT_TRUE(std::filesystem::is_regular_file(FilesHost::folder() / "user.zandrel"));

  // Nothing chosen: the picker was closed.
  EXPECT_EQ(code(failureOf(service.pickBackupFileForImport())), "picker_cancelled");

  await(prefs->clear());
  await(prefs->setInt("other", 9));
  FilesHost::choose("user.zandrel");
  auto file = await(service.pickBackupFileForImport());
  EXPECT_EQ(file.fileName, "user.zandrel");
  await(service.importBackupFromBase64(file.base64Content));
  EXPECT_EQ(prefs->getBool("b"), true);
  EXPECT_EQ(prefs->getInt("i"), 2);
  EXPECT_EQ(prefs->get("d")->index(), 2u);
  EXPECT_EQ(prefs->getString("s"), "text");
  EXPECT_EQ(prefs->getStringList("l"), (std::vector<std::string>{"x", "y"}));
  EXPECT_FALSE(prefs->containsKey("other"));
}

TEST_F(FilesHostTest, CancelNextCancelsOneSaveAndAMissingFlowHasNoHandler) {
  FilesHost::cancelNext();
  auto error = failureOf(service.saveBackupFileOnIOS());
  EXPECT_EQ(code(error), "picker_cancelled");
  EXPECT_FALSE(std::filesystem::exists(FilesHost::folder() / "user.zandrel"));
  await(service.saveBackupFileOnIOS());  // the next one is saved
  EXPECT_TRUE(std::filesystem::exists(FilesHost::folder() / "user.zandrel"));

  setenv("ZANDREL_PREFS_BACKUP", "missing", 1);
  platform::Settings::reload();
  FilesHost::install();
  EXPECT_EQ(code(failureOf(service.saveBackupFileOnIOS())), "missing_plugin");
  EXPECT_EQ(code(failureOf(service.pickBackupFileForImport())), "missing_plugin");
}

// What the user put in the folder (by earlier runs) is theirs whatever its name, one like a
// temporary file's too (even one beside the backup's own name): every later save and put leaves it.
TEST_F(FilesHostTest, AUsersFileNamedLikeATemporaryFileSurvivesEveryWrite) {
  const auto outside = dataDir() / "outside";
  std::filesystem::create_directories(outside);
  std::filesystem::create_directories(FilesHost::folder());
  const char* names[] = {"Quran notes.tmp-2024-1231-backup", "report.tmp-999999-12345-abcdef",
                         "user.zandrel.tmp-999999-12345-abcdef", "other.txt.tmp-AbC123"};
  for (const char* name : names) std::ofstream(FilesHost::folder() / name) << "the user's";
  await(service.saveBackupFileOnIOS());
  std::ofstream(outside / "other.txt") << "y";
  const std::string other = (outside / "other.txt").string();
  ASSERT_EQ(filesCommand({"put", other}), 0);
  await(service.saveBackupFileOnIOS());
  for (const char* name : names) {
    SCOPED_TRACE(name);
    std::ifstream in(FilesHost::folder() / name);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "the user's");
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(FilesHost::folder() / "user.zandrel"));
  EXPECT_TRUE(std::filesystem::is_regular_file(FilesHost::folder() / "other.txt"));
}

TEST(FilesHostNames, OnlyPlainNamesStayInTheFolder) {
  for (const char* ok : {"user.zandrel", "a b.json", ".hidden"}) EXPECT_TRUE(FilesHost::isPlainName(ok)) << ok;
  for (const char* bad : {"", ".", "..", "../x", "a/b", "/etc/passwd"}) EXPECT_FALSE(FilesHost::isPlainName(bad)) << bad;
}

}  // namespace
}  // namespace host
