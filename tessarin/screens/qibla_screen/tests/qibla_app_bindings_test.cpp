// The auto-pilot switch's change over the real prayer-time manager and location manager, on
// the host's location stand-in (the "always" status, the permission dialog), in-memory
// preferences and a virtual clock.

#include "tessarin/screens/qibla_screen/qibla_app_bindings.h"

#include <gtest/gtest.h>

#include "platform/location_host.h"
#include "tessarin/backend/managers/tests/prayer_manager_test_support.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/utils/permission_gate.h"

namespace tessarin {
namespace {

using platform::LocationAuthorization;
using platform::LocationManager;
using Z = ZandrelLocationManager;

// The location, permission and database state is static, so it is reset on both sides of a test.
// SetUp resets it before the host and the manager exist, and TearDown does so again after they
// have been used.
class AutoPilotSwitchTest : public testing::ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    LocationManager::resetForTesting();
    Z::resetForTesting();
    PermissionGate::resetForTesting();
    TrackerDatabase::resetForTesting();
    host = std::make_unique<platform::LocationHost>();
    LocationManagerHooks h;
    h.recordVisitedCountry = [](std::optional<std::string>, std::string) { return runtime::Future<void>::done(); };
    Z::setHooks(h);
    PrayerTimeManagerSettings s;
    s.latitude = 51.5072;
    s.longitude = -0.1276;
    s.cityName = "London";
    s.countryName = "United Kingdom";
    PrayerTimeManagerDependencies d = deps();
    // The hooks are set before the services are taken, and the manager gets those services at
    // construction, so the switch and the manager work on the same location manager.
    d.location = Z::refreshServices();
    manager = std::make_unique<PrayerTimeManager>(std::move(s), std::move(d));
    // Work the constructor queued runs out here, so the position requests a test counts come from
    // its own flip.
    loop.runUntilIdle();
    host->setPosition(platform::Position{.latitude = 51.5072, .longitude = -0.1276, .accuracy = 5});
  }
  void TearDown() override {
    // The host goes first and the loop is drained before the base teardown, so callbacks still
    // queued run while the rest of the fixture stands.
    host.reset();
    loop.runUntilIdle();
    ManagerTest::TearDown();
    Z::resetForTesting();
    PermissionGate::resetForTesting();
    TrackerDatabase::resetForTesting();
    loop.runUntilIdle();
    LocationManager::resetForTesting();
  }

  // Flips the switch to `value` and runs the loop until it is done.
  void flip(bool value) {
    // The lambda reads the member at the time of the call, so the handler sees the current value
    // of `mounted` after a wait. The assertion below returns from this helper alone, not from the
    // calling test.
    auto done = onAutoPilotClicked(*manager, value, [this] { return mounted; }, sheets);
    loop.runUntilIdle();
    ASSERT_TRUE(done.isDone());
    done.get();
  }
  // Empty means that nothing was written, which differs from a stored false.
  std::optional<bool> stored() { return prefs->getBool("autoPilot"); }

  std::unique_ptr<platform::LocationHost> host;
  AutoPilotSheets sheets;
  std::vector<std::string> opened;
  bool mounted = true;
};

TEST_F(AutoPilotSwitchTest, InManualModeOnlyTheNoPermissionSheetOpens) {
  sheets.noPermission = [this] {
    opened.push_back("no permission");
    return runtime::Future<void>::done();
  };
  (void)prefs->setBool("manualMode", true);
  manager->setInAppAutomaticLocationPermission(false);
  flip(true);
  EXPECT_EQ(opened, std::vector<std::string>{"no permission"});
  EXPECT_FALSE(manager->autoPilot());
  EXPECT_FALSE(manager->inAppAutomaticLocationPermission());
  // Tests the optional for presence: a stored false would fail here too, so the flip must leave
  // the preference unwritten.
  EXPECT_FALSE(stored());
}

TEST_F(AutoPilotSwitchTest, TurningOffWritesOnlyTheSwitch) {
  manager->setAutoPilot(true);
  // Set away from what turning on would write, so the check after the flip shows that turning off
  // leaves it alone.
  manager->setAutoMethodChange(false);
  flip(false);
  EXPECT_FALSE(manager->autoPilot());
  // An empty optional is not equal to false, so this passes only if the flip really wrote the
  // value.
  EXPECT_EQ(stored(), false);
  EXPECT_FALSE(manager->autoMethodChange());
  EXPECT_EQ(host->positionRequests(), 0);
}

TEST_F(AutoPilotSwitchTest, TurningOnWithAlwaysGrantedSwitchesTheLocationModesAndAutoPilot) {
  LocationManager::setAuthorization(LocationAuthorization::authorizedAlways);
  manager->setInAppAutomaticLocationPermission(false);
  manager->setAutoMethodChange(false);
  flip(true);
  EXPECT_TRUE(manager->autoPilot());
  EXPECT_EQ(stored(), true);
  EXPECT_TRUE(manager->inAppAutomaticLocationPermission());
  EXPECT_TRUE(manager->autoMethodChange());
  EXPECT_GE(host->positionRequests(), 1);  // the location update started
}

TEST_F(AutoPilotSwitchTest, WithoutAlwaysTheSheetDecides) {
  struct Case {
    bool grantedWhileOpen;
    bool want;
  } cases[] = {{true, true}, {false, false}};
  for (const auto& c : cases) {
    LocationManager::setAuthorization(LocationAuthorization::authorizedWhenInUse);
    // Both the manager's value and the stored one go back to off, so the granted round cannot make
    // the declined round's checks pass or fail.
    manager->setAutoPilot(false);
    (void)prefs->remove("autoPilot");
    opened.clear();
    // The status changes inside the sheet's callback, before its future is handed back, so the
    // handler has to read the authorization again after the sheet closes to tell the two rounds
    // apart.
    sheets.alwaysOnLocationInfo = [this, granted = c.grantedWhileOpen] {
      opened.push_back("always on");
      if (granted) LocationManager::setAuthorization(LocationAuthorization::authorizedAlways);
      return runtime::Future<void>::done();
    };
    flip(true);
    EXPECT_EQ(opened, std::vector<std::string>{"always on"});
    EXPECT_EQ(manager->autoPilot(), c.want);
    // A declined sheet may leave the preference missing or false, and both count as off.
    EXPECT_EQ(stored().value_or(false), c.want);
    // The in-app automatic location and the automatic method stay on either way.
    EXPECT_TRUE(manager->inAppAutomaticLocationPermission());
    EXPECT_TRUE(manager->autoMethodChange());
  }
}

TEST_F(AutoPilotSwitchTest, TheFactsFollowTheManager) {
  PrayerTimeQiblaFacts facts(*manager);
  int notified = 0;
  auto id = facts.addListener([&] { ++notified; });
  manager->setVibrateEnabled(false);
  // One setter call gives exactly one notification through the facts object, which then reads the
  // new value from the manager.
  EXPECT_EQ(notified, 1);
  EXPECT_FALSE(facts.vibrateEnabled());
  EXPECT_EQ(facts.cityName(), "London");
  // The listener captures a local by reference, so it is taken off before the test's locals go.
  facts.removeListener(id);
}

}  // namespace
}  // namespace tessarin
