/*
 * Tests how the data directory is chosen and how a setting is looked up. Both depend on the
 * process environment, which the tests really change, so the directory test restores its variables
 * through a guard and the settings test removes the one it sets. Edits to the config file are
 * followed by Settings::reload() before they are read.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/errors.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/tests/test_support.h"

namespace platform {
namespace {

// Saves and restores the variables the data-directory rule reads.
class EnvGuard {
 public:
  // An unset variable is saved as nullopt, apart from one set to an empty string, so the
  // destructor can restore either state exactly.
  EnvGuard() {
    for (const char* n : {"ZANDREL_HOME", "XDG_DATA_HOME", "HOME"}) {
      const char* v = std::getenv(n);
      saved_.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  ~EnvGuard() {
    for (auto& [n, v] : saved_) v ? setenv(n.c_str(), v->c_str(), 1) : unsetenv(n.c_str());
  }
  static void set(const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(Paths, DataDirectoryRule) {
  EnvGuard guard;
  struct Case {
    const char *zandrel, *xdg, *home;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"/z", "/x", "/h", "/z"},
      {"", "/x", "/h", "/x/zandrel"},  // empty counts as unset
      {nullptr, nullptr, "/h", "/h/.local/share/zandrel"},
  };
  for (const auto& c : cases) {
    EnvGuard::set("ZANDREL_HOME", c.zandrel);
    EnvGuard::set("XDG_DATA_HOME", c.xdg);
    EnvGuard::set("HOME", c.home);
    EXPECT_EQ(Paths::dataDirectory(), c.expected);
  }
  // The last case is still in force, with HOME alone set. Once that goes too, the rule throws and
  // does not invent a directory.
  EXPECT_EQ(Paths::documentsDirectory(), "/h/.local/share/zandrel/Documents");
  EnvGuard::set("HOME", nullptr);
  EXPECT_THROW(Paths::dataDirectory(), core::StateError);
}

class SettingsTest : public test::DataDirTest {};

TEST_F(SettingsTest, EnvironmentThenConfigFileThenEmpty) {
  std::ofstream(dataDir() / "config.json") << R"({"ZANDREL_TEST_ADDRESS": "https://a.example", "ZANDREL_TEST_NUM": 5})";
  Settings::reload();
  test::LogCatcher logs;
  EXPECT_EQ(Settings::get("ZANDREL_TEST_ADDRESS"), "https://a.example");
  EXPECT_EQ(Settings::get("ZANDREL_TEST_NUM"), "");  // not a string
  EXPECT_TRUE(logs.contains(LogLevel::warning, "ZANDREL_TEST_NUM is not a string"));
  EXPECT_FALSE(Settings::isSet("ZANDREL_TEST_MISSING"));
  setenv("ZANDREL_TEST_ADDRESS", "https://env.example", 1);
  // The environment wins over the file, and without a reload.
  EXPECT_EQ(Settings::get("ZANDREL_TEST_ADDRESS"), "https://env.example");
  unsetenv("ZANDREL_TEST_ADDRESS");

  std::ofstream(dataDir() / "config.json") << "secret-looking garbage";
  Settings::reload();
  EXPECT_EQ(Settings::get("ZANDREL_TEST_ADDRESS"), "");
  // A config file may hold secrets, so a log message about an unreadable one must not quote it.
  for (const auto& e : logs.entries()) EXPECT_EQ(e.message.find("garbage"), std::string::npos);
}

}  // namespace
}  // namespace platform
