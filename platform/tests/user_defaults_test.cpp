#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/json.h"
#include "platform/app_group_items.h"
#include "platform/defaults_file.h"
#include "platform/paths.h"
#include "platform/user_defaults.h"
#include "runtime/loop.h"
#include "platform/tests/test_support.h"

namespace platform {
namespace {

using test::Child;
using test::LogCatcher;

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::filesystem::path> filesWith(const std::filesystem::path& dir, const std::string& part) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().filename().string().find(part) != std::string::npos) out.push_back(e.path());
  }
  return out;
}

class UserDefaultsTest : public test::DataDirTest {};

TEST_F(UserDefaultsTest, EveryKindSurvivesTheFile) {
  auto suite = UserDefaults::suite(AppGroup::kAppGroupId);
  ASSERT_NE(suite, nullptr);
  EXPECT_EQ(suite->path(), dataDir() / "AppGroups/group.com.zandrel/Library/Preferences/group.com.zandrel.json");
  const DefaultsValue::Dictionary values = {
      {"onboardingComplete", true},
      {"paramNum", int64_t(-9007199254740993)},
      {"Latitude", 21.4225},
      {"whole", 2.0},  // a real that happens to be whole stays a real
      {"nan", std::nan("")},
      {"inf", -HUGE_VAL},
      {"cityName", "مكة المكرمة"},
      {"screen_time_bypassed_apps", DefaultsValue::Data{0, 1, 2, 254, 255}},
      {"LastLocationRefreshDate", core::DateTime::utc(2026, 2, 18, 3, 4, 5, 6, 7)},
      {"nativeLogs", DefaultsValue::Array{"a", int64_t(1), DefaultsValue::Array{}}},
      {"profile", DefaultsValue::Dictionary{{"kind", "app"}, {"$data", "not a tag inside a dictionary"}}},
  };
  for (const auto& [k, v] : values) ASSERT_TRUE(suite->set(k, v)) << k;

  auto reread = DefaultsFile(suite->path()).read().values;
  ASSERT_EQ(reread.size(), values.size());
  for (const auto& [k, v] : values) {
    if (k == "nan") {
      EXPECT_TRUE(std::isnan(*reread.at(k).asReal()));
    } else {
      EXPECT_EQ(reread.at(k), v) << k;
    }
  }
  EXPECT_EQ(reread.at("whole").kind(), DefaultsValue::Kind::real);
  auto fresh = UserDefaults::suite(AppGroup::kAppGroupId);
  EXPECT_EQ(fresh->getString("cityName"), "مكة المكرمة");
  EXPECT_EQ(fresh->getDouble("paramNum"), double(-9007199254740993));  // a double reads an int
  EXPECT_FALSE(fresh->getString("paramNum").has_value());             // but nothing else converts
  EXPECT_TRUE(fresh->remove("cityName"));
  EXPECT_FALSE(UserDefaults::suite(AppGroup::kAppGroupId)->contains("cityName"));
}

TEST_F(UserDefaultsTest, TextThatIsNotUtf8IsRefused) {
  auto suite = UserDefaults::suite(AppGroup::kAppGroupId);
  EXPECT_THROW(suite->set("bad", std::string("\xff\xfe")), core::ArgumentError);
  EXPECT_TRUE(suite->keys().empty());
}

TEST_F(UserDefaultsTest, AnotherWritersChangeIsSeenWithoutSynchronize) {
  auto app = UserDefaults::suite(AppGroup::kAppGroupId);
  auto extension = UserDefaults::suite(AppGroup::kAppGroupId);
  EXPECT_FALSE(app->contains("widgetErrors"));
  ASSERT_TRUE(extension->set("widgetErrors", "[]"));
  EXPECT_EQ(app->getString("widgetErrors"), "[]");
  EXPECT_TRUE(app->synchronize());
}

// Two processes, one suite, different keys, at the same time: the locked read-modify-write
// loses none of them.
TEST_F(UserDefaultsTest, TwoProcessesWritingDifferentKeysLoseNone) {
  constexpr int kCount = 150;
  Child child({"suite-writer", std::string(AppGroup::kAppGroupId), "child.", std::to_string(kCount)});
  ASSERT_EQ(child.readLine(), "ready");
  auto suite = UserDefaults::suite(AppGroup::kAppGroupId);
  child.writeLine("go");
  int failed = 0;
  for (int i = 0; i < kCount; ++i) {
    if (!suite->set("parent." + std::to_string(i), int64_t(i))) ++failed;
  }
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(child.readLine(), "done 0");
  EXPECT_EQ(child.wait(), 0);

  auto all = DefaultsFile(suite->path()).read().values;
  EXPECT_EQ(all.size(), size_t(2 * kCount));
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(all.count("parent." + std::to_string(i)), 1u) << i;
    EXPECT_EQ(all.count("child." + std::to_string(i)), 1u) << i;
  }
  EXPECT_EQ(suite->getInt("child.149"), 149);  // the parent's handle sees the child's keys
}

// A locked update reads the key as the file holds it, whoever wrote it last, and an edit that
// throws leaves the file alone.
TEST_F(UserDefaultsTest, AnUpdateChangesTheKeyAsTheFileHoldsIt) {
  auto mine = UserDefaults::suite(AppGroup::kAppGroupId);
  auto other = std::make_shared<UserDefaults>(mine->path());
  ASSERT_TRUE(mine->set("count", int64_t(1)));
  ASSERT_TRUE(other->set("count", int64_t(5)));  // mine has not looked since
  EXPECT_TRUE(mine->update("count", [](std::optional<DefaultsValue> v) -> std::optional<DefaultsValue> {
    return DefaultsValue(v->asInt().value_or(0) + 1);
  }));
  EXPECT_EQ(other->getInt("count"), 6);
  EXPECT_TRUE(mine->update("absent", [](std::optional<DefaultsValue> v) {
    EXPECT_FALSE(v);
    return std::optional<DefaultsValue>();
  }));
  EXPECT_FALSE(mine->contains("absent"));
  EXPECT_THROW(mine->update("count", [](std::optional<DefaultsValue>) -> std::optional<DefaultsValue> { throw core::FormatError("no"); }),
               core::FormatError);
  EXPECT_EQ(other->getInt("count"), 6);
  {
    UserDefaults::Batch batch(mine);
    EXPECT_THROW(mine->update("count", [](std::optional<DefaultsValue> v) { return v; }), core::StateError);
  }
}

TEST_F(UserDefaultsTest, CorruptFileIsSetAsideAndReported) {
  auto suite = UserDefaults::suite(AppGroup::kAppGroupId);
  std::filesystem::create_directories(suite->path().parent_path());
  const std::string garbage = "{\"format\": \"zandrel-defaults\", \"version\": 1, \"values\": {\"a\": {\"$x\": 1}}}";
  std::ofstream(suite->path()) << garbage;
  LogCatcher logs;
  EXPECT_TRUE(suite->keys().empty());
  auto aside = filesWith(suite->path().parent_path(), ".corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readFile(aside[0]), garbage);  // kept as it was, for recovery by hand
  EXPECT_TRUE(logs.contains(LogLevel::error, "set aside"));
  ASSERT_TRUE(suite->set("fresh", true));
  EXPECT_EQ(UserDefaults::suite(AppGroup::kAppGroupId)->getBool("fresh"), true);
}

// A write that fails at any step leaves the file as it was.
TEST_F(UserDefaultsTest, FailedWriteLeavesThePreviousContent) {
  auto suite = UserDefaults::suite(AppGroup::kAppGroupId);
  ASSERT_TRUE(suite->set("kept", "old"));
  const auto before = readFile(suite->path());
  for (std::string stage : {"write", "sync", "rename"}) {
    DefaultsFile::setFaultHook([stage](std::string_view s) {
      if (s == stage) throw std::system_error(ENOSPC, std::generic_category(), "injected");
    });
    LogCatcher logs;
    EXPECT_FALSE(suite->set("kept", "new")) << stage;
    EXPECT_TRUE(logs.contains(LogLevel::error, "Cannot write kept")) << stage;
    DefaultsFile::setFaultHook(nullptr);
    EXPECT_EQ(readFile(suite->path()), before) << stage;
    EXPECT_EQ(suite->getString("kept"), "old") << stage;  // memory follows the file
  }
  EXPECT_TRUE(suite->set("kept", "new"));
  EXPECT_EQ(UserDefaults::suite(AppGroup::kAppGroupId)->getString("kept"), "new");
}

// A batch holds its handle's writes: the handle reads them at once, others see none until the
// one write at its end, which keeps what others wrote meanwhile (another key, a key the batch
// did not touch) and puts each held key's last change over it.
TEST_F(UserDefaultsTest, ABatchWritesItsChangesOnce) {
  auto suite = UserDefaults::suite(AppGroup::kAppGroupId);
  auto other = UserDefaults::suite(AppGroup::kAppGroupId);
  ASSERT_TRUE(suite->set("gone", int64_t(1)));
  ASSERT_TRUE(suite->set("log", "a"));
  int writes = 0;
  DefaultsFile::setFaultHook([&](std::string_view stage) { writes += stage == "rename"; });
  {
    UserDefaults::Batch batch(suite);
    EXPECT_TRUE(suite->set("log", suite->getString("log").value_or("") + "b"));
    EXPECT_TRUE(suite->set("log", suite->getString("log").value_or("") + "c"));
    EXPECT_TRUE(suite->remove("gone"));
    EXPECT_TRUE(suite->apply({{"blocking", DefaultsValue(true)}, {"current", DefaultsValue("Dhuhr")}}));
    EXPECT_EQ(suite->getString("log"), "abc");
    EXPECT_FALSE(suite->contains("gone"));
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(other->getString("log"), "a");
    ASSERT_TRUE(other->set("theirs", "x"));  // another writer meanwhile
    EXPECT_EQ(suite->getString("theirs"), "x");
    EXPECT_EQ(suite->getString("log"), "abc");  // still held over the new file
    EXPECT_TRUE(suite->synchronize());
    EXPECT_EQ(suite->getBool("blocking"), true);
    writes = 0;
  }
  EXPECT_EQ(writes, 1);
  DefaultsFile::setFaultHook(nullptr);
  const auto file = DefaultsFile(suite->path()).read().values;
  EXPECT_EQ(file.at("log").asString() ? *file.at("log").asString() : "", "abc");
  EXPECT_EQ(file.count("gone"), 0u);
  EXPECT_EQ(file.count("theirs"), 1u);
  EXPECT_EQ(file.at("current").asString() ? *file.at("current").asString() : "", "Dhuhr");
  // After the batch, a write is on disk at once again.
  ASSERT_TRUE(suite->set("after", true));
  EXPECT_EQ(other->getBool("after"), true);
}

TEST_F(UserDefaultsTest, AFailedBatchDropsItsChanges) {
  auto suite = UserDefaults::suite(AppGroup::kAppGroupId);
  ASSERT_TRUE(suite->set("kept", "old"));
  UserDefaults::Batch batch(suite);
  EXPECT_TRUE(suite->set("kept", "new"));
  EXPECT_THROW(suite->set("bad", DefaultsValue(std::string("\xff"))), core::ArgumentError);
  DefaultsFile::setFaultHook([](std::string_view s) {
    if (s == "write") throw std::system_error(ENOSPC, std::generic_category(), "injected");
  });
  LogCatcher logs;
  EXPECT_FALSE(batch.commit());
  DefaultsFile::setFaultHook(nullptr);
  EXPECT_TRUE(logs.contains(LogLevel::error, "Cannot write kept"));
  EXPECT_EQ(suite->getString("kept"), "old");  // memory follows the file
  EXPECT_TRUE(batch.commit());                 // nothing held
}

TEST_F(UserDefaultsTest, SuiteNamesAndContainers) {
  struct Case {
    std::string name;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"group.com.zandrel", true},  {"group.com.zandrel.watchapp", true}, {"com.zandrel.local", true},
      {"", false},                  {"../escape", false},                  {"group.a/b", false},
      {"group.", false},            {"standard", false},                   {".hidden", false},
  };
  for (const auto& c : cases) EXPECT_EQ(UserDefaults::suite(c.name) != nullptr, c.opens) << c.name;
  EXPECT_EQ(UserDefaults::suite("group.com.zandrel.watchapp")->path().parent_path(),
            dataDir() / "AppGroups/group.com.zandrel.watchapp/Library/Preferences");
  EXPECT_EQ(AppGroup::officialTimesDirectory(), dataDir() / "AppGroups/group.com.zandrel/official-times/v1");
  EXPECT_FALSE(AppGroup::containerPath("group.with..dots").has_value());
}

TEST_F(UserDefaultsTest, AppGroupItemsGoThroughAWorker) {
  runtime::TestLoop loop;
  auto& items = AppGroupItemWriter::instance();
  auto set = items.setItem("widgetData", core::Json{{"schemaVersion", 2}});
  auto flag = items.setItem("onboardingComplete", "true");
  auto bad = items.setItem("x", "y", "not a suite/");
  loop.runUntilIdle();
  EXPECT_TRUE(set.get());
  EXPECT_TRUE(flag.get());
  EXPECT_FALSE(bad.get());
  auto read = items.getItem("widgetData");
  auto removed = items.setItem("onboardingComplete", nullptr);
  auto gone = items.getItem("onboardingComplete");
  loop.runUntilIdle();
  EXPECT_EQ(read.get(), (core::Json{{"schemaVersion", 2}}));
  EXPECT_TRUE(removed.get());
  EXPECT_TRUE(gone.get().is_null());
  EXPECT_EQ(UserDefaults::suite(AppGroup::kAppGroupId)->getDictionary("widgetData")->at("schemaVersion"),
            DefaultsValue(int64_t(2)));
}

}  // namespace
}  // namespace platform
