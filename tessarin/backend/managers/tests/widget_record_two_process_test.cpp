// The app and an extension in two processes: the manager writes the widget-data record through
// the store's door, a second process (the extensions' ext_schedule_probe, with the same data
// directory) reads it with loadHostData and computes its schedule, and its times are the
// manager's for the same days.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "core/json.h"
#include "tessarin/backend/managers/tests/prayer_manager_test_support.h"
#include "tessarin/backend/official_times/local_day.h"

namespace tessarin {
namespace {

using core::Json;

// The probe's JSON lines for `days` in `zone`.
std::vector<Json> probe(const std::string& zone, const std::vector<std::string>& days) {
  std::string cmd = std::string(ZANDREL_EXT_SCHEDULE_PROBE) + " days " + zone;
  for (const auto& d : days) cmd += " " + d;
  FILE* p = popen(cmd.c_str(), "r");
  EXPECT_NE(p, nullptr);
  std::vector<Json> out;
  if (!p) return out;
  char buf[8192];
  std::string text;
  while (size_t n = fread(buf, 1, sizeof buf, p)) text.append(buf, n);
  EXPECT_EQ(pclose(p), 0) << text;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) out.push_back(Json::parse(line));
  }
  return out;
}

class TwoProcessTest : public testing::ManagerTest {};

TEST_F(TwoProcessTest, TheExtensionReadsTheRecordAndGivesTheAppsTimes) {
  struct Case {
    const char* zone;
    double lat, lon;
    int64_t method;
    bool shafi;
    mirvex::DateComponents first;
    bool autoLatitude = false;
  };
  // Makkah across the start of Ramadan 1447 (Isha 90 then 120 minutes after Maghrib), Cairo,
  // Berlin under the Turkish method's summer rule, and London with the rule chosen for it; and
  // beyond 65° the days the Sun gives no times, which the app clamps to 65°: Tromsø's polar night,
  // Vorkuta's and Uelen's first white nights (4 and 9 June) and Vostok's polar day in October.
  for (const Case& c : {Case{"Asia/Riyadh", 21.4225, 39.8262, 3, true, {2026, 2, 16}},
                        Case{"Africa/Cairo", 30.0444, 31.2357, 1, false, {2026, 4, 20}},
                        Case{"Europe/Berlin", 52.52, 13.405, 23, true, {2026, 6, 19}},
                        // London at midsummer with the automatic (twilight-angle) rule.
                        Case{"Europe/London", 51.5072, -0.1276, 0, true, {2026, 6, 19}, true},
                        Case{"Europe/Oslo", 69.6492, 18.9553, 5, true, {2027, 12, 19}},
                        Case{"Europe/Moscow", 67.4974, 64.0611, 5, true, {2027, 6, 3}},
                        Case{"Asia/Anadyr", 66.16, -169.8, 5, false, {2027, 6, 7}},
                        Case{"Antarctica/Vostok", -78.4645, 106.8340, 5, true, {2027, 10, 18}}}) {
    zone(c.zone);
    PrayerTimeManagerSettings s;
    s.latitude = c.lat;
    s.longitude = c.lon;
    s.paramInt = c.method;
    s.madhab = c.shafi ? mirvex::Madhab::shafi : mirvex::Madhab::hanafi;
    s.autoLatitudeSet = c.autoLatitude;
    s.highLatitudeRule = 0;
    auto& m = make(s);
    await(m.refreshWidget());
    std::vector<std::string> days;
    for (int i = 0; i < 4; ++i) {
      mirvex::DateComponents d = plusDays(c.first, i);
      char b[16];
      std::snprintf(b, sizeof b, "%04d-%02d-%02d", d.year, d.month, d.day);
      days.push_back(b);
    }
    std::vector<Json> lines = probe(c.zone, days);
    ASSERT_EQ(lines.size(), days.size()) << c.zone;
    for (int i = 0; i < 4; ++i) {
      mirvex::PrayerTimes app = m.prayerTimesOn(plusDays(c.first, i));
      const Json& six = lines[size_t(i)]["six"];
      ASSERT_TRUE(six.is_array()) << lines[size_t(i)].dump();
      std::vector<int64_t> got, want;
      for (const Json& t : six) got.push_back(t.is_null() ? 0 : t.get<int64_t>());
      for (const auto& t : {app.fajr(), app.sunrise(), app.dhuhr(), app.asr(), app.maghrib(), app.isha()}) {
        want.push_back(t.microsecondsSinceEpoch());
      }
      EXPECT_EQ(got, want) << c.zone << " " << days[size_t(i)];
    }
    manager.reset();
  }
}

}  // namespace
}  // namespace tessarin
