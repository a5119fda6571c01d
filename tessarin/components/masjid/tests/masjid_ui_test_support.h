#pragma once
// What the mosque screens' tests share: a launcher that records what it opens, and the support
// form's settings pointed at test addresses (its event store answering "evt-1"), and the
// remote flags of mosque access on.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "platform/testing/recording_vendors.h"
#include "platform/vendors.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/testing/widget_tester.h"
#include "platform/testing/fake_http_client.h"
#include "platform/url_launcher.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/managers/masjid/masjid_timetables_service.h"
#include "tessarin/backend/managers/masjid/tests/masjid_fixture.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "tessarin/utils/distance_units.h"
#include "ui/widgets/basic.h"
#include <gtest/gtest.h>
#include "tessarin/services/support/support_diagnostics_service.h"

namespace tessarin::testing {

struct RecordingLauncher : platform::UrlLauncher {
  runtime::Future<bool> canLaunch(std::string) override { return runtime::Future<bool>::value(true); }
  runtime::Future<bool> launch(std::string url, platform::LaunchMode mode) override {
    opened.push_back({url, mode});
    return runtime::Future<bool>::value(true);
  }
  std::vector<platform::LaunchedUrl> opened;
};

// The support form's settings and event store; undone by clearSupportForm().
inline std::shared_ptr<platform::testing::FakeHttpClient> useSupportForm() {
  setenv("ZANDREL_SUPPORT_FORM_URL", "https://help.test", 1);
  setenv("ZANDREL_SUPPORT_DB_URL", "https://db.test", 1);
  setenv("ZANDREL_SUPPORT_DB_KEY", "key", 1);
  platform::Settings::reload();
  auto http = std::make_shared<platform::testing::FakeHttpClient>();
  http->respondWith(200, R"("evt-1")");
  SupabaseDebugEventStore::resetForTesting(http);
  return http;
}

inline void clearSupportForm() {
  SupabaseDebugEventStore::resetForTesting();
  for (const char* k : {"ZANDREL_SUPPORT_FORM_URL", "ZANDREL_SUPPORT_DB_URL", "ZANDREL_SUPPORT_DB_KEY"}) unsetenv(k);
  platform::Settings::reload();
}

// The preferences, a quiet logger and the flags "mosquePlatform" and "labs" on, read; undone by
// mosqueFlagsOff().
inline void mosqueFlagsOn(ui::WidgetTester& t, std::shared_ptr<platform::SharedPreferences> prefs,
                          std::shared_ptr<platform::testing::FakeRemoteConfig> remote) {
  platform::SharedPrefs::setInstance(std::move(prefs));
  ZandrelLogger::resetForTesting();
  ZandrelLogger::setConsole([](std::string_view) {});
  remote->setServerValues({{"mosquePlatform", "true"}, {"labs", "true"}});
  platform::Vendors::setRemoteConfig(remote);
  auto starting = platform::Vendors::startRemoteServices();
  auto init = FeatureFlagManager::init();
  t.loop().runUntilIdle();
}

inline void mosqueFlagsOff() {
  FeatureFlagManager::resetForTesting();
  platform::Vendors::reset();
  platform::SharedPrefs::reset();
  ZandrelLogger::resetForTesting();
}

// Mosque access on and a manager over a directory the test answers by hand, the user in
// London; the tree emptied and both disposed after the case.
class MosqueManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mosqueFlagsOn(t, prefs, remote);
    access = std::make_shared<MasjidTimetablesService>();
    manager = std::make_shared<MasjidManager>(access, std::make_shared<MasjidTimesClient>("https://svc.test", "s",
                                                                                         std::nullopt, http));
    manager->init();
    t.loop().runUntilIdle();
  }
  void TearDown() override {
    t.pumpWidget(ui::SizedBox({}));
    t.loop().runUntilIdle();
    manager->dispose();
    access->dispose();
    t.loop().runUntilIdle();
    DistanceUnits::resetForTesting();  // its loaded future belongs to this test's loop
    mosqueFlagsOff();
  }

  ui::WidgetTester t;
  std::shared_ptr<platform::SharedPreferences> prefs = platform::SharedPreferences::inMemory(
      {{"deviceID", std::string("dev-1")}, {"latitude", 51.5074}, {"longitude", -0.1278}});
  std::shared_ptr<platform::testing::FakeRemoteConfig> remote = std::make_shared<platform::testing::FakeRemoteConfig>();
  std::shared_ptr<ScriptedHttpClient> http = std::make_shared<ScriptedHttpClient>();
  std::shared_ptr<MasjidTimetablesService> access;
  std::shared_ptr<MasjidManager> manager;
};

}  // namespace tessarin::testing
