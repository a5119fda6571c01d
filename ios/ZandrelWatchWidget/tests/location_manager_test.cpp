/*
 * Drives `WidgetLocationManager` by hand: a test asks for a location, then plays the device's part
 * through `device->delegate` and the geocodes the device has collected, and moves the loop's clock
 * itself. A fix goes first into the suite and then to the geocoder, and the city's name is what
 * answers the waiting futures. The checks therefore look at both the futures and the stored keys.
 * The last test needs no loop and covers the parsing of the location setting.
 */
#include <gtest/gtest.h>

#include "core/errors.h"
#include "ios/ZandrelWatchWidget/tests/watch_test_support.h"

namespace ios::watch {
namespace {

using platform::LocationAuthorization;

constexpr auto kSecond = core::Duration::seconds(1);

class LocationManagerTest : public test::WatchTest {
 protected:
  void SetUp() override {
    WatchTest::SetUp();
    startAt(local(2026, 6, 10, 12, 0));
    device = std::make_shared<test::ScriptedLocationDevice>();
  }
  // The manager goes first, while the loop that its time-outs run on still exists.
  void TearDown() override {
    manager.reset();
    loop.reset();
    WatchTest::TearDown();
  }
  // Uses the device set at the time of the call and destroys the previous manager, so a reference
  // from an earlier call must not be used again.
  WidgetLocationManager& make() {
    manager = std::make_unique<WidgetLocationManager>(device);
    return *manager;
  }
  static platform::Position jeddah() { return {.latitude = 21.54, .longitude = 39.17}; }

  std::shared_ptr<test::ScriptedLocationDevice> device;
  std::unique_ptr<WidgetLocationManager> manager;
};

TEST_F(LocationManagerTest, OneFixAnswersEveryWaiterAndTheirTimeOutsDoNothing) {
  auto& m = make();
  const auto first = m.fetchLocation();
  loop->advance(kSecond);
  const auto second = m.fetchLocation();
  // Each call asks the device, even while an earlier one is still waiting.
  EXPECT_EQ(device->locationRequests, 2);
  loop->advance(kSecond);  // 2 s: the fix
  device->delegate->didUpdateLocations({jeddah()});
  EXPECT_EQ(suite().getDouble("Latitude"), 21.54);
  EXPECT_EQ(suite().getBool("LocationStored"), true);
  // The position is stored as soon as the fix comes, but the caller waits on for the name.
  EXPECT_FALSE(first.isDone());
  loop->advance(kSecond);  // 3 s: the city
  // Two waiters, one geocode: its single answer serves both.
  ASSERT_EQ(device->geocodes.size(), 1u);
  device->geocodes[0]->complete(std::optional<std::string>("Jeddah"));
  loop->runUntilIdle();
  ASSERT_TRUE(first.isDone() && second.isDone());
  EXPECT_EQ(first.get(), "Jeddah");
  EXPECT_EQ(second.get(), "Jeddah");
  EXPECT_EQ(suite().getString("City"), "Jeddah");
  // The clock stands at 3 s, so this brings it to 7 s.
  loop->advance(core::Duration::seconds(4));  // past both time-outs (5 s and 6 s)
  EXPECT_EQ(m.waiterCount(), 0u);
  EXPECT_EQ(first.get(), "Jeddah");
}

// An update without positions ends the wait at once instead of leaving it to the time-out, and
// writes no key, not even "LocationFound".
TEST_F(LocationManagerTest, AnEmptyUpdateAnswersNothingAndStoresNothing) {
  auto& m = make();
  const auto f = m.fetchLocation();
  device->delegate->didUpdateLocations({});
  loop->runUntilIdle();
  ASSERT_TRUE(f.isDone());
  EXPECT_EQ(f.get(), std::nullopt);
  EXPECT_TRUE(suite().keys().empty());
}

TEST_F(LocationManagerTest, ACancelledCallerReturnsAtOnceAndTheOthersWait) {
  auto& m = make();
  LocationFetchCancellation cancellation;
  const auto cancelled = m.fetchLocation(&cancellation);
  const auto waiting = m.fetchLocation();
  // Takes out one waiter of two. The other keeps its own time-out and gets nothing at 5 s.
  cancellation.cancel();
  loop->runUntilIdle();
  ASSERT_TRUE(cancelled.isDone());
  EXPECT_EQ(cancelled.get(), std::nullopt);
  EXPECT_FALSE(waiting.isDone());
  EXPECT_EQ(m.waiterCount(), 1u);
  loop->advance(core::Duration::seconds(5));
  EXPECT_EQ(waiting.get(), std::nullopt);
}

// The time-out falls at exactly 5 s: not done after 4, done after one more. It also turns a stored
// "LocationFound" of true to false. With no stored city the answer is an empty string, not an
// absent one.
TEST_F(LocationManagerTest, ATimeOutFallsBackToTheStoredCityOrNothing) {
  auto& m = make();
  suite().set("LocationFound", true);
  auto city = m.resolveCityName();
  loop->advance(core::Duration::seconds(4));
  EXPECT_FALSE(city.isDone());
  loop->advance(kSecond);
  ASSERT_TRUE(city.isDone());
  EXPECT_EQ(city.get(), "");
  EXPECT_EQ(suite().getBool("LocationFound"), false);
  suite().set("City", "Medina");
  city = m.resolveCityName();
  loop->advance(core::Duration::seconds(5));
  EXPECT_EQ(city.get(), "Medina");
}

// One manager goes through three failures in turn, and their order matters: the check that no
// latitude is stored has to come before the last stage, which stores one.
TEST_F(LocationManagerTest, FailuresAndRefusalsAnswerNothing) {
  auto& m = make();
  auto f = m.fetchLocation();
  device->delegate->didFailWithError(WatchLocationError::denied);
  loop->runUntilIdle();
  EXPECT_EQ(f.get(), std::nullopt);
  EXPECT_EQ(suite().getBool("LocationFound"), false);
  // A fix without authorisation stores nothing but the flag.
  device->authorization = LocationAuthorization::denied;
  f = m.fetchLocation();
  device->delegate->didUpdateLocations({jeddah()});
  loop->runUntilIdle();
  EXPECT_EQ(f.get(), std::nullopt);
  EXPECT_FALSE(suite().getDouble("Latitude"));
  // A geocoder that fails leaves the fix stored and answers nothing.
  device->authorization = LocationAuthorization::authorizedAlways;
  f = m.fetchLocation();
  device->delegate->didUpdateLocations({jeddah()});
  device->geocodes.back()->completeError(std::make_exception_ptr(core::StateError("offline")));
  ::testing::internal::CaptureStdout();
  // The message is printed while the loop runs, so the capture has to start before this, and the
  // flush has to come before the captured text is read.
  loop->runUntilIdle();
  std::fflush(stdout);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Reverse geocoding failed: offline\n");
  EXPECT_EQ(f.get(), std::nullopt);
  EXPECT_EQ(suite().getDouble("Latitude"), 21.54);
}

// Any one of three things makes the location known: authorisation, a stored "LocationFound" of
// true, or coordinates that are both non-zero. Latitude 0 with longitude 12.5 is therefore unknown
// without the flag. Only the undetermined case asks for authorisation, once.
TEST_F(LocationManagerTest, WhatTheManagerKnowsWithoutAsking) {
  struct Case {
    LocationAuthorization authorization;
    std::optional<bool> found;
    double latitude, longitude;
    bool known;
    int requests;  // of authorisation, at construction
  } cases[] = {
      {LocationAuthorization::notDetermined, std::nullopt, 0, 0, false, 1},
      {LocationAuthorization::denied, std::nullopt, 0, 12.5, false, 0},
      {LocationAuthorization::denied, true, 0, 12.5, true, 0},
      {LocationAuthorization::denied, std::nullopt, 21.4, 39.8, true, 0},
      {LocationAuthorization::authorizedWhenInUse, false, 0, 0, true, 0},
  };
  for (const auto& c : cases) {
    // Each case needs an empty suite and a new device, so that keys and request counts don't carry
    // over. An absent `found` leaves the key out instead of storing false.
    for (const auto& key : suite().keys()) suite().remove(key);
    device = std::make_shared<test::ScriptedLocationDevice>();
    device->authorization = c.authorization;
    if (c.found) suite().set("LocationFound", *c.found);
    suite().set("Latitude", c.latitude);
    suite().set("Longitude", c.longitude);
    EXPECT_EQ(make().isLocationKnown(), c.known) << int(c.authorization);
    EXPECT_EQ(device->authorizationRequests, c.requests);
  }
}

TEST(WatchLocationSetting, ReadsTheHostsWords) {
  const auto s = WatchLocationSetting::parse(R"({"latitude": 21.42, "longitude": 39.83, "fixAfterMs": 200})");
  EXPECT_EQ(s.authorization, LocationAuthorization::authorizedWhenInUse);
  EXPECT_EQ(s.fixAfterMs, 200);
  EXPECT_FALSE(WatchLocationSetting::parse(R"({"latitude": 1, "longitude": 2, "fixAfterMs": null})").fixAfterMs);
  EXPECT_EQ(WatchLocationSetting::parse(R"({"error": "locationUnknown"})").error, WatchLocationError::locationUnknown);
  // In turn: no JSON, not an object, a latitude without its longitude, a latitude past 90, an
  // unknown word, a negative delay and an unknown error.
  for (const char* bad : {"", "[]", R"({"latitude": 1})", R"({"latitude": 91, "longitude": 0})",
                          R"({"authorization": "maybe"})", R"({"fixAfterMs": -1})", R"({"error": "x"})"}) {
    EXPECT_THROW(WatchLocationSetting::parse(bad), core::FormatError) << bad;
  }
}

}  // namespace
}  // namespace ios::watch
