// The app and an extension in two processes, as on the phone: this process writes the
// widget-data record (and places a timetable file) as the app does, a second process
// (ext_schedule_probe) reads them through loadHostData and the extension schedule, and the
// times it prints are the app's times for the same day, place and settings.
//
// The record here is written by hand, key for key as the app's record is specified; the app's
// own writer replaces `appRecord` once it exists, and the app's schedule replaces `appDay`.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "core/json.h"
#include "core/time_zone.h"
#include "ios/Shared/prayer_time_manager.h"
#include "ios/Shared/tests/test_support.h"
#include "mirvex/src/prayer_times.h"
#include "mirvex/src/published/published_timetable.h"
#include "mirvex/src/rules/umm_al_qura_ramadan.h"
#include "platform/tests/test_support.h"
#include "platform/user_defaults.h"

namespace ios {
namespace {

// What the app's settings screen holds; written into the record as the app writes it.
struct AppSettings {
  double latitude = 0, longitude = 0;
  int paramNum = 0;
  bool shafi = true;
  int highLatitudeRule = 0;
  bool autoAngleSet = true;
  double fajrAngle = 18.0, ishaAngle = 17.0;
  bool autoAdjustmentSet = true;
  std::array<int, 6> adjustments{};
  std::optional<core::Json> officialTimetable;
};

AppSettings place(double latitude, double longitude, int paramNum) {
  AppSettings s{};
  s.latitude = latitude;
  s.longitude = longitude;
  s.paramNum = paramNum;
  return s;
}
AppSettings withBlock(AppSettings s, core::Json block) {
  s.officialTimetable = std::move(block);
  return s;
}

// The record's keys in the app's order, compact; floats keep their decimal point.
std::string appRecord(const AppSettings& s) {
  core::Json j;
  j["schemaVersion"] = 2;
  j["updatedAtEpochSeconds"] = 1772884800.125;
  j["latitude"] = s.latitude;
  j["longitude"] = s.longitude;
  j["earlierAsr"] = s.shafi;
  j["paramNum"] = s.paramNum;
  j["militaryTime"] = false;
  j["highLatitudeRule"] = s.highLatitudeRule;
  j["autoAngleSet"] = s.autoAngleSet;
  j["fajrAngle"] = s.fajrAngle;
  j["ishaAngle"] = s.ishaAngle;
  j["autoAdjustmentSet"] = s.autoAdjustmentSet;
  const char* names[] = {"fajrAdjustment", "sunriseAdjustment", "dhuhrAdjustment",
                         "asrAdjustment",  "maghribAdjustment", "ishaAdjustment"};
  for (int i = 0; i < 6; ++i) j[names[i]] = s.adjustments[i];
  j["timezone"] = "Europe/Istanbul";
  j["automaticLocationOn"] = true;
  j["prayerPageTheme"] = 0;
  j["featureToggles"] = R"({"isWidgetProviderFetchingLocation":false})";
  j["cityName"] = "";
  j["trackerData"] = R"({"habit,2026,3,7,Fajr":{"status":1,"isMenstruated":false}})";
  j["hijriOffset"] = 0;
  j["prayerStreak"] = 4;
  if (s.officialTimetable) j["officialTimetable"] = *s.officialTimetable;
  return j.dump();
}

struct Row {
  const char* what;
  const char* zone;
  AppSettings settings;
  const char* day;
  const char* source;
  // The app's day from the library, or nothing where the unit tests compare it.
  std::function<std::optional<std::array<int64_t, 6>>(const mirvex::DateComponents&)> appDay;
};

std::array<int64_t, 6> six(const mirvex::PrayerTimes& t) {
  return {t.fajr().microsecondsSinceEpoch(),    t.sunrise().microsecondsSinceEpoch(),
          t.dhuhr().microsecondsSinceEpoch(),   t.asr().microsecondsSinceEpoch(),
          t.maghrib().microsecondsSinceEpoch(), t.isha().microsecondsSinceEpoch()};
}

// The library's preset on the app's face with the app's engine options (single pass, no polar
// resolution) and its rules for method 3.
auto calculated(mirvex::CalculationMethod method, mirvex::Coordinates at,
                mirvex::Madhab madhab = mirvex::Madhab::shafi) {
  return [=](const mirvex::DateComponents& day) -> std::optional<std::array<int64_t, 6>> {
    auto p = mirvex::getParameters(method);
    p.madhab = madhab;
    p.hourAngleCorrection = mirvex::HourAngleCorrection::singlePass;
    p.polarCircleResolution = mirvex::PolarCircleResolution::unresolved;
    if (method == mirvex::CalculationMethod::umm_al_qura) {
      p.rounding = mirvex::Rounding::startsUpSunriseDown;
      if (mirvex::UmmAlQuraRamadan::contains(day.dayKey())) p.ishaInterval = 120;
    }
    return six(mirvex::PrayerTimes::utc(at, day, p));
  };
}

class TwoProcessTest : public test::SharedTest {
 protected:
  // The probe's answer for the days, in the zone.
  static std::vector<core::Json> probe(std::vector<std::string> args) {
    platform::test::Child child(ZANDREL_EXT_SCHEDULE_PROBE, std::move(args));
    std::vector<core::Json> lines;
    while (auto line = child.readLine()) lines.push_back(core::Json::parse(*line));
    EXPECT_EQ(child.wait(), 0);
    return lines;
  }
};

TEST_F(TwoProcessTest, TheExtensionProcessGivesTheAppsTimes) {
  const auto timetable = test::istanbulTimetable(11);
  const auto artifact = placeTimetable(timetable);
  const auto diyanet =
      core::Json::parse(R"({"provider": "diyanet", "revision": 11, "artifacts": [")" + artifact +
                        R"("], "paramNum": 10, "locality": null,
      "adjustments": {"fajr": 0, "sunrise": 0, "dhuhr": 0, "asr": 0, "maghrib": 0, "isha": 0}})");
  const mirvex::Coordinates mecca{21.4225, 39.8262}, istanbul{41.0082, 28.9784}, newYork{40.7128, -74.006},
      jakarta{-6.2088, 106.8456};
  using M = mirvex::CalculationMethod;
  auto officialIstanbul = [&](const mirvex::DateComponents& day) -> std::optional<std::array<int64_t, 6>> {
    const auto row = std::get<mirvex::OfficialRow>(
        mirvex::PublishedTimetable::decode(timetable).lookup(istanbul, day, std::nullopt));
    return six(mirvex::PrayerTimes::official(row, {}, mirvex::getParameters(M::turkey)));
  };
  AppSettings hanafi = place(newYork.latitude, newYork.longitude, 6);
  hanafi.shafi = false;
  AppSettings europe = place(52.52, 13.405, 23);
  europe.ishaAngle = 16.0;
  const auto jakim = core::Json::parse(R"({"provider": "jakim", "zone": null,
      "adjustments": {"fajr": 0, "sunrise": 0, "dhuhr": 0, "asr": 0, "maghrib": 0, "isha": 0}})");
  const Row rows[] = {
      {"Umm al-Qura in Ramadan", "Asia/Riyadh", place(mecca.latitude, mecca.longitude, 3), "2026-03-01",
       "calculated", calculated(M::umm_al_qura, mecca)},
      {"Umm al-Qura after Ramadan", "Asia/Riyadh", place(mecca.latitude, mecca.longitude, 3), "2026-06-21",
       "calculated", calculated(M::umm_al_qura, mecca)},
      {"an official day from the placed timetable", "Europe/Istanbul",
       withBlock(place(istanbul.latitude, istanbul.longitude, 10), diyanet), "2026-03-07", "official",
       officialIstanbul},
      {"beyond the timetable's days", "Europe/Istanbul",
       withBlock(place(istanbul.latitude, istanbul.longitude, 10), diyanet), "2026-04-01", "calculated",
       calculated(M::turkey, istanbul)},
      {"North America, Hanafi, on the day the clocks go back", "America/New_York", hanafi, "2026-11-01",
       "calculated", calculated(M::north_america, newYork, mirvex::Madhab::hanafi)},
      {"the league's preset named by method 20", "Asia/Jakarta",
       place(jakarta.latitude, jakarta.longitude, 20), "2026-12-21", "calculated",
       calculated(M::muslim_world_league, jakarta)},
      {"the Turkish method for Europe at midsummer", "Europe/Berlin", europe, "2026-06-21", "calculated",
       nullptr},
      {"the embedded Malaysian timetable", "Asia/Kuala_Lumpur",
       withBlock(place(2.44969, 104.52109, 22), jakim), "2026-01-01", "official", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    writeRecord(appRecord(row.settings));
    const auto lines = probe({"days", row.zone, row.day});
    ASSERT_EQ(lines.size(), 1u);
    const auto& line = lines[0];
    EXPECT_EQ(line["source"], row.source);

    // The same record read in this process gives the same nine times and slot.
    setDeviceZone(row.zone);
    const auto manager = makePrayerTimeManager(std::get<HostData>(loadHostData()));
    const auto start =
        core::ZonedDateTime::of(core::TimeZone::device(), std::stoi(std::string(row.day).substr(0, 4)),
                                std::stoi(std::string(row.day).substr(5, 2)),
                                std::stoi(std::string(row.day).substr(8, 2)))
            .toLocal();
    const auto nine = manager.getAllPrayerTimes(start + core::Duration::hours(12));
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(line["nine"][i], nine[i]->microsecondsSinceEpoch()) << i;
    EXPECT_EQ(line["slot"], rawValue(manager.getPrayer(start + core::Duration::hours(12))));

    if (!row.appDay) continue;
    const auto f = start.fields();
    const auto app = row.appDay({int(f.year), f.month, f.day});
    ASSERT_TRUE(app);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(line["six"][i], (*app)[i]) << i;
  }
}

TEST_F(TwoProcessTest, EveryLoadFailureIsSeenByTheExtensionProcess) {
  struct Case {
    std::optional<std::string> record;
    const char* kind;
  };
  for (const Case& c : {Case{std::nullopt, "missingWidgetData"}, Case{"  \n", "emptyWidgetData"},
                        Case{"{", "malformedWidgetData"}, Case{"{}", "invalidLocation"}}) {
    if (c.record) {
      writeRecord(*c.record);
    } else {
      appSuite().remove("widgetData");
    }
    const auto lines = probe({"load"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["result"], "failure");
    EXPECT_EQ(lines[0]["kind"], c.kind);
    if (std::string(c.kind) == "malformedWidgetData") {
      EXPECT_EQ(lines[0]["detail"].get<std::string>().rfind("dataCorrupted at root", 0), 0u);
    }
  }
  // No app group at all: a home under a plain file holds no container.
  const auto blocked = test::dataDirectory() / "not-a-directory";
  std::ofstream(blocked) << "x";
  const std::string home = std::getenv("ZANDREL_HOME");
  setenv("ZANDREL_HOME", (blocked / "home").c_str(), 1);
  const auto none = probe({"load"});
  setenv("ZANDREL_HOME", home.c_str(), 1);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0]["kind"], "missingWidgetData");

  writeRecord(appRecord(place(41.0082, 28.9784, 10)));
  const auto ok = probe({"load"});
  EXPECT_EQ(ok[0]["hostData"]["paramNum"], 10);
  EXPECT_EQ(ok[0]["hostData"]["prayerStreak"], 4);
}

TEST_F(TwoProcessTest, TheTrackerKeyOfBothSides) {
  // The key the app writes for Asr on 7 March 2026 is the one the extensions build and read.
  EXPECT_EQ(probe({"habit-key", "Asr", "2026-03-07", "Asia/Riyadh"})[0]["key"], "habit,2026,3,7,Asr");
  const auto parsed = probe({"parse-habit-key", "habit,2026,3,7,Fajr", "Asia/Riyadh"})[0];
  EXPECT_EQ(parsed["prayerName"], "Fajr");
  EXPECT_EQ(parsed["day"], "2026-03-07");
  EXPECT_TRUE(probe({"parse-habit-key", "pref.habit,2026,3,7,Fajr", "Asia/Riyadh"})[0].is_null());
}

}  // namespace
}  // namespace ios
