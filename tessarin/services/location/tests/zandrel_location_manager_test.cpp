// The location manager over the real platform plug-ins, answered by the host's stand-in (device
// state, permission dialog, gazetteer), with the prayer-time manager on in-memory preferences and
// the virtual clock.

#include "tessarin/services/location/zandrel_location_manager.h"

#include <gtest/gtest.h>

#include "platform/channel_registry.h"
#include "platform/location_host.h"
#include "platform/testing/fake_host.h"
#include "tessarin/backend/managers/tests/prayer_manager_test_support.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/services/location/onboarding_autopilot_setup.h"
#include "tessarin/utils/permission_gate.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;
using platform::LocationAuthorization;
using platform::LocationManager;
using platform::Position;
using Z = ZandrelLocationManager;

// Several tests expect the geocoder to name this point "Mecca" with the code "sa", so another
// value here must still resolve to that town.
constexpr double kMeccaLat = 21.4225, kMeccaLon = 39.8262;

// The tests run real manager code against the host's simulated device. Only the visit recorder and
// the weather refresh are replaced, by hooks that write into the members below, so a test can
// count what reached them.
class LocationManagerTest : public testing::ManagerTest {
 protected:
  // The static state is cleared before the host is made, and the hooks go in last:
  // Z::resetForTesting puts the default hooks back and would discard these if it ran after
  // setHooks.
  void SetUp() override {
    ManagerTest::SetUp();
    LocationManager::resetForTesting();
    Z::resetForTesting();
    PermissionGate::resetForTesting();
    TrackerDatabase::resetForTesting();
    host = std::make_unique<platform::LocationHost>();
    LocationManagerHooks h;
    // City and code are joined into one string, with "-" for a missing city, so a single
    // comparison such as "Mecca/sa" checks both.
    h.recordVisitedCountry = [this](std::optional<std::string> city, std::string code) {
      visits.push_back(city.value_or("-") + "/" + code);
      return runtime::Future<void>::done();
    };
    // Returning true makes handleCountryChange write its "Weather refresh override set" line,
    // which one test counts.
    h.forceWeatherRefreshForLocationChange = [this] {
      ++weatherRefreshes;
      return true;
    };
    Z::setHooks(h);
  }
  // The loop is drained once the host is gone and again after the resets, so continuations queued
  // by either still run while the fixture exists. Z::resetForTesting also drops the hooks, which
  // capture this fixture and must not outlive it.
  void TearDown() override {
    host.reset();
    loop.runUntilIdle();
    ManagerTest::TearDown();
    Z::resetForTesting();
    PermissionGate::resetForTesting();
    TrackerDatabase::resetForTesting();
    loop.runUntilIdle();
    LocationManager::resetForTesting();
  }

  // Runs what is ready but does not move the virtual clock. A future that waits on a timer needs
  // loop.advance first, or the isDone check fails.
  template <class T>
  T await(runtime::Future<T> f) {
    loop.runUntilIdle();
    EXPECT_TRUE(f.isDone());
    return f.get();
  }

  // A manager whose own refresh goes through the location manager.
  PrayerTimeManager& makeManager(std::optional<std::string> countryName = std::nullopt) {
    PrayerTimeManagerSettings s;
    s.latitude = 51.5072;
    s.longitude = -0.1276;
    s.cityName = "London";
    s.countryName = countryName;
    PrayerTimeManagerDependencies d = deps();
    d.location = Z::refreshServices();
    manager = std::make_unique<PrayerTimeManager>(std::move(s), std::move(d));
    // Anything the constructor queued finishes here, so it does not mix with the requests and
    // notifications a test counts afterwards.
    loop.runUntilIdle();
    return *manager;
  }
  // The callback reads mounted when it is asked, not when the context is made, so a test can close
  // the screen by changing the field. The manager pointer is null until makeManager has run.
  LocationContext context() { return LocationContext{manager.get(), [this] { return mounted; }}; }

  // The default authorization grants location while in use but not the always permission, so the
  // auto-pilot tests pass authorizedAlways instead.
  void deviceAt(double lat, double lon, LocationAuthorization a = LocationAuthorization::authorizedWhenInUse) {
    LocationManager::setAuthorization(a);
    host->setPosition(Position{.latitude = lat, .longitude = lon, .accuracy = 5});
  }
  // Counts entries whose message equals the text exactly. Rewording a log line in the manager
  // therefore breaks the tests that look for it.
  int logged(const std::string& text) const {
    int n = 0;
    for (const LogEntry& e : ZandrelLogger::logs()) n += e.message == text;
    return n;
  }

  std::unique_ptr<platform::LocationHost> host;
  std::vector<std::string> visits;
  int weatherRefreshes = 0;
  bool mounted = true;
};

// --- the fix ---

TEST_F(LocationManagerTest, TwoCallersShareOnePositionRequestAndTheNextCallStartsANewOne) {
  LocationManager::setAuthorization(LocationAuthorization::authorizedWhenInUse);
  host->setPosition(Position{.latitude = 1, .longitude = 2});
  host->setPosition(std::nullopt);  // the device has lost its fix: a request waits for the next
  auto first = Z().getLocation();
  auto second = Z().getLocation();
  // Five seconds is well inside the fifteen-second limit, so both callers are still waiting when
  // the request count is checked.
  loop.advance(Duration::seconds(5));
  EXPECT_EQ(host->positionRequests(), 1);
  EXPECT_FALSE(first.isDone());
  host->setPosition(Position{.latitude = kMeccaLat, .longitude = kMeccaLon});
  loop.runUntilIdle();
  ASSERT_TRUE(first.get() && second.get());
  EXPECT_EQ(first.get()->latitude, kMeccaLat);
  EXPECT_EQ(second.get()->longitude, kMeccaLon);

  EXPECT_EQ(await(Z().getLocation())->latitude, kMeccaLat);
  // The shared request ended with its fix, so the later call could not join it and raised the
  // count from 1 to 2.
  EXPECT_EQ(host->positionRequests(), 2);
}

TEST_F(LocationManagerTest, AfterFifteenSecondsWithoutAFixTheLastKnownPositionAnswers) {
  deviceAt(kMeccaLat, kMeccaLon);
  // This first fix is what the platform later hands out as the last known position. Without it the
  // timeout below would end with no position.
  ASSERT_TRUE(await(Z().getLocation()));
  host->setPosition(std::nullopt);  // the device loses its fix

  auto late = Z().getLocation();
  // Pins the limit to the millisecond: after 14,999 ms the call still waits, and one more
  // millisecond ends it.
  loop.advance(Duration::seconds(15) - Duration::milliseconds(1));
  EXPECT_FALSE(late.isDone());
  loop.advance(Duration::milliseconds(1));
  loop.runUntilIdle();
  ASSERT_TRUE(late.isDone());
  ASSERT_TRUE(late.get());
  EXPECT_EQ(late.get()->latitude, kMeccaLat);
  EXPECT_EQ(logged("getCurrentPosition timed out; falling back to last known position"), 1);
  // The request that timed out is no longer pending: the next call asks anew.
  int before = host->positionRequests();
  auto again = Z().getLocation();
  loop.runUntilIdle();
  EXPECT_EQ(host->positionRequests(), before + 1);
  // The second request gets its fix before its own fifteen seconds pass, so latitude 1 comes from
  // the device and not from the last known position.
  host->setPosition(Position{.latitude = 1, .longitude = 2});
  EXPECT_EQ(await(std::move(again))->latitude, 1);
}

TEST_F(LocationManagerTest, WithoutAFixOrALastKnownOneThereIsNoPosition) {
  LocationManager::setAuthorization(LocationAuthorization::authorizedAlways);
  auto f = Z().getLocation();
  loop.advance(Duration::seconds(15));
  // No position was ever set, so the fallback after the timeout has nothing to give. getLocation
  // reports that as an empty optional and does not throw.
  EXPECT_FALSE(await(std::move(f)));
  host->setPosition(Position{.latitude = 1, .longitude = 2});  // the late fix, dropped
  loop.runUntilIdle();
}

TEST_F(LocationManagerTest, ServicesOffOrPermissionRefusedGiveNoPositionAndThePlatformIsAskedOnce) {
  host->setPosition(Position{.latitude = kMeccaLat, .longitude = kMeccaLon});
  // getLocation looks at this switch first, so the available position is not used and no
  // permission is asked for.
  LocationManager::setLocationServicesEnabled(false);
  EXPECT_FALSE(await(Z().getLocation()));
  EXPECT_EQ(logged("Location Services are off for the device"), 1);
  LocationManager::setLocationServicesEnabled(true);

  // Not decided yet: the platform's dialog is shown once; the user refuses.
  host->setDialogAnswer(LocationAuthorization::denied);
  EXPECT_FALSE(await(Z().getLocation()));
  // One entry after two calls shows that the first call, made with the services off, brought up no
  // dialog.
  EXPECT_EQ(host->permissionRequests(), std::vector<std::string>{"request geolocation"});
  EXPECT_EQ(host->positionRequests(), 0);

  // Asked again later, the user allows it: the fix follows the answer.
  LocationManager::setAuthorization(LocationAuthorization::notDetermined);
  host->setDialogAnswer(LocationAuthorization::authorizedWhenInUse);
  // Traces the retry in getLocation: the first attempt is refused, the dialog grants permission,
  // and the second attempt returns the fix.
  auto fix = await(Z().getLocation());
  ASSERT_TRUE(fix);
  EXPECT_EQ(fix->latitude, kMeccaLat);
}

// --- the automatic update ---

TEST_F(LocationManagerTest, TheRefreshIsDueFromExactlyThirtyMinutes) {
  EXPECT_TRUE(Z::shouldRefreshAutomaticLocation());  // never refreshed
  // The virtual clock stands still during the loop, so each age below is exact to the millisecond.
  int64_t now = DateTime::now().millisecondsSinceEpoch();
  // The limit is inclusive: 1799999 ms is not yet due, 1800000 ms is. An age of -60000 stores a
  // time one minute ahead of the clock, which gives a negative difference and is not due.
  struct Case {
    int64_t ageMs;
    bool due;
  } cases[] = {{0, false}, {1799999, false}, {1800000, true}, {1800001, true}, {86400000, true}, {-60000, false}};
  for (const Case& c : cases) {
    (void)prefs->setInt(Z::kLastRefreshKey, now - c.ageMs);
    // The write above is not awaited. The check relies on the in-memory store showing a new value
    // at once.
    EXPECT_EQ(Z::shouldRefreshAutomaticLocation(), c.due) << c.ageMs;
  }
}

TEST_F(LocationManagerTest, AnAutomaticUpdateStoresTheFixItsNamesAndTheRefreshTime) {
  (void)prefs->setString("countryCode", "gb");
  // The previous code comes from the preference stored before the manager is made, the previous
  // name from this argument. Both are needed below: "gb" for the log line, "United Kingdom" for
  // the change mark.
  auto& m = makeManager("United Kingdom");
  (void)prefs->setBool(Z::kManualModeKey, true);
  deviceAt(kMeccaLat, kMeccaLon);
  // Moves the clock past the manager's creation, so the refresh time checked below can only come
  // from the update itself.
  loop.advance(Duration::minutes(3));
  int notified = 0;
  m.addListener([&] { ++notified; });

  await(Z().updateAutomaticLocation(context()));
  EXPECT_EQ(prefs->getDouble("latitude"), kMeccaLat);
  EXPECT_EQ(prefs->getDouble("longitude"), kMeccaLon);
  EXPECT_EQ(prefs->getString("cityName"), "Mecca");
  EXPECT_EQ(prefs->getBool(Z::kManualModeKey), false);
  EXPECT_EQ(prefs->getBool(Z::kInAppPermissionKey), true);
  // Equality holds because await leaves the virtual clock where it was. An update that had to wait
  // on a timer would need a looser check.
  EXPECT_EQ(prefs->getInt(Z::kLastRefreshKey), DateTime::now().millisecondsSinceEpoch());
  EXPECT_FALSE(Z::shouldRefreshAutomaticLocation());
  EXPECT_EQ(m.coordinates().latitude, kMeccaLat);
  EXPECT_EQ(m.cityName(), "Mecca");
  EXPECT_EQ(m.countryName(), "Saudi Arabia");
  EXPECT_EQ(m.countryCode(), "sa");
  EXPECT_TRUE(m.inAppAutomaticLocationPermission());
  // The country changed from the United Kingdom: marked, logged, the weather told.
  EXPECT_TRUE(m.countryChanged());
  // The value is the name of the country that was left, not an ISO code: handleCountryChange
  // passes previousCountryName to setCountryChanged.
  EXPECT_EQ(m.countryChangedCode(), "United Kingdom");
  EXPECT_EQ(logged("Country changed from gb to sa"), 1);
  EXPECT_EQ(weatherRefreshes, 1);
  EXPECT_EQ(logged("Weather refresh override set for new country: sa"), 1);
  EXPECT_EQ(visits, std::vector<std::string>{"Mecca/sa"});
  EXPECT_GT(notified, 0);
  // A single geocoding answer supplies town, country and code, so one update costs one request.
  EXPECT_EQ(host->geocodingRequests(), 1);
}

TEST_F(LocationManagerTest, UnderTheDebugOverrideAnAutomaticUpdateAsksNothingAndChangesNothing) {
  auto& m = makeManager();
  (void)prefs->setBool(Z::kDebugOverrideKey, true);
  deviceAt(kMeccaLat, kMeccaLon);
  // Taken after the override flag is stored, so the comparison further down fails if the update
  // adds or removes a key.
  std::set<std::string> keysBefore = prefs->getKeys();
  await(Z().updateAutomaticLocation(context()));
  EXPECT_EQ(host->positionRequests(), 0);
  EXPECT_TRUE(host->permissionRequests().empty());
  EXPECT_EQ(prefs->getKeys(), keysBefore);
  EXPECT_FALSE(prefs->containsKey("cityName"));
  // This is the latitude makeManager set, so the position waiting on the device never reached the
  // manager.
  EXPECT_EQ(m.coordinates().latitude, 51.5072);
  EXPECT_EQ(logged("Skipping automatic location update - debug location override is active"), 1);
  // The prayer-time manager's own refresh honours it too.
  await(m.getLocation());
  EXPECT_EQ(host->positionRequests(), 0);
}

TEST_F(LocationManagerTest, AFixWithoutPlacemarksStoresTheCoordinatesOnly) {
  (void)prefs->setString("cityName", "London");
  (void)prefs->setString("countryCode", "gb");
  auto& m = makeManager("United Kingdom");
  deviceAt(-30, -140);  // the open Pacific: no town within reach
  await(Z().updateAutomaticLocation(context()));
  EXPECT_EQ(prefs->getDouble("latitude"), -30);
  EXPECT_EQ(prefs->getString("cityName"), "London");
  EXPECT_EQ(m.cityName(), "London");
  // setCountry is still called here, with neither a name nor a code, and the manager then keeps
  // the country it had.
  EXPECT_EQ(m.countryName(), "United Kingdom");
  EXPECT_EQ(m.countryCode(), "gb");
  EXPECT_FALSE(m.countryChanged());
  EXPECT_TRUE(visits.empty());
  // A fix without names still counts as a refresh, so the next automatic one is due only after
  // thirty minutes.
  EXPECT_TRUE(prefs->containsKey(Z::kLastRefreshKey));
}

TEST_F(LocationManagerTest, DeniedPermissionIsRequestedPermanentlyDeniedOpensTheSettingsAndNothingIsStored) {
  makeManager();
  host->setPosition(Position{.latitude = kMeccaLat, .longitude = kMeccaLon});
  // Denied (never asked): the gate's request shows the dialog; the user refuses for good.
  host->setDialogAnswer(LocationAuthorization::denied);
  await(Z().updateAutomaticLocation(context()));
  // Status queries are recorded too: entry 0 is the query made by updateAutomaticLocation and
  // entry 1 the request that follows it.
  EXPECT_EQ(host->permissionRequests().at(1), "request location");
  // The update acts on the status it read before the dialog, which was still denied. The lasting
  // refusal opens the settings only in the next run, checked below.
  EXPECT_EQ(host->settingsOpened(), 0);
  EXPECT_FALSE(prefs->containsKey(Z::kLastRefreshKey));

  await(Z().updateAutomaticLocation(context()));
  EXPECT_EQ(host->settingsOpened(), 1);
  EXPECT_FALSE(prefs->containsKey(Z::kLastRefreshKey));
  EXPECT_FALSE(prefs->containsKey("cityName"));
}

TEST_F(LocationManagerTest, AScreenThatClosedStopsTheUpdateBeforeTheFix) {
  auto& m = makeManager();
  deviceAt(kMeccaLat, kMeccaLon);
  mounted = false;
  await(Z().updateAutomaticLocation(context()));
  // With the screen closed, the update ends after the permission query and before getLocation, so
  // the device is never asked for a position.
  EXPECT_EQ(host->positionRequests(), 0);
  EXPECT_EQ(m.coordinates().latitude, 51.5072);
}

TEST_F(LocationManagerTest, TheAutopilotSetUpStopsWhenItsManagerGoesWhileAStepWaits) {
  // The onboarding starts the set-up after its page is left; the app may end (its manager with
  // it) while a step waits on the platform: the run stops there instead of using the manager.
  const std::string stopped = "Autopilot onboarding setup failed: the prayer-time manager is gone";
  // The kept pass runs first on purpose: logged counts earlier entries too, so its zero must be
  // checked before the other pass logs the message.
  for (bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "gone" : "kept");
    auto& m = makeManager();
    deviceAt(kMeccaLat, kMeccaLon, LocationAuthorization::authorizedAlways);
    OnboardingAutopilotSetup setup;
    auto running = setup.runOnce(m);
    // The run has to be suspended at a step here. If it had already finished, removing the manager
    // would prove nothing.
    ASSERT_FALSE(running.isDone());
    if (gone) manager.reset();
    await(running);
    EXPECT_EQ(logged(stopped), gone ? 1 : 0);
  }
}

TEST_F(LocationManagerTest, CodesAndNamesAreTrimmedAndTheCodeLowerCased) {
  auto& m = makeManager();
  // Calls the last step directly, without a fix or a geocoder, so untidy names reach the trimming
  // as they are: " SA " has to come out as "sa".
  await(Z().applyAutomaticLocationData("  Jeddah ", " SA ", " Saudi Arabia  ", m, 21.5, 39.2));
  EXPECT_EQ(m.countryCode(), "sa");
  EXPECT_EQ(prefs->getString("countryCode"), "sa");
  EXPECT_EQ(m.countryName(), "Saudi Arabia");
  EXPECT_EQ(prefs->getString("cityName"), "Jeddah");
  EXPECT_EQ(visits, std::vector<std::string>{"Jeddah/sa"});
  // No previous country: nothing to call a change.
  EXPECT_FALSE(m.countryChanged());

  // A blank city leaves the stored one; no code records no visit.
  await(Z().applyAutomaticLocationData("   ", std::nullopt, std::nullopt, m, 21.6, 39.3));
  EXPECT_EQ(prefs->getString("cityName"), "Jeddah");
  EXPECT_EQ(visits.size(), 1u);
}

TEST_F(LocationManagerTest, TheCityNameIsTheFirstFieldThatIsNotBlank) {
  // The parameters stand in the order in which cityNameFromPlacemark tries the fields, so each
  // case below reads from first choice to last.
  auto place = [](std::string locality, std::string subAdministrativeArea, std::string subLocality, std::string name) {
    platform::Placemark p;
    p.locality = std::move(locality);
    p.subAdministrativeArea = std::move(subAdministrativeArea);
    p.subLocality = std::move(subLocality);
    p.name = std::move(name);
    p.isoCountryCode = "SA";
    p.country = "Saudi Arabia";
    return p;
  };
  // Each case blanks one more field than the case before, so every field in turn is the first with
  // text. Spaces and a tab count as blank, which leaves the last case without a city.
  struct Case {
    platform::Placemark place;
    std::optional<std::string> city;
  } cases[] = {
      {place("Town", "Area", "Quarter", "N"), "Town"},
      {place("   ", "  Area ", "Quarter", "N"), "Area"},
      {place("", "", " Quarter", "N"), "Quarter"},
      {place("", "", "", " Name "), "Name"},
      {place(" ", "", "\t", " "), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Z::cityNameFromPlacemark(c.place), c.city) << c.place.toJson().dump();
}

TEST_F(LocationManagerTest, AFailedVisitRecordIsLoggedAndTheFixStillApplies) {
  auto& m = makeManager();
  LocationManagerHooks h;
  h.recordVisitedCountry = [](std::optional<std::string>, std::string) -> runtime::Future<void> {
    // This lambda is no coroutine, so it throws during the call itself, before a future exists.
    // recordAutomaticCountryVisit makes the call inside its try block and catches this as well.
    throw std::runtime_error("disk full");
  };
  // Replaces the whole set of hooks and leaves the weather one empty. handleCountryChange checks
  // for an empty function before calling it.
  Z::setHooks(h);
  await(Z().applyAutomaticLocationData("Mecca", "sa", "Saudi Arabia", m, kMeccaLat, kMeccaLon));
  EXPECT_EQ(logged("Could not record visited country: disk full"), 1);
  EXPECT_EQ(m.countryCode(), "sa");
}

TEST_F(LocationManagerTest, TheVisitLandsInTheTrackerDatabaseFile) {
  Z::resetForTesting();  // the real recorder
  auto& m = makeManager();
  await(Z().applyAutomaticLocationData("Medina", "SA", "Saudi Arabia", m, 24.47, 39.61));
  auto rows = await(TrackerDatabase::instance()->getAllVisitedCountries());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].countryCode, "sa");
  EXPECT_EQ(rows[0].cityName, "Medina");
  // The database is closed while the loop can still finish the work, before TearDown resets it.
  await(TrackerDatabase::instance()->close());
}

TEST_F(LocationManagerTest, ThePrayerTimeManagersOwnRefreshUsesThisLayer) {
  auto& m = makeManager();
  deviceAt(41.0082, 28.9784);
  // This goes through the functions from refreshServices. The visit still reaches the fixture's
  // recorder, because recordVisit ends in the same hook as an automatic update.
  await(m.getLocation());
  EXPECT_EQ(m.coordinates().latitude, 41.0082);
  EXPECT_EQ(m.cityName(), "Istanbul");
  EXPECT_EQ(m.countryCode(), "tr");
  EXPECT_EQ(visits, std::vector<std::string>{"Istanbul/tr"});
}

// --- the modes ---

TEST_F(LocationManagerTest, ManualModeFollowsThePermission) {
  auto& m = makeManager();
  // Auto-pilot is switched on both in the manager and in the store, so the checks below can see it
  // go off in each.
  m.setAutoPilot(true);
  (void)prefs->setBool(Z::kAutoPilotKey, true);
  LocationManager::setAuthorization(LocationAuthorization::denied);
  // The authorization denied reads as permanentlyDenied in the permission layer, the one status
  // that isLocationPermissionDenied accepts.
  EXPECT_TRUE(await(Z().toggleManualMode(context())));
  loop.runUntilIdle();
  EXPECT_EQ(prefs->getBool(Z::kManualModeKey), true);
  EXPECT_EQ(prefs->getBool(Z::kAutoPilotKey), false);
  EXPECT_EQ(prefs->getBool(Z::kInAppPermissionKey), false);
  EXPECT_FALSE(m.autoPilot());
  EXPECT_FALSE(m.inAppAutomaticLocationPermission());

  // Allowed again: manual mode off, the in-app switch back as stored, a refresh started.
  (void)prefs->setBool(Z::kInAppPermissionKey, true);
  deviceAt(kMeccaLat, kMeccaLon);
  // The result tells whether permission is denied, not whether manual mode is on. It is therefore
  // false here, where the mode ends, and also below, where the mode stays on.
  EXPECT_FALSE(await(Z().toggleManualMode(context())));
  // deactivateManualMode starts the refresh without waiting for it, so the loop has to run dry
  // before the coordinates are checked.
  loop.runUntilIdle();
  EXPECT_EQ(prefs->getBool(Z::kManualModeKey), false);
  EXPECT_TRUE(m.inAppAutomaticLocationPermission());
  EXPECT_EQ(m.coordinates().latitude, kMeccaLat);

  // Neither denied nor granted: nothing changes.
  LocationManager::setAuthorization(LocationAuthorization::notDetermined);
  (void)prefs->setBool(Z::kManualModeKey, true);
  EXPECT_FALSE(await(Z().toggleManualMode(context())));
  EXPECT_EQ(prefs->getBool(Z::kManualModeKey), true);
}

TEST_F(LocationManagerTest, AutoPilotNeedsTheAlwaysPermissionTheAutomaticMethodAndTheInAppSwitch) {
  auto& m = makeManager();
  // Permission while in use does not grant locationAlways, so toggleAutoPilot takes the branch
  // that switches auto-pilot off.
  LocationManager::setAuthorization(LocationAuthorization::authorizedWhenInUse);
  m.setAutoPilot(true);
  await(Z().toggleAutoPilot(context()));
  EXPECT_FALSE(m.autoPilot());
  EXPECT_EQ(prefs->getBool(Z::kAutoPilotKey), false);

  deviceAt(kMeccaLat, kMeccaLon, LocationAuthorization::authorizedAlways);
  (void)prefs->setBool(Z::kManualModeKey, true);
  await(Z().toggleAutoPilot(context()));
  loop.runUntilIdle();
  EXPECT_TRUE(m.autoPilot());
  EXPECT_EQ(prefs->getBool(Z::kAutoPilotKey), true);
  EXPECT_EQ(prefs->getBool(Z::kManualModeKey), false);
  EXPECT_EQ(prefs->getBool(Z::kInAppPermissionKey), true);
  EXPECT_EQ(m.coordinates().latitude, kMeccaLat);  // the manager's own refresh ran

  // The automatic method off: granted, and nothing happens.
  m.setAutoPilot(false);
  // With the always permission granted and this switch off, neither branch of toggleAutoPilot
  // runs, and auto-pilot stays as it was set one line earlier.
  m.setAutoMethodChange(false);
  await(Z().toggleAutoPilot(context()));
  EXPECT_FALSE(m.autoPilot());

  // With the in-app switch off, turning it on does nothing.
  m.setInAppAutomaticLocationPermission(false);
  // Called directly, because toggleAutoPilot would already stop at the automatic method switched
  // off above and never reach the in-app check.
  await(Z().toggleAutopilotOn(context()));
  EXPECT_FALSE(m.autoPilot());
}

TEST_F(LocationManagerTest, TheInAppSwitchFollowsThePermissionAndThePreference) {
  auto& m = makeManager();
  // The rows vary the stored preference and the manager's switch separately. In the last two rows
  // neither branch applies, so the manager keeps its earlier value.
  struct Case {
    LocationAuthorization authorization;
    bool preference, managerBefore, managerAfter;
  } cases[] = {
      {LocationAuthorization::denied, true, true, false},
      {LocationAuthorization::authorizedWhenInUse, true, false, true},
      {LocationAuthorization::authorizedWhenInUse, false, false, false},
      {LocationAuthorization::notDetermined, true, false, false},
  };
  for (const Case& c : cases) {
    LocationManager::setAuthorization(c.authorization);
    (void)prefs->setBool(Z::kInAppPermissionKey, c.preference);
    // The setter also writes the preference, so the row's value is stored again after it. In the
    // second row the setter would otherwise leave false in the store, and the switch would not
    // come on.
    m.setInAppAutomaticLocationPermission(c.managerBefore);
    (void)prefs->setBool(Z::kInAppPermissionKey, c.preference);
    await(Z().toggleAutomaticLocationPermission(context()));
    EXPECT_EQ(m.inAppAutomaticLocationPermission(), c.managerAfter) << toString(c.authorization);
  }
}

TEST_F(LocationManagerTest, TheAlwaysPermissionIsAskedAfterWhenInUse) {
  // The user gives "always" when asked: both requests go through.
  host->setDialogAnswer(LocationAuthorization::authorizedAlways);
  EXPECT_TRUE(await(Z().requestAlwaysPermission()));
  // No query for the always permission appears in the list: requestAlwaysPermission makes one only
  // after the settings page was opened.
  EXPECT_EQ(host->permissionRequests(),
            (std::vector<std::string>{"status locationWhenInUse", "request locationWhenInUse", "request locationAlways"}));

  // Refused at the first dialog: the always permission is not asked.
  LocationManager::setAuthorization(LocationAuthorization::notDetermined);
  host->setDialogAnswer(LocationAuthorization::denied);
  EXPECT_FALSE(await(Z().requestAlwaysPermission()));
  EXPECT_EQ(host->settingsOpened(), 0);

  // When in use given, the upgrade refused: "always" is permanently denied and the app's
  // settings page opens.
  LocationManager::setAuthorization(LocationAuthorization::notDetermined);
  host->setDialogAnswer(LocationAuthorization::authorizedWhenInUse);
  // The settings page changes nothing here, so the status read after it is still not granted and
  // the result is false.
  EXPECT_FALSE(await(Z().requestAlwaysPermission()));
  EXPECT_EQ(LocationManager::authorization(), LocationAuthorization::authorizedWhenInUse);
  EXPECT_EQ(host->settingsOpened(), 1);
}

// --- a chosen place ---

TEST_F(LocationManagerTest, AChosenCityIsStoredWithTheGeocodedCodeAndStopsAutomaticUpdates) {
  (void)prefs->setString("countryCode", "gb");
  (void)prefs->setBool(Z::kManualModeKey, true);
  auto& m = makeManager("United Kingdom");
  // The city and country names come from the caller and only the code from geocoding, so "Türkiye"
  // is kept as given and "tr" is looked up.
  await(Z().updateLocationFromCoordinates(context(), "Istanbul", "Türkiye", 41.0082, 28.9784));
  EXPECT_EQ(prefs->getDouble("latitude"), 41.0082);
  EXPECT_EQ(prefs->getString("cityName"), "Istanbul");
  EXPECT_EQ(prefs->getBool(Z::kDebugOverrideKey), true);
  EXPECT_EQ(prefs->getBool(Z::kManualModeKey), true);  // untouched
  EXPECT_EQ(m.cityName(), "Istanbul");
  EXPECT_EQ(m.countryName(), "Türkiye");
  EXPECT_EQ(m.countryCode(), "tr");
  EXPECT_TRUE(m.inAppAutomaticLocationPermission());
  EXPECT_TRUE(m.countryChanged());
  EXPECT_TRUE(visits.empty());  // a chosen place is no visit

  // The device now has a fix in another country. The override stored by the chosen place must keep
  // the next automatic update from using it.
  deviceAt(kMeccaLat, kMeccaLon);
  await(Z().updateAutomaticLocation(context()));
  EXPECT_EQ(m.cityName(), "Istanbul");
  EXPECT_EQ(host->positionRequests(), 0);
}

TEST_F(LocationManagerTest, AChosenCityAtSeaKeepsTheCoordinatesWithoutACode) {
  auto& m = makeManager();
  mounted = true;
  // Geocoding finds no placemark here, so the country is set with a name and no code.
  await(Z().updateLocationFromCoordinates(context(), "Nowhere", "Ocean", -30, -140));
  EXPECT_EQ(m.coordinates().latitude, -30);
  EXPECT_FALSE(m.countryCode());
  EXPECT_EQ(m.countryName(), "Ocean");

  // The screen closed after the coordinates were written: nothing more.
  mounted = false;
  await(Z().updateLocationFromCoordinates(context(), "Mecca", "Saudi Arabia", kMeccaLat, kMeccaLon));
  EXPECT_EQ(prefs->getDouble("latitude"), kMeccaLat);
  EXPECT_EQ(m.coordinates().latitude, -30);
  EXPECT_EQ(prefs->getString("cityName"), "Nowhere");
}

TEST_F(LocationManagerTest, WithoutThePreferenceStoreTheOperationsStop) {
  auto& m = makeManager();
  // From here on, fetching the store throws a StateError. That is how an operation stops before it
  // changes anything.
  platform::SharedPrefs::reset();
  deviceAt(kMeccaLat, kMeccaLon);
  // The error is raised inside the coroutine and comes out when await calls get.
  // shouldRefreshAutomaticLocation, checked next, is a plain function and throws directly.
  EXPECT_THROW(await(Z().updateLocationFromCoordinates(context(), "Mecca", "Saudi Arabia", 1, 2)), core::StateError);
  EXPECT_THROW(Z::shouldRefreshAutomaticLocation(), core::StateError);
  EXPECT_EQ(m.coordinates().latitude, 51.5072);
  // The fixture's store goes back in before TearDown and the tests that follow.
  platform::SharedPrefs::setInstance(prefs);
}

// --- a device fix named for the onboarding pages ---

TEST_F(LocationManagerTest, ADeviceFixTakesTheCityFromTheSecondPlacemarkAndTheCountryFromTheFirst) {
  PrayerTimeManager& m = makeManager();
  // Takes over the geocoding channel, so the test decides the number and the order of the
  // placemarks.
  platform::testing::FakeHostChannel geocoding(platform::Geocoding::kChannel);
  auto placemark = [](const char* locality, const char* country, const char* code) {
    platform::Placemark p;
    p.locality = locality;
    p.country = country;
    p.isoCountryCode = code;
    return p.toJson();
  };
  // Entry 1 gives the city "Mecca", entry 0 the country "Saudi Arabia" and the code "SA". The
  // second entry's province and blank code must not replace them.
  geocoding.answer("placemarkFromCoordinates",
                   core::Json::array({placemark("Al Haram", "Saudi Arabia", "SA"),
                                      placemark("Mecca", "Makkah Province", "")}));
  await(Z().applyDevicePosition(m, kMeccaLat, kMeccaLon));
  EXPECT_EQ(prefs->getString("cityName"), "Mecca");
  EXPECT_EQ(m.countryName(), "Saudi Arabia");
  EXPECT_EQ(m.countryCode(), "sa");
  EXPECT_DOUBLE_EQ(prefs->getDouble("latitude").value_or(0), kMeccaLat);

  // No placemark: the coordinates alone, the city stored before kept.
  geocoding.answer("placemarkFromCoordinates", core::Json::array());
  await(Z().applyDevicePosition(m, 21.5, 39.9));
  EXPECT_EQ(prefs->getString("cityName"), "Mecca");
  EXPECT_DOUBLE_EQ(prefs->getDouble("latitude").value_or(0), 21.5);
}

}  // namespace
}  // namespace tessarin
