/*
 * Tests how initializeAppData builds the app's data from the preferences store and the device time
 * zone, and how nextSunday picks its date. Most cases fill an in-memory store with useStore, run
 * build, which drives the start-up on the test loop, and then check the record, the store, the log
 * or the crash events. The store, the gate result, the zone lookup and the device zone are
 * process-wide, so the fixture sets or clears them around each test. The cases cover defaults,
 * damaged values, new device ids, zone fallback and a missing store.
 */
#include "tessarin/app/startup/app_data.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/device_time_zone.h"
#include "platform/testing/fake_host.h"
#include "tessarin/utils/prefs_store_gate.h"
#include "tessarin/testing/telemetry_test_support.h"
#include "tessarin/utils/timezone_validation.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;
using platform::PrefValue;

class AppDataTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    // A gate result left by another test would change whether a new device id is stored, so it is
    // cleared here and again in TearDown.
    PrefsStoreGate::setLastResultForTesting(std::nullopt);
    savedZone_ = &core::TimeZone::device();
    // A fixed zone keeps the expected local dates the same on every machine; one nextSunday case
    // relies on London's clock change.
    core::TimeZone::setDevice(core::TimeZone::get("Europe/London"));
  }
  void TearDown() override {
    // The lookup is global too; left in place, it would answer for the tests that follow.
    CoordinateZones::setLookup(nullptr);
    PrefsStoreGate::setLastResultForTesting(std::nullopt);
    core::TimeZone::setDevice(*savedZone_);
    TelemetryTest::TearDown();
  }
  void useStore(std::map<std::string, PrefValue> values) {
    prefs = platform::SharedPreferences::inMemory(std::move(values));
    // The start-up reads the process-wide instance while the tests look at prefs, so both must be
    // the same store.
    platform::SharedPrefs::setInstance(prefs);
  }
  AppData build(AppDataStartupSteps steps = {}) {
    auto f = initializeAppData(std::move(steps));
    // One second of loop time is more than the 750 ms the zone query may take, so the build is
    // done even if the host never answers.
    loop.advance(Duration::seconds(1));
    EXPECT_TRUE(f.isDone());
    return f.get();
  }
  const core::TimeZone* savedZone_ = nullptr;
};

TEST_F(AppDataTest, AnEmptyStoreGivesEveryDefault) {
  bool detected = false;
  // The step looks for the id in the store itself, so this also checks that it runs before the new
  // id is written.
  auto d = build({.detectNewInstall = [&] { detected = !prefs->containsKey("deviceID"); }, .notificationTasks = {}});
  EXPECT_TRUE(detected);
  EXPECT_FALSE(d.hasCoords);
  EXPECT_EQ(d.latitude, 19.0);
  EXPECT_EQ(d.longitude, 19.0);
  EXPECT_FALSE(d.cityName);
  EXPECT_FALSE(d.countryName);
  EXPECT_FALSE(d.earlierAsrTime);
  EXPECT_EQ(d.paramInt, 5);
  EXPECT_EQ(d.installKind, InstallKind::freshInstall);
  EXPECT_EQ(d.dhuhrAdjustment, 5);
  EXPECT_EQ(d.maghribAdjustment, 3);
  EXPECT_EQ(d.fajrAdjustment + d.sunriseAdjustment + d.asrAdjustment + d.ishaAdjustment, 0);
  EXPECT_EQ(d.fajrAngle, 18.0);
  EXPECT_EQ(d.ishaAngle, 18.0);
  EXPECT_TRUE(d.militaryTime);
  EXPECT_TRUE(d.vibrateEnabled && d.autoMethodChange && d.autoLatitudeSet && d.autoAngleSet && d.autoAdjustmentSet);
  EXPECT_EQ(d.notifMessage, "It's time to pray!");
  EXPECT_EQ(d.madhab, "Shafi");
  EXPECT_EQ(d.calculationMethod, "MWL");
  EXPECT_EQ(d.deviceID.size(), 36u);
  // Writes may still be queued when the build completes, so the loop is drained before the store
  // is read.
  loop.runUntilIdle();
  EXPECT_EQ(prefs->getString("deviceID"), d.deviceID);
  // The default share date is stored, in its text form.
  EXPECT_EQ(prefs->getString("showNextDialogDate"), d.showNextShareDialogDate.toString());
  EXPECT_EQ(d.currentTimeZone, "Europe/London");
  EXPECT_TRUE(logged(LogLevel::debug, "Device identifier ready"));

  auto j = d.toJson();
  // Pins the number of keys, so a field added to or removed from the JSON has to be counted here.
  // The first and last key are pinned below as well.
  EXPECT_EQ(j.size(), 60u);
  EXPECT_EQ(j["locale"].dump(), R"({"languageCode":"en","countryCode":"US"})");
  EXPECT_EQ(j["themeMode"], "system");
  EXPECT_TRUE(j["cityName"].is_null());
  EXPECT_EQ(j["prayerSettings"].dump(), "{}");
  // These two are held back from the JSON on purpose of the format: a reader of it must not expect
  // them.
  EXPECT_FALSE(j.contains("installKind"));
  EXPECT_FALSE(j.contains("officialTimesOwner"));
  EXPECT_EQ(j.begin().key(), "hasCoords");
  EXPECT_EQ((--j.end()).key(), "istijabahOn");
}

TEST_F(AppDataTest, StoredValuesAndTypes) {
  useStore({{"latitude", 41.0},
            {"longitude", 28.9},
            {"cityName", std::string("Istanbul")},
            {"countryName", std::string("Turkey")},
            {"earlierAsrTime", true},
            {"paramInt", int64_t(13)},
            {"dhuhrAdjustment", int64_t(2)},
            {"fajrAngle", int64_t(17)},
            {"militaryTime", std::string("yes")},  // another type: the default
            {"deviceID", std::string("kept-id")},
            {"showNextDialogDate", std::string("2025-06-15 18:00:00.000")}});
  auto d = build();
  EXPECT_TRUE(d.hasCoords);
  EXPECT_EQ(d.cityName, "Istanbul");
  EXPECT_TRUE(d.earlierAsrTime);
  EXPECT_EQ(d.paramInt, 13);
  EXPECT_EQ(d.installKind, InstallKind::existingInstall);
  EXPECT_EQ(d.dhuhrAdjustment, 2);
  // Stored as the integer 17 and still accepted: a whole number is valid where a fraction is
  // expected.
  EXPECT_EQ(d.fajrAngle, 17.0);
  EXPECT_TRUE(d.militaryTime);
  EXPECT_EQ(d.deviceID, "kept-id");
  EXPECT_EQ(d.showNextShareDialogDate.toString(), "2025-06-15 18:00:00.000");
}

// A twilight angle is above 0° and at most 90°: a damaged store's 0 or −1e9 reads as the default.
TEST_F(AppDataTest, AnAngleNoSunCanMakeReadsAsTheDefault) {
  // One value on the lower limit, one far below it and one far above the upper limit.
  for (double stored : {0.0, -1e9, 1e9}) {
    useStore({{"fajrAngle", stored}, {"ishaAngle", stored}});
    auto d = build();
    EXPECT_EQ(d.fajrAngle, 18.0) << stored;
    EXPECT_EQ(d.ishaAngle, 18.0) << stored;
  }
  // The upper limit itself is valid, and so is a small angle above zero.
  useStore({{"fajrAngle", 0.5}, {"ishaAngle", 90.0}});
  auto d = build();
  EXPECT_EQ(d.fajrAngle, 0.5);
  EXPECT_EQ(d.ishaAngle, 90.0);
}

// The two coordinates are not treated alike. A latitude alone is read but makes no place, and the
// city name is dropped with it; a longitude alone does make one, as the "absent" case of the next
// test shows.
TEST_F(AppDataTest, ALatitudeWithoutLongitudeHasNoCoordinates) {
  useStore({{"latitude", 48.85}, {"cityName", std::string("Paris")}});
  auto d = build();
  EXPECT_FALSE(d.hasCoords);
  EXPECT_EQ(d.latitude, 48.85);
  EXPECT_FALSE(d.cityName);
}

// A latitude that is there but not a number leaves no place (it would read as 19 degrees north),
// with one warning naming it; a whole number is a number, and an absent latitude keeps the
// record's default beside a stored longitude.
TEST_F(AppDataTest, ALatitudeOfAnotherTypeLeavesNoPlace) {
  struct Case {
    const char* name;
    std::optional<PrefValue> latitude;
    bool hasCoords;
    double read;
  } cases[] = {
      {"text", PrefValue(std::string("51.5074")), false, 19.0},
      {"flag", PrefValue(true), false, 19.0},
      {"list", PrefValue(std::vector<std::string>{"51.5"}), false, 19.0},
      {"whole number", PrefValue(int64_t(51)), true, 51.0},
      {"double", PrefValue(51.5074), true, 51.5074},
      {"absent", std::nullopt, true, 19.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, PrefValue> values{{"longitude", -0.1278}, {"cityName", std::string("London")}};
    // The "absent" case leaves the key out altogether, which is not the same as storing a value of
    // the wrong type.
    if (c.latitude) values["latitude"] = *c.latitude;
    useStore(values);
    // Cleared for each case, since the warnings are counted per build.
    developerLog.clear();
    auto d = build();
    EXPECT_EQ(d.hasCoords, c.hasCoords);
    EXPECT_EQ(d.latitude, c.read);
    EXPECT_EQ(d.cityName.has_value(), c.hasCoords);
    size_t warnings = 0;
    // Adds one for each message with the quoted key name, so a message that mentions latitude
    // without the quotes isn't counted.
    for (const auto& e : developerLog) warnings += e.message.find("\"latitude\"") != std::string::npos;
    EXPECT_EQ(warnings, c.hasCoords ? 0u : 1u);
  }
}

TEST_F(AppDataTest, AnUntrustedStoreKeepsNoNewDeviceId) {
  PrefsStoreGate::setLastResultForTesting(PrefsStoreGateResult{0, false, 8000, true});
  bool detected = false;
  std::set<std::string> ids;
  // Both launches use the same store. Had the first one saved its id, the second would read it
  // back and the set would hold one id instead of two.
  for (int launch = 0; launch < 2; ++launch) {
    auto d = build({.detectNewInstall = [&] { detected = true; }, .notificationTasks = {}});
    ids.insert(d.deviceID);
    loop.runUntilIdle();
    EXPECT_FALSE(prefs->containsKey("deviceID"));
  }
  EXPECT_EQ(ids.size(), 2u);
  // The new-install step is skipped as well: a missing id in such a store doesn't show that the
  // install is new.
  EXPECT_FALSE(detected);
}

TEST_F(AppDataTest, NextSunday) {
  struct Case {
    DateTime at;
    const char* text;
  };
  // The results fit Sunday 18:00 of the current week plus seven days, with the week starting on
  // Sunday. Wednesday 11 June goes back to the 8th and on to the 15th; a Sunday goes to the next
  // one even before 18:00. In the last case 23 March 18:00 plus 168 hours is 19:00 on the 30th, as
  // the clocks went forward that morning.
  const Case cases[] = {
      {DateTime::local(2025, 6, 11, 9), "2025-06-15 18:00:00.000"},   // Wednesday
      {DateTime::local(2025, 6, 15, 19), "2025-06-22 18:00:00.000"},  // Sunday evening
      {DateTime::local(2025, 6, 8, 10), "2025-06-15 18:00:00.000"},   // Sunday morning
      {DateTime::local(2025, 6, 14, 23), "2025-06-15 18:00:00.000"},  // Saturday
      {DateTime::local(2025, 7, 2, 8), "2025-07-06 18:00:00.000"},    // Sunday of the week in June
      // Exactly 604,800 seconds: the week over the clock change ends an hour later on the wall.
      {DateTime::local(2025, 3, 26, 12), "2025-03-30 19:00:00.000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nextSunday(c.at).toString(), c.text) << c.at.toString();
    // The zoned overload must agree with the plain one for the same moment.
    EXPECT_EQ(nextSunday(core::ZonedDateTime(c.at, core::TimeZone::device())).toString(), c.text);
  }
}

TEST_F(AppDataTest, TheDeviceZoneIsValidatedWithinItsBound) {
  // Knows only the pair stored below, so a fallback to Istanbul shows that the stored coordinates
  // were used.
  CoordinateZones::setLookup([](double lat, double lon) -> std::optional<std::string> {
    if (lat == 41.0 && lon == 28.9) return "Europe/Istanbul";
    return std::nullopt;
  });
  useStore({{"latitude", 41.0}, {"longitude", 28.9}});
  platform::testing::FakeHostChannel host(platform::DeviceTimeZone::kChannel);

  // Reporting is switched on so that the events can be counted: the invalid zone adds one, the
  // valid one after it none.
  crash->setEnabled(true);
  host.answer("getLocalTimezone", "Mars/Olympus");
  auto d = build();
  EXPECT_EQ(d.currentTimeZone, "Europe/Istanbul");
  EXPECT_EQ(d.dateTime.zone().name(), "Europe/Istanbul");
  EXPECT_TRUE(logged(LogLevel::warning, "Invalid device timezone \"Mars/Olympus\" - using fallback: Europe/Istanbul"));
  loop.runUntilIdle();
  ASSERT_EQ(crash->events().size(), 1u);

  host.answer("getLocalTimezone", "Asia/Tokyo");
  EXPECT_EQ(build().currentTimeZone, "Asia/Tokyo");
  loop.runUntilIdle();
  EXPECT_EQ(crash->events().size(), 1u);

  // A host that never answers: the coordinates' zone after 750 ms.
  runtime::Completer<core::Json> never;
  host.handle("getLocalTimezone", [&](const platform::MethodCall&) { return never.future(); });
  // Started directly because build would advance a whole second, and the two steps below pin the
  // limit to exactly 750 ms.
  auto slow = initializeAppData({});
  loop.advance(Duration::milliseconds(749));
  EXPECT_FALSE(slow.isDone());
  loop.advance(Duration::milliseconds(1));
  ASSERT_TRUE(slow.isDone());
  EXPECT_EQ(slow.get().currentTimeZone, "Europe/Istanbul");

  host.answer("getLocalTimezone", "");
  (void)build();
  loop.runUntilIdle();
  // Only one event more than before, and its error text belongs to this build: the host that
  // stayed silent was not reported.
  ASSERT_EQ(crash->events().size(), 2u);
  const auto& e = crash->events()[1];
  EXPECT_EQ(e.event.message, "Invalid device timezone detected - using fallback");
  EXPECT_EQ(e.event.level, platform::CrashLevel::warning);
  EXPECT_EQ(e.scope.tags.at("timezone.fallback_type"), "coordinates");
  EXPECT_EQ(e.scope.tags.at("timezone.device"), "");
  EXPECT_EQ((*e.scope.contexts.at("timezone_validation"))["error"], "Device timezone was empty");
}

TEST_F(AppDataTest, AStoredShareDateThatDoesNotParseIsReplaced) {
  useStore({{"showNextDialogDate", std::string("next week")}});
  auto d = build();
  loop.runUntilIdle();
  // The replacement is also written back, so the next launch finds a date it can parse.
  EXPECT_EQ(prefs->getString("showNextDialogDate"), d.showNextShareDialogDate.toString());
}

TEST_F(AppDataTest, WithoutAStoreItFails) {
  platform::SharedPrefs::reset();
  // Called outside the try block: the error has to arrive through the future, and one thrown by
  // the call itself would fail the test.
  auto f = initializeAppData({});
  loop.runUntilIdle();
  try {
    f.get();
    // Reached only if get() returns; without it a start-up that wrongly succeeds would pass.
    ADD_FAILURE();
  } catch (const core::StateError& e) {
    EXPECT_EQ(e.message(), "SharedPrefs not initialized");
  }
}

}  // namespace
}  // namespace tessarin
