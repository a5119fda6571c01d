#pragma once
// What the settings sheets' tests share: the process-wide state the sheets touch, fresh for each
// test; the page taken down before its stand-ins go; a settle in virtual time.

#include "core/duration.h"
#include "platform/channel_registry.h"
#include "platform/shared_preferences.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/permission_gate.h"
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

}  // namespace tessarin::sheet_testing
