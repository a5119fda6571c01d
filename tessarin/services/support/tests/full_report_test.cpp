// The whole report of a fixture app state through the standard set, compared as text, and the
// prayer-times section's own cases.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/json.h"
#include "core/time_zone.h"
#include "platform/testing/fake_host.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/services/screen_time/screen_time_service.h"
#include "tessarin/services/support/full_support_diagnostics.h"
#include "tessarin/services/support/prayer_times_diagnostics.h"
#include "tessarin/services/support/tests/support_test_support.h"
#include "tessarin/utils/device_manager.h"
#include "tessarin/utils/timezone_validation.h"

namespace tessarin {
namespace {

using platform::testing::FakeHostChannel;

// The tests here change process-wide state (the device time zone, the zone lookup by coordinates
// and the 24-hour override), so TearDown has to put it back for whatever runs next. A test calls
// makeManager first, then reads the prayer-times section through section() or the whole report
// through the service.
class FullReportTest : public testing::SupportTest {
 protected:
  void SetUp() override {
    SupportTest::SetUp();
    savedZone_ = &core::TimeZone::device();
    core::TimeZone::setDevice(core::TimeZone::get("Europe/London"));
    // Two boxes replace the real zone lookup: 51.505, -0.1276 falls in the first and gives
    // Europe/London, 3.139, 101.6869 falls in the second and gives Asia/Kuala_Lumpur, and 0, 0
    // falls in neither and has no zone.
    CoordinateZones::setLookup([](double lat, double lon) -> std::optional<std::string> {
      if (lat > 49 && lat < 61 && lon > -9 && lon < 2) return "Europe/London";
      if (lat > 1 && lat < 7 && lon > 99 && lon < 120) return "Asia/Kuala_Lumpur";
      return std::nullopt;
    });
  }
  void TearDown() override {
    // The manager goes first and the loop is drained while the test's zone and lookup are still in
    // force, so queued work does not run against the restored ones.
    if (manager) manager->dispose();
    manager.reset();
    loop.runUntilIdle();
    CoordinateZones::setLookup(nullptr);
    core::TimeZone::setDevice(*savedZone_);
    PrayerTimeManager::setMilitaryTimeDebugOverride(std::nullopt);
    SupportTest::TearDown();
  }

  // Replaces the held manager without disposing of it, so a test that calls this repeatedly
  // disposes of the previous one itself.
  void makeManager(PrayerTimeManagerSettings s) {
    PrayerTimeManagerDependencies d = tessarin::testing::quietPrayerTimeDependencies(&revision);
    d.now = [] { return kAt; };
    manager = std::make_shared<PrayerTimeManager>(s, d);
  }
  static PrayerTimeManagerSettings london() {
    PrayerTimeManagerSettings s;
    s.latitude = 51.505;
    s.longitude = -0.1276;
    s.cityName = "  London ";
    s.countryName = "United Kingdom";
    s.paramInt = 15;
    return s;
  }
  core::Json section(bool coordinates) { return PrayerTimesDiagnosticsService().buildLog(*manager, coordinates, kAt); }

  // One fixed instant serves as the manager's clock, the section's generation time and the
  // service's clock, which keeps the compared text the same from run to run.
  static inline const core::DateTime kAt = core::DateTime::local(2026, 3, 14, 9, 26, 53, 589);
  // Declared before the manager because members are destroyed in reverse order and the manager's
  // dependencies are built with this notifier's address.
  runtime::ValueNotifier<int64_t> revision{0};
  std::shared_ptr<PrayerTimeManager> manager;
  const core::TimeZone* savedZone_ = nullptr;
};

TEST_F(FullReportTest, AFixtureStateGivesTheWholeReport) {
  makeManager(london());
  await(prefs->setString("deviceID", "device-7"));
  await(prefs->setString("timezone", "Europe/London"));
  await(prefs->setBool("allNotifications", true));
  await(prefs->setBool("fajrNotifications", true));
  await(prefs->setString("notification_last_scheduled_at", "2026-03-14T03:00:00.000"));
  await(prefs->setInt("notification_prayer_count", 35));
  platform::Device::setInfo({.model = "iPhone15,2", .systemName = "iOS", .systemVersion = "17.4", .appVersion = "1.4.0",
                             .buildNumber = "142", .preferredLocales = {"en-GB"}});
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
  remote->setLastFetch(core::DateTime::fromMillisecondsSinceEpoch(1'773'400'000'000, true), platform::RemoteFetchStatus::success);
  await(platform::Vendors::startRemoteServices());
  // The three fake channels stay in scope until the end of the test, so their prepared answers are
  // there while the sections are being collected.
  FakeHostChannel widgets("com.zandrel.widget_reload_tracker");
  FakeHostChannel watch("com.tessarin.tessarin/watch");
  FakeHostChannel screenTime(ScreenTimeService::kChannel);
  widgets.answer("getDiagnosticsSnapshot", core::Json{{"installed_widgets", 2}});
  watch.answer("getDiagnosticsSnapshot", core::Json{{"paired", true}});
  screenTime.answer("getOrvessaDiagnostics", core::Json{{"authorized", false}});

  SupportDiagnosticsService service(DeviceManager::getURLParametersForTallyForms,
                                    std::make_shared<DebugEventIntake>(nullptr, [] { return std::string("anon"); }),
                                    [] { return kAt; });
  // The device parameters are an argument, so they are awaited to the end before the report
  // starts. Calling buildSupportLog directly leaves out the event and the form address.
  core::Json report = await(service.buildSupportLog(buildFullSupportDiagnostics(*manager), *prefs,
                                                    support_sources::kSettings, await(service.getTallyParameters())));
  std::ifstream in(std::string(ZANDREL_SUPPORT_TEST_DATA) + "/full_report.json");
  std::stringstream expected;
  // If the data file cannot be opened, the expected text stays empty and the comparison fails
  // instead of passing unnoticed.
  expected << in.rdbuf();
  // Comparing text rather than JSON values makes key order and number formatting count too. The
  // added newline matches the one that ends the data file.
  EXPECT_EQ(report.dump(2) + "\n", expected.str());
  // The variable holds the output path. A failed EXPECT does not stop the test, so the new text is
  // written even on the run that reports a difference.
  if (const char* out = std::getenv("ZANDREL_WRITE_GOLDEN")) std::ofstream(out) << report.dump(2) << "\n";
}


// Rounding follows the binary value, not the decimal as typed: 2.675 is stored slightly below
// itself and gives 2.67, while 51.505 is stored slightly above and gives 51.51. Without the
// request the rounded pair is left out, yet coordinates_available stays true. Both 0, 0 and a NaN
// latitude count as no coordinates.
TEST_F(FullReportTest, CoordinatesAreRoundedOnTheirStoredValueAndOnlyWhenAskedFor) {
  struct Case {
    double latitude, longitude;
    bool ask;
    std::string rounded;  // "" when absent
    bool available;
  } cases[] = {
      {51.505, -0.1276, true, R"({"latitude":51.51,"longitude":-0.13,"precision":"2_decimal_places"})", true},
      {2.675, 101.7, true, R"({"latitude":2.67,"longitude":101.7,"precision":"2_decimal_places"})", true},
      {51.505, -0.1276, false, "", true},
      {0, 0, true, "", false},
      {std::nan(""), 10, true, "", false},
  };
  for (const Case& c : cases) {
    PrayerTimeManagerSettings s = london();
    s.latitude = c.latitude;
    s.longitude = c.longitude;
    makeManager(s);
    core::Json log = section(c.ask);
    const core::Json& where = log["location_context"];
    EXPECT_EQ(where["coordinates_available"], c.available) << c.latitude;
    // The key's presence is checked first, so an absent pair becomes the empty text that the table
    // uses for it.
    EXPECT_EQ(where.contains("coordinates_rounded") ? where["coordinates_rounded"].dump() : "", c.rounded) << c.latitude;
    if (!c.available) EXPECT_TRUE(log["timezone"]["derived_timezone"].is_null());
    manager->dispose();
  }
}

// Null means that no comparison was possible and false means a real mismatch. The same manager is
// used throughout, so the section has to pick up each change of the stored zone when it is built.
// A zone of blanks counts as absent.
TEST_F(FullReportTest, TheStoredZoneIsComparedOnlyWhenBothArePresent) {
  makeManager(london());
  EXPECT_TRUE(section(false)["timezone"]["stored_matches_derived"].is_null());
  await(prefs->setString("timezone", "Europe/Paris"));
  EXPECT_EQ(section(false)["timezone"]["stored_matches_derived"], false);
  await(prefs->setString("timezone", "  "));
  // Held by value because section() returns a temporary, and a reference into it would not outlive
  // this statement.
  core::Json zone = section(false)["timezone"];
  EXPECT_TRUE(zone["stored_timezone"].is_null());
  EXPECT_TRUE(zone["stored_matches_derived"].is_null());
}

TEST_F(FullReportTest, TheJakimMethodReportsEachDaysSourceAndZone) {
  PrayerTimeManagerSettings s;
  s.latitude = 3.139;
  s.longitude = 101.6869;
  s.paramInt = 22;
  s.countryName = "Malaysia";
  makeManager(s);
  core::Json log = section(false);
  for (const char* day : {"today", "tomorrow"}) {
    const core::Json& entry = log["times"][day];
    std::vector<std::string> keys;
    for (auto it = entry.begin(); it != entry.end(); ++it) keys.push_back(it.key());
    // Checks the order of the keys as well as their names; "zone" must be present even though its
    // value is null for calculated times.
    EXPECT_EQ(keys, (std::vector<std::string>{"date", "source", "zone", "canonical", "extras"})) << day;
    EXPECT_EQ(entry["source"], "calculated");
    EXPECT_TRUE(entry["zone"].is_null());
  }
  // A result of 0 from rfind with start position 0 means that the text begins with "jakim:".
  EXPECT_EQ(log["calculation"]["prayer_time_source"]["offers"][0].get<std::string>().rfind("jakim:", 0), 0u);
  // The 24-hour override wins over the setting.
  PrayerTimeManager::setMilitaryTimeDebugOverride(false);
  EXPECT_EQ(section(false)["display"].dump(), R"({"military_time":false,"military_time_debug_override":false,"prayer_page_theme":0})");
}

}  // namespace
}  // namespace tessarin
