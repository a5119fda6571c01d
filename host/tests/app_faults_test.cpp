// The whole app started as the phone starts it, each run its own process, where it met faults:
// modals that come due while the app starts (their coroutines outlive the views that opened
// them), and a preference file that cannot be read while the tracker database holds the history.
// Under the sanitizer build a use of freed memory fails the run.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/tests/host_program.h"
#include "platform/defaults_file.h"

namespace {

using host::testing::zandrel;

class AppFaultsTest : public host::testing::FreshHomeTest {
 protected:
  AppFaultsTest() : FreshHomeTest("app-faults") {}
  std::string app(const std::string& args) { return "app --home '" + dir.string() + "' " + args; }
};

TEST_F(AppFaultsTest, StartsWithModalsDueRunAndExitCleanly) {
  // The Hijri explainer at the new year, the moon-sighting sheet at the eves of Ramadan and Shawwal.
  for (const char* at : {"2027-01-01T00:00:00Z", "2026-02-17T16:30:00Z", "2026-03-19T16:30:00Z"}) {
    SCOPED_TRACE(at);
    auto r = zandrel(app(std::string("--onboarded --lat 21.4225 --lon 39.8262 --at ") + at));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("runtime error"), std::string::npos) << r.out;
  }
}

TEST_F(AppFaultsTest, AGarbledPreferenceFileGivesBackTheTrackerFromTheDatabase) {
  ASSERT_EQ(zandrel(app("--onboarded --lat 21.4225 --lon 39.8262 --at 2026-03-10T09:00:00Z")).code, 0);
  for (const char* prayer : {"Fajr", "Dhuhr", "Asr", "Maghrib", "Isha"}) {
    auto r = zandrel(std::string("screentime log ") + prayer + " --date 2026-03-09 --at 2026-03-10T09:00:00Z");
    ASSERT_EQ(r.code, 0) << r.out;
  }
  const auto file = dir / "Library" / "Preferences" / "standard.json";
  { std::ofstream(file, std::ios::trunc) << R"({"format": "zandrel-defaults", "version": 1, "values": {"pref.habit)"; }
  auto r = zandrel(app("--at 2026-03-10T09:05:00Z"));
  EXPECT_EQ(r.code, 0) << r.out;
  auto values = platform::DefaultsFile(file).read().values;
  int statuses = 0;
  for (const char* prayer : {"Fajr", "Dhuhr", "Asr", "Maghrib", "Isha"}) {
    auto it = values.find(std::string("pref.habit,2026,3,9,") + prayer);
    if (it != values.end() && it->second.asInt() == 1) ++statuses;
  }
  EXPECT_EQ(statuses, 5) << r.out;
}

}  // namespace
