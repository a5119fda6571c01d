#pragma once
// The watch extension's tests: the extension tests' data directory with the watch suite emptied
// before each test, the device in Riyadh (a day is 24 hours), a record for Makkah in the watch
// session, a loop on virtual time started at the test's moment, and a location device the test
// answers by hand.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/time_zone.h"
#include "ios/Shared/Providers/shared_prayer_time_manager.h"
#include "ios/Shared/tests/test_support.h"
#include "ios/ZandrelWatchWidget/watch_prayer_time_manager.h"
#include "ios/ZandrelWatchWidget/watch_session.h"
#include "ios/ZandrelWatchWidget/widget_location_manager.h"
#include "platform/user_defaults.h"
#include "runtime/loop.h"

namespace ios::watch::test {

inline constexpr const char* kMakkahRecord =
    R"({"latitude": 21.4225, "longitude": 39.8262, "paramNum": 4, "cityName": "Makkah", "prayerStreak": 9})";

class ScriptedLocationDevice : public WatchLocationDevice {
 public:
  platform::LocationAuthorization authorization = platform::LocationAuthorization::authorizedWhenInUse;
  WatchLocationDelegate* delegate = nullptr;
  int authorizationRequests = 0, locationRequests = 0;
  std::vector<std::shared_ptr<runtime::Completer<std::optional<std::string>>>> geocodes;

  platform::LocationAuthorization authorizationStatus() const override { return authorization; }
  void requestWhenInUseAuthorization() override { ++authorizationRequests; }
  void setDelegate(WatchLocationDelegate* d) override { delegate = d; }
  void setDistanceFilter(double) override {}
  void setDesiredAccuracy(double) override {}
  void requestLocation() override { ++locationRequests; }
  runtime::Future<std::optional<std::string>> reverseGeocodeLocality(const platform::Position&) override {
    geocodes.push_back(std::make_shared<runtime::Completer<std::optional<std::string>>>());
    return geocodes.back()->future();
  }
};

class WatchTest : public ios::test::SharedTest {
 protected:
  void SetUp() override {
    SharedTest::SetUp();
    setDeviceZone("Asia/Riyadh");
    resetSharedPrayerTimeManagerForTesting();
    for (const auto& key : suite().keys()) suite().remove(key);
  }
  void TearDown() override {
    resetSharedPrayerTimeManagerForTesting();
    SharedTest::TearDown();
  }

  static platform::UserDefaults& suite() { return *watchSuiteDefaults(); }
  static void writeWatchRecord(const std::string& text) { suite().set(kSharedDefaultsKey, platform::DefaultsValue(text)); }
  static core::DateTime local(int y, int m, int d, int h, int mi, int s = 0) {
    return core::ZonedDateTime::of(core::TimeZone::device(), y, m, d, h, mi, s).toLocal();
  }
  // The Makkah record's schedule.
  static PrayerTimeManager makkah() { return makeWatchPrayerTimeManager(*decodeHostData(kMakkahRecord)); }
  static core::DateTime timeOf(Prayer p, const core::DateTime& day) { return *makkah().getDateTime(p, day); }

  // A loop whose clock reads `at`.
  void startAt(const core::DateTime& at) {
    loop.reset();
    loop = std::make_unique<runtime::TestLoop>(at);
  }
  // A manager on the host's setting (as the program makes it) that answers at once.
  static std::shared_ptr<WidgetLocationManager> deniedLocation() {
    return std::make_shared<WidgetLocationManager>(
        std::make_shared<SettingWatchLocationDevice>(WatchLocationSetting::denied()));
  }
  // Runs the loop until the future is done (at most a minute of virtual time).
  template <class T>
  T await(const runtime::Future<T>& f) {
    for (int i = 0; i < 600 && !f.isDone(); ++i) loop->advance(core::Duration::milliseconds(100));
    return f.get();
  }

  std::unique_ptr<runtime::TestLoop> loop;
};

}  // namespace ios::watch::test
