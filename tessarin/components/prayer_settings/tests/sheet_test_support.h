#pragma once
// What the settings sheets' tests share: the process-wide state the sheets touch, fresh for each
// test; the page taken down before its stand-ins go; a settle in virtual time; a test over the
// fixture's page with the host's location and permission stand-ins.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/date_time.h"
#include "core/duration.h"
#include "platform/channel_registry.h"
#include "platform/location_host.h"
#include "platform/permission_host.h"
#include "platform/shared_preferences.h"
#include "platform/testing/test_home.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/previews/prayer_settings/prayer_settings_views.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/permission_gate.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace tessarin::sheet_testing {

inline void resetSingletons() {
  FeatureFlagManager::resetForTesting();
  AnalyticsService::resetForTesting();
  Dimensions::resetForTesting();
  PermissionGate::resetForTesting();
}

inline void start() {
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  resetSingletons();
}

// Before the fixture and the stand-ins are freed.
inline void unmount(ui::WidgetTester* tester) {
  if (!tester) return;
  tester->pumpWidget(ui::SizedBox({}));
  tester->loop().runUntilIdle();
}

// After them.
inline void finish() {
  platform::ChannelRegistry::instance().reset();
  platform::SharedPrefs::reset();
  resetSingletons();
}

inline void settle(ui::WidgetTester& tester) {
  tester.pump(core::Duration::milliseconds(10));
  tester.loop().runUntilIdle();
  tester.pump(core::Duration::milliseconds(400));
}

// The tester on a phone, the stand-ins, then the fixture once the test has set up its channels.
class SheetTest : public ::testing::Test {
 protected:
  platform::testing::ScopedDataDir dataDir;
  std::unique_ptr<ui::WidgetTester> tester;
  std::unique_ptr<platform::LocationHost> location;
  std::unique_ptr<platform::PermissionHost> permissions;
  std::unique_ptr<SettingsSheetFixture> fixture;

  void SetUp() override { start(); }
  void TearDown() override {
    takeDown();
    permissions.reset();
    location.reset();
    tester.reset();
    finish();
  }
  // The page and the fixture, before the stand-ins they use.
  void takeDown() {
    unmount(tester.get());
    fixture.reset();
  }
  void startTester(core::DateTime at,
                   platform::PermissionStatus notifications = platform::PermissionStatus::granted) {
    tester = std::make_unique<ui::WidgetTester>();
    tester->setSurfaceSize({393, 852});
    tester->loop().setWallClock(at);
    location = std::make_unique<platform::LocationHost>();
    permissions = std::make_unique<platform::PermissionHost>(location.get());
    permissions->setNotificationStatus(notifications);
  }
  // The fixture's page, showing `sheet` when given.
  void showFixture(const SettingsViewOptions& o, std::function<ui::WidgetPtr()> sheet = nullptr) {
    fixture = std::make_unique<SettingsSheetFixture>(o);
    tester->pumpWidget(fixture->app(std::move(sheet)));
    settle();
  }
  void settle() { sheet_testing::settle(*tester); }
  bool shows(const std::string& text) { return tester->any(ui::find::text(text)); }
};

}  // namespace tessarin::sheet_testing
