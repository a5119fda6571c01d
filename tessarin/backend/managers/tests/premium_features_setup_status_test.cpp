// The set-up status record: observables made from the store, notified only on change, stored
// before they change, and refreshed from writes that went around them.

#include "tessarin/backend/managers/premium_features_setup_status.h"

#include <gtest/gtest.h>

#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using Status = PremiumFeaturesSetupStatusNotifier;

// These tests check that a set-up flag's observable and its stored value stay in step through one
// shared status object. A test writes either through setComplete, which changes both, or straight
// to prefs, which the observable follows only after refresh. As that object outlives a single
// test, it is reset on both sides of each one, and in TearDown this happens while the base fixture
// is still up.
class SetupStatusTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    Status::resetForTesting();
  }
  void TearDown() override {
    Status::resetForTesting();
    TelemetryTest::TearDown();
  }
};

TEST_F(SetupStatusTest, ObservablesStartFromTheStoreAndNotifyOnlyOnChange) {
  await(prefs->setBool(Status::kHomeScreenWidgetSetup, true));
  auto& home = Status::instance().notifierFor(Status::kHomeScreenWidgetSetup);
  auto& watch = Status::instance().notifierFor(Status::kWatchSetupComplete);
  EXPECT_TRUE(home.value());
  EXPECT_FALSE(watch.value());
  // One key gives one object, so a listener added through an earlier reference hears later
  // changes.
  EXPECT_EQ(&watch, &Status::instance().notifierFor(Status::kWatchSetupComplete));

  int heard = 0;
  watch.addListener([&] { ++heard; });
  await(Status::instance().setComplete(Status::kWatchSetupComplete, true));
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(prefs->getBool(Status::kWatchSetupComplete), true);
  // Stored again, but nothing to hear.
  await(prefs->remove(Status::kWatchSetupComplete));
  // The observable still holds true from the first call, so it stays silent, yet the removed key
  // must come back: an unchanged value is no reason to skip the write.
  await(Status::instance().setComplete(Status::kWatchSetupComplete, true));
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(prefs->getBool(Status::kWatchSetupComplete), true);
}

TEST_F(SetupStatusTest, RefreshFollowsAWriteThatWentAroundIt) {
  auto& streak = Status::instance().notifierFor(Status::kStreakWidgetSetup);
  int heard = 0;
  streak.addListener([&] { ++heard; });
  await(prefs->setBool(Status::kStreakWidgetSetup, true));
  await(Status::instance().refresh(Status::kStreakWidgetSetup));
  EXPECT_TRUE(streak.value());
  // Store and observable both say true by now, so this second refresh must leave heard at 1.
  await(Status::instance().refresh(Status::kStreakWidgetSetup));
  EXPECT_EQ(heard, 1);
  await(prefs->remove(Status::kStreakWidgetSetup));
  // A removed key reads as false, so refresh can also turn a flag off.
  await(Status::instance().refresh(Status::kStreakWidgetSetup));
  EXPECT_FALSE(streak.value());
}

}  // namespace
}  // namespace tessarin
