/*
 * Redirects the telemetry code's output into members a test can read: console lines, developer log
 * lines, analytics events and crash reports. SetUp creates the directory and environment, installs
 * the recording clients, resets the singletons and only then hooks the console and log sink. Tests
 * hand their futures to await or failureOf, which run the loop, and then check the log and event
 * helpers. TearDown resets the singletons again and puts back the saved sink, device info and data
 * directory.
 */
#pragma once
// Shared by the telemetry modules' tests: a fresh data directory, the test environment (an
// in-memory preference store, the recording analytics client), the other recording vendor
// clients, a silent console, and every telemetry singleton fresh before and after each case (one
// loop per case).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_lifecycle.h"
#include "platform/app_store.h"
#include "platform/channel_registry.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "platform/testing/recording_vendors.h"
#include "platform/vendors.h"
#include "runtime/loop.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/analytics/crash_reporting_service.h"
#include "tessarin/analytics/settings_toggle_analytics.h"
#include "tessarin/testing/test_environment.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/zandrel_logger.h"
#include "platform/testing/test_home.h"

namespace tessarin::testing {

// googletest builds a new fixture object for each test, so the loop, console and developerLog
// start fresh without being cleared in SetUp.
class TelemetryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("ZANDREL_TEST_TMP");
    std::filesystem::path root = base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    std::string pattern = (root / "telemetry-XXXXXX").string();
    // ASSERT_NE returns from SetUp on failure, before dir_ is assigned, so TearDown then calls
    // remove_all on an empty path, which deletes nothing.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    setenv("ZANDREL_HOME", dir_.c_str(), 1);
    // Keeps a value set in the shell that runs the tests from reaching the code under test.
    unsetenv("ZANDREL_SENTRY_DSN");
    env_.emplace();
    prefs = env_->prefs;
    analytics = env_->analytics;
    crash = std::make_shared<platform::testing::RecordingCrashReporter>();
    remote = std::make_shared<platform::testing::FakeRemoteConfig>();
    platform::Vendors::setCrashReporter(crash);
    platform::Vendors::setRemoteConfig(remote);
    // A test may replace the device info; this copy is what TearDown puts back.
    savedDevice_ = platform::Device::info();
    resetSingletons();
    // Set after resetSingletons, because that call resets the logger too. The line arrives as a
    // view, so it is copied into a string.
    ZandrelLogger::setConsole([this](std::string_view line) { console.emplace_back(line); });
    // setLogSink hands back the sink it replaces. The new one captures this fixture, so TearDown
    // has to reinstall the old one before the object is destroyed.
    previousSink_ = platform::setLogSink([this](platform::LogLevel level, std::string_view source, std::string_view message) {
      developerLog.push_back({level, std::string(source), std::string(message)});
    });
  }

  void TearDown() override {
    // Runs first, while the environment and the recording clients are still in place.
    resetSingletons();
    platform::setLogSink(previousSink_);
    env_.reset();
    platform::ChannelRegistry::instance().reset();
    platform::AppLifecycle::instance().reset();
    platform::AppStore::reset();
    platform::Device::setInfo(savedDevice_);
    platform::testing::restoreStartingDataDir();
    platform::Settings::reload();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Called from SetUp and TearDown rather than a constructor, so an override in a derived fixture
  // is reached both times. An override should call this version as well, or the singletons here
  // carry state from one test to the next.
  virtual void resetSingletons() {
    ZandrelLogger::resetForTesting();
    EnvironmentManager::resetForTesting();
    AnalyticsService::resetForTesting();
    CrashReportingService::resetForTesting();
    SettingsToggleAnalytics::setLocationSource(nullptr);
  }

  // Runs the loop until `f` is done and gives its result.
  template <class T>
  T await(runtime::Future<T> f) {
    // Going idle may still leave the future pending, for instance when nothing ever completes it.
    // EXPECT_TRUE records that and carries on, since an ASSERT macro cannot be used in a function
    // that returns a value.
    loop.runUntilIdle();
    EXPECT_TRUE(f.isDone());
    if constexpr (std::is_void_v<T>) {
      f.get();
    } else {
      return f.get();
    }
  }

  // The error `f` failed with (nullptr when it did not), after running the loop.
  template <class T>
  std::exception_ptr failureOf(runtime::Future<T> f) {
    loop.runUntilIdle();
    EXPECT_TRUE(f.isDone());
    // Hands the error over as a value, so a test can inspect it without a try block.
    return f.errorOrNull();
  }

  // The logger's ring as "<level label> <message>" lines.
  static std::vector<std::string> loggedLines() {
    std::vector<std::string> out;
    for (const auto& e : ZandrelLogger::logs()) out.push_back(std::string(logLevelLabel(e.level)) + " " + e.message);
    return out;
  }
  // Needs the same level and the whole message, whereas loggedContaining accepts a part: "cache"
  // finds "read cache twice" there but not here. An empty part matches any line of that level.
  static bool logged(LogLevel level, const std::string& message) {
    for (const auto& e : ZandrelLogger::logs()) {
      if (e.level == level && e.message == message) return true;
    }
    return false;
  }
  static bool loggedContaining(LogLevel level, const std::string& part) {
    for (const auto& e : ZandrelLogger::logs()) {
      if (e.level == level && e.message.find(part) != std::string::npos) return true;
    }
    return false;
  }

  // The events the recording client captured, by name.
  std::vector<std::string> capturedNames() const { return env_->capturedNames(); }
  // Reads through env_, so it is valid only after SetUp has built the environment and before
  // TearDown resets it.
  std::vector<core::Json> capturedProperties(const std::string& event) const { return env_->captured(event); }

  const std::filesystem::path& dataDir() const { return dir_; }

  // Owns its strings because the sink receives only views. The field order matters: the sink fills
  // it by position as level, source, message.
  struct DeveloperLine {
    platform::LogLevel level;
    std::string source, message;
  };

  // Declared first, so it is there before SetUp builds the environment and outlasts the members
  // below on destruction.
  runtime::TestLoop loop;
  std::shared_ptr<platform::SharedPreferences> prefs;
  std::shared_ptr<platform::testing::RecordingAnalyticsClient> analytics;
  std::shared_ptr<platform::testing::RecordingCrashReporter> crash;
  std::shared_ptr<platform::testing::FakeRemoteConfig> remote;
  std::vector<std::string> console;
  std::vector<DeveloperLine> developerLog;

 private:
  std::optional<TestEnvironment> env_;
  std::filesystem::path dir_;
  platform::DeviceInfo savedDevice_;
  platform::LogSink previousSink_;
};

}  // namespace tessarin::testing
