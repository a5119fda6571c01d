#pragma once
// What the page flows' tests share: a fixture over an in-memory store (production logging on, the
// log kept and silent, analytics, the app store and the environment fresh), the recorded events
// of a name and the log's lines.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "platform/app_store.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin::testing {

// The properties of each recorded event named `name`, oldest first.
inline std::vector<core::Json> onboardingEvents(const std::string& name) {
  std::vector<core::Json> out;
  for (const auto& e : AnalyticsService::instance().pendingEvents()) {
    if (e["event"] == name) out.push_back(e["properties"]);
  }
  return out;
}

class OnboardingFlowTest : public V9Test {
 protected:
  void SetUp() override {
    V9Test::SetUp();
    prefs = platform::SharedPreferences::inMemory({{ZandrelLogger::kProductionLoggingKey, true}});
    platform::SharedPrefs::setInstance(prefs);
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
    AnalyticsService::resetForTesting();
    platform::AppStore::reset();
    EnvironmentManager::resetForTesting();
  }
  void TearDown() override {
    platform::AppStore::reset();
    EnvironmentManager::resetForTesting();
    platform::SharedPrefs::reset();
    ZandrelLogger::resetForTesting();
    V9Test::TearDown();
  }
  void set(const std::string& key, platform::PrefValue v) { runtime::unawaited(prefs->set(key, std::move(v))); }
  static std::vector<core::Json> events(const std::string& name) { return onboardingEvents(name); }
  static bool logged(const std::string& line) {
    for (const auto& e : ZandrelLogger::logs()) {
      if (e.message == line) return true;
    }
    return false;
  }
  std::shared_ptr<platform::SharedPreferences> prefs;
};

}  // namespace tessarin::testing
