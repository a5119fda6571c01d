#pragma once
// The widget providers' tests: the app group of the extension tests, the device in Riyadh
// (no daylight saving, so a day is 24 hours), a record for Makkah, a clock the test sets, the
// shared schedule emptied as in a fresh process.

#include <string>

#include "core/date_time.h"
#include "core/time_zone.h"
#include "ios/Shared/Providers/shared_prayer_time_manager.h"
#include "ios/Shared/prayer_time_manager.h"
#include "ios/Shared/tests/test_support.h"
#include "platform/user_defaults.h"

namespace ios::test {

class TestClock : public core::Clock {
 public:
  int64_t nowMicros() const override { return us; }
  int64_t us = 0;
};

inline constexpr const char* kMakkahRecord =
    R"({"latitude": 21.4225, "longitude": 39.8262, "paramNum": 4, "cityName": "Makkah", "prayerStreak": 9})";

class WidgetTest : public SharedTest {
 protected:
  void SetUp() override {
    SharedTest::SetUp();
    setDeviceZone("Asia/Riyadh");
    resetSharedPrayerTimeManagerForTesting();
    core::setClock(&clock_);
    setNow(local(2026, 6, 10, 12, 0));
  }
  void TearDown() override {
    core::setClock(nullptr);
    resetSharedPrayerTimeManagerForTesting();
    SharedTest::TearDown();
  }

  static core::DateTime local(int y, int m, int d, int h, int mi, int s = 0) {
    return core::ZonedDateTime::of(core::TimeZone::device(), y, m, d, h, mi, s).toLocal();
  }
  void setNow(const core::DateTime& t) { clock_.us = t.microsecondsSinceEpoch(); }
  static core::DateTime now() { return core::DateTime::now(); }

  // The schedule of the Makkah record, as the providers compute it.
  static PrayerTimeManager makkah() {
    return makePrayerTimeManager(std::get<HostData>(decodeHostData(std::string(kMakkahRecord))));
  }
  static core::DateTime timeOf(Prayer p, const core::DateTime& day) { return *makkah().getDateTime(p, day); }

  static std::vector<std::string> widgetErrors() {
    std::vector<std::string> out;
    if (auto list = appSuite().getArray("widgetErrors")) {
      for (const auto& e : *list) if (auto s = e.asString()) out.push_back(*s);
    }
    return out;
  }

 private:
  TestClock clock_;
};

}  // namespace ios::test
