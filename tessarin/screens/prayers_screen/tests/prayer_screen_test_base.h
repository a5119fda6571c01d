#pragma once
// What every prayers-screen widget test starts from: fresh preferences, flags, analytics and
// sizes, a phone-sized tester on the virtual clock, and the screen's fixture.

#include <gtest/gtest.h>

#include <memory>

#include "core/date_time.h"
#include "platform/channel_registry.h"
#include "platform/shared_preferences.h"
#include "platform/testing/test_home.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/screens/prayers_screen/prayer_screen.h"
#include "tessarin/screens/prayers_screen/prayer_screen_state.h"
#include "tessarin/previews/prayers/prayer_screen_views.h"
#include "tessarin/utils/bottom_nav_bar_notifiers.h"
#include "tessarin/utils/dimensions.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace tessarin {

class PrayerScreenTestBase : public ::testing::Test {
 protected:
  platform::testing::ScopedDataDir dataDir;
  std::unique_ptr<ui::WidgetTester> tester;
  std::unique_ptr<PrayerScreenFixture> fixture;

  void SetUp() override {
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    FeatureFlagManager::resetForTesting();
    AnalyticsService::resetForTesting();
    Dimensions::resetForTesting();
    BottomNavBarAnimationNotifier::instance().resetForTesting();
  }
  void TearDown() override {
    if (tester) {
      tester->pumpWidget(ui::SizedBox({}));
      tester->loop().runUntilIdle();
    }
    fixture.reset();
    tester.reset();
    platform::ChannelRegistry::instance().reset();
    FeatureFlagManager::resetForTesting();
    platform::SharedPrefs::reset();
    Dimensions::resetForTesting();
  }

  // The tester with its clock at `at`; nothing shown yet.
  void makeTester(core::DateTime at) {
    tester = std::make_unique<ui::WidgetTester>();
    tester->setSurfaceSize({393, 852});
    tester->loop().setWallClock(at);
  }
  PrayerScreenState& state() { return tester->state<PrayerScreenState>(ui::find::byType<PrayerScreen>()); }
  // Pumps frames of 10 ms until `d` has passed.
  void run(core::Duration d) {
    for (core::Duration t; t < d; t = t + core::Duration::milliseconds(10)) tester->pump(core::Duration::milliseconds(10));
  }
};

}  // namespace tessarin
