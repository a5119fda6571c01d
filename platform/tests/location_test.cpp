// The location facility: the embedded gazetteer, and the host's stand-in answering the app's
// geolocation, geocoding and permission plug-ins from the one device state the extensions'
// location manager reads too.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

#include "core/errors.h"
#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/gazetteer.h"
#include "platform/geocoding.h"
#include "platform/geolocation.h"
#include "platform/location_host.h"
#include "platform/permissions.h"
#include "platform/tests/test_support.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"

namespace platform {
namespace {

using core::Duration;
using core::Json;

// Checks the gazetteer's static lookups directly, then the geolocation, geocoding and permission
// plug-ins against a LocationHost. In the host tests a plug-in call is queued on the test loop,
// the host answers from the device state, and the result comes back through a future. That state
// belongs to LocationManager as a whole and not to one instance, so tests change it directly and
// the fixture resets it before and after each test. Time-limit tests advance the loop's clock by
// hand instead of waiting.
TEST(Gazetteer, NearestPlacesOfKnownPoints) {
  struct Case {
    double lat, lon;
    const char* name;
    const char* country;
  } cases[] = {
      {21.4225, 39.8262, "Mecca", "SA"},
      {24.4672, 39.6111, "Medina", "SA"},
      {41.0082, 28.9784, "Istanbul", "TR"},
      {3.1390, 101.6869, "Kuala Lumpur", "MY"},
      {-33.8688, 151.2093, "Sydney", "AU"},
      {40.7128, -74.0060, "New York City", "US"},
      {52.3676, 4.9041, "Amsterdam", "NL"},
  };
  for (const Case& c : cases) {
    auto p = Gazetteer::nearest(c.lat, c.lon);
    ASSERT_TRUE(p) << c.name;
    EXPECT_EQ(p->name, c.name);
    EXPECT_EQ(p->countryCode, c.country) << c.name;
    // The stored point of a place need not be the point asked for, so the test allows up to 5 km
    // between them.
    EXPECT_LT(p->distanceMeters, 5000) << c.name;
  }
  EXPECT_GT(Gazetteer::placeCount(), 130000u);
}

TEST(Gazetteer, RefusesWhatIsNoCoordinate) {
  // NaN compares false with everything, so a check that only asks whether a value is above or
  // below its limit would let it through.
  for (auto [lat, lon] : {std::pair{90.5, 0.0}, {0.0, 180.5}, {-91.0, 0.0}, {NAN, 0.0}, {0.0, INFINITY}}) {
    EXPECT_FALSE(Gazetteer::nearest(lat, lon)) << lat << "," << lon;
  }
  EXPECT_TRUE(Gazetteer::nearest(90, 180));  // the edges are coordinates
  // Indexes run from 0 to the count less one. A bad index throws, whereas a bad coordinate gives
  // an empty result.
  EXPECT_THROW(Gazetteer::placeAt(Gazetteer::placeCount()), std::out_of_range);
}

// The tree search against every place, over random points, the poles and both sides of the
// antimeridian, where a search by latitude and longitude would split neighbours.
TEST(Gazetteer, TreeSearchFindsWhatAScanOfEveryPlaceFinds) {
  // The great-circle distance by the haversine formula, from point (a, b) to point (c, d), each as
  // latitude and longitude in degrees. It is written out here so that the expected value does not
  // come from the code under test.
  auto metres = [](double a, double b, double c, double d) {
    constexpr double r = M_PI / 180;
    double h = std::pow(std::sin((c - a) * r / 2), 2) + std::cos(a * r) * std::cos(c * r) * std::pow(std::sin((d - b) * r / 2), 2);
    // Rounding can lift the root slightly above 1 for points on opposite sides of the globe, and
    // asin would then give NaN.
    return 2 * 6371008.8 * std::asin(std::min(1.0, std::sqrt(h)));
  };
  // The points at 179.99 and -179.99 lie 0.02 degrees of longitude apart on the globe but 359.98
  // apart as plain numbers, which is what a search on raw longitudes gets wrong.
  std::vector<std::pair<double, double>> points = {{90, 0}, {-90, 0}, {-18.1, 179.99}, {-18.1, -179.99}, {64.7, -179.9}, {0, 0}};
  // A fixed seed, so a failing point comes up again on the next run with the same standard
  // library.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180);
  for (int i = 0; i < 40; ++i) points.emplace_back(lat(rng), lon(rng));
  size_t n = Gazetteer::placeCount();
  for (auto [a, b] : points) {
    double best = INFINITY;
    // The scan makes this the costly test: 46 points against more than 130,000 places is about six
    // million distances. Adding points lengthens it in proportion.
    for (size_t i = 0; i < n; ++i) {
      GazetteerPlace p = Gazetteer::placeAt(i);
      best = std::min(best, metres(a, b, p.latitude, p.longitude));
    }
    // Only the distances are compared, not the names, so two places equally near cannot fail the
    // test.
    auto found = Gazetteer::nearest(a, b);
    ASSERT_TRUE(found);
    // Equal up to the float keys' resolution (a few metres).
    EXPECT_NEAR(found->distanceMeters, best, 5) << a << "," << b;
  }
}

TEST(Gazetteer, CountryNamesAreTheLocaleDatas) {
  struct Case {
    const char* code;
    const char* locale;
    const char* name;
  } cases[] = {
      {"sa", "en", "Saudi Arabia"}, {"US", "en", "United States"},  {"xk", "en", "Kosovo"},
      {"de", "de", "Deutschland"},  {"ma", "fr", "Maroc"},          {"", "en", ""},
      {"s1", "en", ""},             {"usa", "en", ""},
  };
  // Codes are taken in either case. An empty code, one with a digit or one of three letters gives
  // an empty name and not an error.
  for (const Case& c : cases) EXPECT_EQ(countryDisplayName(c.code, c.locale), c.name) << c.code;
}

class LocationHostTest : public test::DataDirTest {
 protected:
  // The device state is cleared before the host is made, so the host starts from an undecided,
  // never placed device whatever an earlier test left.
  void SetUp() override {
    DataDirTest::SetUp();
    LocationManager::resetForTesting();
    host = std::make_unique<LocationHost>();
  }
  // Destroying the host ends the requests it still holds, and the loop then runs whatever that
  // sets off while the registry and the data directory are still there. A test may have destroyed
  // the host already; resetting an empty pointer does nothing.
  void TearDown() override {
    host.reset();
    loop.runUntilIdle();
    ChannelRegistry::instance().reset();
    LocationManager::resetForTesting();
    DataDirTest::TearDown();
  }
  // Completes only what is ready now. A call that waits for a fix or a time limit needs
  // loop.advance() instead, because draining the loop does not move the clock.
  template <class T>
  T run(runtime::Future<T> f) {
    loop.runUntilIdle();
    return f.get();
  }
  // Sets no timestamp; the delivered position carries the time at which it was handed out.
  static Position at(double lat, double lon) { return Position{.latitude = lat, .longitude = lon, .accuracy = 8}; }

  runtime::TestLoop loop;
  // Held by pointer so that a test can end the host halfway, and declared after the loop so that
  // it is destroyed first.
  std::unique_ptr<LocationHost> host;
};

TEST_F(LocationHostTest, ThePluginsPermissionFollowsTheDevicesAuthorisation) {
  struct Case {
    LocationAuthorization authorization;
    LocationPermission geolocation;
    PermissionStatus location, always;
  } cases[] = {
      {LocationAuthorization::notDetermined, LocationPermission::denied, PermissionStatus::denied, PermissionStatus::denied},
      {LocationAuthorization::denied, LocationPermission::deniedForever, PermissionStatus::permanentlyDenied,
       PermissionStatus::permanentlyDenied},
      {LocationAuthorization::restricted, LocationPermission::deniedForever, PermissionStatus::restricted,
       PermissionStatus::restricted},
      {LocationAuthorization::authorizedWhenInUse, LocationPermission::whileInUse, PermissionStatus::granted,
       PermissionStatus::denied},
      {LocationAuthorization::authorizedAlways, LocationPermission::always, PermissionStatus::granted,
       PermissionStatus::granted},
  };
  // One device state is read through two plug-ins. Not yet decided reads as plain denied, which
  // can still be asked for, while a real refusal reads as deniedForever and permanentlyDenied. Use
  // while the app is open grants location but leaves locationAlways denied.
  for (const Case& c : cases) {
    LocationManager::setAuthorization(c.authorization);
    EXPECT_EQ(run(Geolocation::checkPermission()), c.geolocation) << toString(c.authorization);
    EXPECT_EQ(run(Permissions::status(Permission::location)), c.location) << toString(c.authorization);
    EXPECT_EQ(run(Permissions::status(Permission::locationWhenInUse)), c.location) << toString(c.authorization);
    EXPECT_EQ(run(Permissions::status(Permission::locationAlways)), c.always) << toString(c.authorization);
  }
  // Other permissions are not the location stand-in's: they read as without a host.
  EXPECT_EQ(run(Permissions::status(Permission::notification)), PermissionStatus::denied);
  // With no plug-in answering for notifications, a status query falls back to denied, but a
  // request has nobody to show the dialog and throws.
  EXPECT_THROW(run(Permissions::request(Permission::notification)), MissingPluginException);
}

TEST_F(LocationHostTest, TheDialogIsAnsweredOnceAndAlwaysOnlyWhenTheUserSaysSo) {
  host->setDialogAnswer(LocationAuthorization::authorizedAlways);
  // Asked for "when in use", the dialog cannot give more.
  EXPECT_EQ(run(Permissions::request(Permission::location)), PermissionStatus::granted);
  EXPECT_EQ(LocationManager::authorization(), LocationAuthorization::authorizedWhenInUse);
  // The second request is a separate question: it raises the authorisation from when-in-use to
  // always, because the prepared answer allows that much.
  EXPECT_EQ(run(Permissions::request(Permission::locationAlways)), PermissionStatus::granted);
  EXPECT_EQ(LocationManager::authorization(), LocationAuthorization::authorizedAlways);

  // Back to undecided, since the dialog is shown only while nothing has been decided.
  LocationManager::setAuthorization(LocationAuthorization::notDetermined);
  host->setDialogAnswer(LocationAuthorization::denied);
  EXPECT_EQ(run(Geolocation::requestPermission()), LocationPermission::deniedForever);
  // Decided: the dialog is not shown again, whatever the user would say now.
  host->setDialogAnswer(LocationAuthorization::authorizedWhenInUse);
  EXPECT_EQ(run(Permissions::request(Permission::location)), PermissionStatus::permanentlyDenied);

  EXPECT_TRUE(run(Permissions::openAppSettings()));
  EXPECT_EQ(host->settingsOpened(), 1);
  // Requests are logged in the order made, so the first entry is the one that opened this test.
  EXPECT_EQ(host->permissionRequests().front(), "request location");
}

TEST_F(LocationHostTest, APositionNeedsServicesAndPermissionThenComesAndIsRemembered) {
  host->setPosition(at(21.4225, 39.8262));
  LocationManager::setLocationServicesEnabled(false);
  EXPECT_FALSE(run(Geolocation::isLocationServiceEnabled()));
  // Both conditions fail here, as services are off and nothing is authorised. The services error
  // wins, so that check comes first; the permission error shows only once services are on.
  EXPECT_THROW(run(Geolocation::getCurrentPosition(LocationAccuracy::medium)), LocationServiceDisabledException);
  LocationManager::setLocationServicesEnabled(true);
  EXPECT_THROW(run(Geolocation::getCurrentPosition(LocationAccuracy::medium)), PermissionDeniedException);
  // The last known position is merely empty without permission, where a current position would
  // throw.
  EXPECT_FALSE(run(Geolocation::getLastKnownPosition()));

  LocationManager::setAuthorization(LocationAuthorization::authorizedWhenInUse);
  Position p = run(Geolocation::getCurrentPosition(LocationAccuracy::medium, Duration::seconds(15)));
  EXPECT_EQ(p.latitude, 21.4225);
  EXPECT_EQ(p.accuracy, 8);
  // The fix is stamped when it is delivered. Exact equality holds because the loop's clock moves
  // only when a test advances it.
  EXPECT_EQ(p.timestamp.millisecondsSinceEpoch(), core::DateTime::now().millisecondsSinceEpoch());
  auto last = run(Geolocation::getLastKnownPosition());
  ASSERT_TRUE(last);
  EXPECT_EQ(*last, p);
  // The extensions' face of the same device.
  LocationManager extension;
  EXPECT_EQ(extension.location(), p);
  // Three current positions were asked for, but the two refused ones are not counted.
  EXPECT_EQ(host->positionRequests(), 1);
}

TEST_F(LocationHostTest, WithoutAFixARequestWaitsForItsTimeLimitAndAWaitingOneGetsTheNextFix) {
  LocationManager::setAuthorization(LocationAuthorization::authorizedAlways);
  // The device must have had a position once: after losing it a request waits, whereas a device
  // that never had one fails at once.
  host->setPosition(at(21.4, 39.8));
  host->setPosition(std::nullopt);  // the device has lost its fix
  auto limited = Geolocation::getCurrentPosition(LocationAccuracy::medium, Duration::seconds(15));
  auto unlimited = Geolocation::getCurrentPosition(LocationAccuracy::high);
  // Stops one millisecond short of the limit to show that the request does not give up early; the
  // next millisecond ends it.
  loop.advance(Duration::seconds(15) - Duration::milliseconds(1));
  EXPECT_FALSE(limited.isDone());
  loop.advance(Duration::milliseconds(1));
  ASSERT_TRUE(limited.isDone());
  EXPECT_THROW(limited.get(), runtime::TimeoutError);
  EXPECT_FALSE(unlimited.isDone());
  host->setPosition(at(51.5, -0.12));
  EXPECT_EQ(run(std::move(unlimited)).longitude, -0.12);

  // A slow fix.
  host->setFixDelay(Duration::seconds(20));
  auto slow = Geolocation::getCurrentPosition(LocationAccuracy::medium, Duration::seconds(15));
  loop.advance(Duration::seconds(15));
  EXPECT_THROW(slow.get(), runtime::TimeoutError);
  loop.advance(Duration::seconds(5));  // the late fix is dropped, and remembered by the device
  loop.runUntilIdle();
  // The timestamp equals the present time, second 20 of this request, so the remembered fix is the
  // late one and not the earlier one.
  EXPECT_EQ(LocationManager::lastDeliveredFix()->timestamp.millisecondsSinceEpoch(),
            core::DateTime::now().millisecondsSinceEpoch());
}

// A device never given a position (a new data directory) answers at once, as a phone with
// location off does; a request that waits on a device that lost its fix ends with the host, and
// its caller having given up at its time limit, nothing is reported.
TEST_F(LocationHostTest, ANeverPlacedDeviceAnswersAtOnceAndAWaitAbandonedWithTheHostIsNoFailure) {
  LocationManager::setAuthorization(LocationAuthorization::authorizedWhenInUse);
  std::vector<std::string> reported;
  // Collects errors that nobody picked up, so the last line can show that the abandoned wait
  // raised none.
  loop.setErrorHandler([&](std::exception_ptr, const std::string& context) { reported.push_back(context); });
  auto at_once = Geolocation::getCurrentPosition(LocationAccuracy::medium, Duration::seconds(15));
  loop.runUntilIdle();
  ASSERT_TRUE(at_once.isDone());
  EXPECT_THROW(at_once.get(), LocationServiceDisabledException);

  host->setPosition(at(51.5, -0.12));
  host->setPosition(std::nullopt);
  auto limited = Geolocation::getCurrentPosition(LocationAccuracy::medium, Duration::seconds(15));
  auto unlimited = Geolocation::getCurrentPosition(LocationAccuracy::medium);
  loop.advance(Duration::seconds(15));
  EXPECT_THROW(limited.get(), runtime::TimeoutError);
  // Ends the host while requests are still waiting in it. The one without a time limit still has a
  // caller, who gets BrokenPromise once the loop has run.
  host.reset();
  loop.runUntilIdle();
  ASSERT_TRUE(unlimited.isDone());
  EXPECT_THROW(unlimited.get(), runtime::BrokenPromise);
  EXPECT_EQ(reported, std::vector<std::string>{});
}

TEST_F(LocationHostTest, TheUpdateStreamCarriesEachNewPositionWhileListened) {
  LocationManager::setAuthorization(LocationAuthorization::authorizedWhenInUse);
  host->setPosition(at(10, 10));
  std::vector<double> seen;
  auto sub = Geolocation::getPositionStream(LocationAccuracy::high).listen([&](const Position& p) { seen.push_back(p.latitude); });
  // Listening reaches the host only when the loop runs. The stream opens with the position already
  // set, which is why 10 is the first value seen.
  loop.runUntilIdle();
  host->setPosition(at(11, 10));
  host->setPosition(std::nullopt);  // the fix is lost: nothing to send
  host->setPosition(at(12, 10));
  loop.runUntilIdle();
  EXPECT_EQ(seen, (std::vector<double>{10, 11, 12}));
  sub.cancel();
  // The cancel has to reach the host before the next position is set, or 13 might still be sent.
  loop.runUntilIdle();
  host->setPosition(at(13, 10));
  loop.runUntilIdle();
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(LocationHostTest, TheUpdateStreamKeepsToTheListenersDistanceFilter) {
  LocationManager::setAuthorization(LocationAuthorization::authorizedWhenInUse);
  host->setPosition(at(51.5, 0));
  std::vector<double> seen;
  auto sub = Geolocation::getPositionStream(LocationAccuracy::high, 10).listen([&](const Position& p) {
    seen.push_back(p.latitude);
  });
  loop.runUntilIdle();
  // 0.00005° of latitude is about 5.6 m, 0.0001° about 11 m; the filter measures from the
  // last fix sent, not from the last one set.
  host->setPosition(at(51.50005, 0));
  // About 8.9 m from 51.5, still under the 10 m filter. The next one is 11 m from 51.5 and is
  // sent, though it lies only 2.2 m from this one.
  host->setPosition(at(51.50008, 0));
  host->setPosition(at(51.5001, 0));
  // About 5.6 m from the last fix sent, 51.5001, so it is held back although it is nearly 17 m
  // from the start. The next lies 22 m from 51.5001 and is sent.
  host->setPosition(at(51.50015, 0));
  host->setPosition(at(51.5003, 0));
  loop.runUntilIdle();
  EXPECT_EQ(seen, (std::vector<double>{51.5, 51.5001, 51.5003}));
  sub.cancel();
  loop.runUntilIdle();
}

TEST_F(LocationHostTest, ReverseGeocodingAnswersTheNearestPlaceWithinReach) {
  auto places = run(Geocoding::placemarkFromCoordinates(21.42, 39.83));
  ASSERT_EQ(places.size(), 1u);
  EXPECT_EQ(places[0].locality, "Mecca");
  EXPECT_EQ(places[0].name, "Mecca");
  EXPECT_EQ(places[0].country, "Saudi Arabia");
  EXPECT_EQ(places[0].isoCountryCode, "SA");
  // The language changes the country's name; without one the answer is in English.
  EXPECT_EQ(run(Geocoding::placemarkFromCoordinates(21.42, 39.83, "fr"))[0].country, "Arabie saoudite");
  // The middle of the Pacific: no place within reach.
  EXPECT_TRUE(run(Geocoding::placemarkFromCoordinates(-30, -140)).empty());
  EXPECT_THROW(run(Geocoding::placemarkFromCoordinates(95, 0)), PlatformException);
  // Four lookups were made. The one for latitude 95 was refused and is not counted, while the
  // empty answer for the Pacific is.
  EXPECT_EQ(host->geocodingRequests(), 3);
}

TEST_F(LocationHostTest, TheStoredDescriptionRoundTripsAndABadOneIsRefusedWhole) {
  // Nothing stored is an ordinary state and gives an empty result; only a file with bad content
  // throws.
  EXPECT_FALSE(SimulatedPosition::load());
  SimulatedPosition s;
  s.latitude = 24.47;
  s.longitude = 39.61;
  s.accuracy = 30;
  s.authorization = LocationAuthorization::authorizedAlways;
  s.dialogAnswer = LocationAuthorization::denied;
  s.servicesEnabled = false;
  SimulatedPosition::store(s);
  auto back = SimulatedPosition::load();
  ASSERT_TRUE(back);
  // Compared as JSON, so each field that is written out takes part in the comparison.
  EXPECT_EQ(back->toJson(), s.toJson());
  // The temporary file beside the real one must be gone once store() returns.
  EXPECT_FALSE(std::filesystem::exists(SimulatedPosition::file().string() + ".tmp"));

  // Loading only reads the description. It is apply() that moves it into the device state checked
  // below.
  host->apply(*back);
  EXPECT_EQ(LocationManager::authorization(), LocationAuthorization::authorizedAlways);
  EXPECT_FALSE(LocationManager::locationServicesEnabled());
  EXPECT_EQ(LocationManager::devicePosition()->accuracy, 30);

  // In turn: half a coordinate, a latitude out of range, a number given as text, an unknown word,
  // a negative accuracy, a number for a yes-or-no value, an array, and broken syntax. One bad
  // field is enough to refuse the rest.
  for (const char* bad : {R"({"latitude": 1})", R"({"latitude": 91, "longitude": 0})", R"({"latitude": "1", "longitude": 0})",
                          R"({"authorization": "sometimes"})", R"({"accuracy": -1})", R"({"servicesEnabled": 1})", "[]", "{"}) {
    // The unnamed stream is closed at the end of this statement, so load() finds the whole text on
    // disk.
    std::ofstream(SimulatedPosition::file()) << bad;
    // Refused whole, naming the file to mend or clear.
    try {
      SimulatedPosition::load();
      ADD_FAILURE() << "accepted " << bad;
    } catch (const core::FormatError& e) {
      // The message is checked for the path, which EXPECT_THROW alone could not do; hence the try
      // block with its own failure for accepted input.
      EXPECT_NE(std::string(e.what()).find(SimulatedPosition::file().string()), std::string::npos) << e.what();
    }
  }
  // The last bad text is still in the file, so clearing works without being able to read it. The
  // result says whether there was anything to remove, hence false the second time.
  EXPECT_TRUE(SimulatedPosition::clear());
  EXPECT_FALSE(SimulatedPosition::clear());
}

}  // namespace
}  // namespace platform
