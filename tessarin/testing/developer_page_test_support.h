/*
 * Gives each test its own directory and freshly reset process-wide singletons, then drives a page
 * through a widget tester. SetUp points ZANDREL_HOME at the directory before it reloads the
 * settings and builds the environment; TearDown takes the page down first and then undoes the
 * rest. In between, a test calls show, then tap or tapText, and checks shows, exits and the
 * recording clients. A derived fixture that overrides SetUp or TearDown has to call these too.
 */
#pragma once
// The developer pages' fixture: a fresh data directory, the test environment (an in-memory
// preference store, recording analytics), recording remote configuration, fresh flags, tracker database and SQL health, the process
// end recorded instead of taken, and the headless tester.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/app_exit.h"
#include "platform/channel_registry.h"
#include "platform/settings.h"
#include "platform/vendors.h"
#include "platform/testing/recording_vendors.h"
#include "tessarin/testing/test_environment.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/repositories/tracker_sqlite_session_health.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/app.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "platform/testing/test_home.h"

namespace tessarin::testing {

class DeveloperPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("ZANDREL_TEST_TMP");
    std::filesystem::path root = base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    // mkdtemp replaces the six X's in place, which is why it gets the string's writable buffer;
    // the result is, say, /tmp/developer-page-a1B2c3. A failure ends SetUp here with dir_ still
    // empty, so TearDown has nothing to delete.
    std::string pattern = (root / "developer-page-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    setenv("ZANDREL_HOME", dir_.c_str(), 1);
    platform::Settings::reload();
    env.emplace(TestEnvironmentOptions{.analyticsKey = false});
    prefs = env->prefs;
    analytics = env->analytics;
    remote = std::make_shared<platform::testing::FakeRemoteConfig>();
    platform::Vendors::setRemoteConfig(remote);
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
    EnvironmentManager::resetForTesting();
    FeatureFlagManager::resetForTesting();
    TrackerDatabase::resetForTesting();
    TrackerSqliteSessionHealth::resetForTesting();
    TrackerRepositoryProvider::setInstanceForTesting(nullptr);
    // The hook captures this fixture, so TearDown must clear it before the object goes. Two exits
    // requested with status 0 leave {0, 0}.
    platform::AppExit::setHook([this](int status) { exits.push_back(status); });
    TestEnvironment::phone(t, std::nullopt, {430, 1400});
  }
  void TearDown() override {
    // An empty box replaces the page while the singletons and the environment it may use still
    // exist, and the loop runs what the removal queued before they are reset.
    t.pumpWidget(ui::SizedBox({}));
    t.loop().runUntilIdle();
    platform::AppExit::setHook(nullptr);
    TrackerRepositoryProvider::setInstanceForTesting(nullptr);
    TrackerSqliteSessionHealth::resetForTesting();
    TrackerDatabase::resetForTesting();
    FeatureFlagManager::resetForTesting();
    EnvironmentManager::resetForTesting();
    ZandrelLogger::resetForTesting();
    platform::ChannelRegistry::instance().reset();
    // The environment ends before its directory is switched away and deleted; settings are
    // reloaded only after the switch.
    env.reset();
    platform::testing::restoreStartingDataDir();
    platform::Settings::reload();
    // With an error_code, a failed deletion is not thrown out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void show(ui::WidgetPtr page) {
    t.pumpWidget(ui::App({.home = std::move(page), .debugShowCheckedModeBanner = false}));
    settle();
  }
  void settle() {
    // Queued work runs first, so that state it changes is already there for the frame pumped next.
    t.loop().runUntilIdle();
    t.pump();
    t.pumpAndSettle();
  }
  void tap(const std::string& label) {
    t.tap(ui::find::bySemanticsLabel(label));
    settle();
  }
  void tapText(const std::string& text) {
    t.tap(ui::find::text(text));
    settle();
  }
  bool shows(const std::string& text) { return t.any(ui::find::text(text)); }

  // As the first member, the tester exists before SetUp runs and is destroyed after the members
  // below.
  ui::WidgetTester t;
  std::optional<TestEnvironment> env;
  std::shared_ptr<platform::SharedPreferences> prefs;
  std::shared_ptr<platform::testing::RecordingAnalyticsClient> analytics;
  std::shared_ptr<platform::testing::FakeRemoteConfig> remote;
  std::vector<int> exits;  // the statuses the app asked to end with
  std::filesystem::path dir_;
};

}  // namespace tessarin::testing
