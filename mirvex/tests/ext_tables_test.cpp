// The extensions' tables: the London timetable (lookup, replacement, time texts), the
// resource bundle and the soft failure of every loader, and the Malaysian zones and zone
// timetables.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/json.h"
#include "mirvex/src/ext/mirvex.h"

namespace mirvex::ext {
namespace {

using core::Json;

Instant utc(int64_t y, int64_t m, int64_t d, int64_t h = 0, int64_t mi = 0) {
  return static_cast<double>(civilDayNumber(y, m, d)) * 86400 + static_cast<double>(h * 3600 + mi * 60);
}

// Restores the shipped table after each test that replaces it.
struct ExtLondonTable : ::testing::Test {
  ~ExtLondonTable() override { LondonTimesLookup::clearCache(); }
};

TEST_F(ExtLondonTable, LooksUpTheShippedDays) {
  auto last = LondonTimesLookup::get({2026, 12, 31});
  ASSERT_TRUE(last);
  EXPECT_EQ(*last, LondonPrayerTimes("2026-12-31", "06:26", "08:03", "12:09", "13:45", "16:04", "17:41"));
  EXPECT_FALSE(LondonTimesLookup::get({2027, 1, 1}));
  DateComponents noDay;
  noDay.year = 2026, noDay.month = 3;
  EXPECT_FALSE(LondonTimesLookup::get(noDay));
  // Summer time by the calendar: 02:40 in June is 01:40 UTC.
  EXPECT_EQ(LondonPrayerTimes::parseTime("02:40", {2026, 6, 21}), utc(2026, 6, 21, 1, 40));
  EXPECT_EQ(LondonPrayerTimes::parseTime("06:26", {2026, 12, 31}), utc(2026, 12, 31, 6, 26));
}

TEST_F(ExtLondonTable, DayObjects) {
  const Json plain = Json::parse(R"({"date": "d", "fajr": "1", "sunrise": "2", "dhuhr": "3", "asr": "4",
                                     "magrib": "5", "isha": "6", "fajr_jamat": "x"})");
  EXPECT_EQ(LondonPrayerTimes::init(plain)->maghrib, "5");
  Json both = plain;
  both["maghrib"] = "5b";
  EXPECT_EQ(LondonPrayerTimes::init(both)->maghrib, "5b");
  Json number = plain;
  number["asr"] = 4;
  EXPECT_FALSE(LondonPrayerTimes::init(number));
  Json none = plain;
  none.erase("magrib");
  EXPECT_FALSE(LondonPrayerTimes::init(none));
}

TEST_F(ExtLondonTable, TimeTexts) {
  const DateComponents day{2026, 1, 10};
  EXPECT_EQ(LondonPrayerTimes::parseTime("5:07", day), utc(2026, 1, 10, 5, 7));
  EXPECT_EQ(LondonPrayerTimes::parseTime("05::30", day), utc(2026, 1, 10, 5, 30));
  EXPECT_EQ(LondonPrayerTimes::parseTime(":05:30", day), utc(2026, 1, 10, 5, 30));
  EXPECT_EQ(LondonPrayerTimes::parseTime("+05:-30", day), utc(2026, 1, 10, 4, 30));
  // 2^32 hours is beyond what a date-time reaches: no point, not an error.
  for (const char* bad : {"05:30:00", " 05:30", "0530", "", "05:3x", "99999999999999999999:00", "4294967296:00",
                          "-4294967296:00"}) {
    EXPECT_FALSE(LondonPrayerTimes::parseTime(bad, day)) << bad;
  }
  EXPECT_FALSE(LondonPrayerTimes::parseTime("-9223372036854775808:00", day));
  EXPECT_FALSE(LondonPrayerTimes::parseTime("05:30", DateComponents(2026, 1, int64_t{1} << 32)));
  EXPECT_FALSE(LondonPrayerTimes::parseTime("05:30", DateComponents(std::numeric_limits<int64_t>::min(), 1, 10)));
  DateComponents noDay;
  noDay.year = 2026;
  EXPECT_FALSE(LondonPrayerTimes::parseTime("05:30", noDay));
}

TEST_F(ExtLondonTable, ATimeNoCalendarCanFormIsNoDay) {
  LondonTimesLookup::initialize(std::string_view(R"({"times": {"2026-01-10": {"date": "x", "fajr": "4294967296:00",
      "sunrise": "7:00", "dhuhr": "12:00", "asr": "14:00", "maghrib": "16:00", "isha": "18:00"}}})"));
  EXPECT_FALSE(PrayerTimes::init({51.5, -0.12}, {2026, 1, 10}, params(CalculationMethod::unifiedLondonTimes)));
}

TEST_F(ExtLondonTable, Replacing) {
  // A text: keys are the day, the lookup reads it under the lock.
  LondonTimesLookup::initialize(std::string_view(R"({"times": {"0987-01-02": {"date": "x", "fajr": "5:00",
      "sunrise": "7:00", "dhuhr": "12:00", "asr": "14:00", "maghrib": "16:00", "isha": "18:00"}}})"));
  EXPECT_EQ(LondonTimesLookup::get({987, 1, 2})->fajr, "5:00");
  EXPECT_FALSE(LondonTimesLookup::get({2026, 1, 1}));
  // A failed text keeps the table.
  for (std::string_view text : {std::string_view("[1, 2]"), std::string_view("{"), std::string_view("\xFF")}) {
    try {
      LondonTimesLookup::initialize(text);
      ADD_FAILURE() << text;
    } catch (const MirvexError& e) {
      EXPECT_EQ(e.kind(), MirvexError::Kind::invalidData);
      if (text == "\xFF") {
        EXPECT_EQ(e.message(), "Invalid JSON string encoding");
      } else {
        EXPECT_TRUE(e.message().starts_with("Failed to parse JSON: ")) << e.message();
      }
    }
    EXPECT_TRUE(LondonTimesLookup::get({987, 1, 2}));
  }
  // An object as it is; without a usable "times" every day is nothing. clearCache restores.
  LondonTimesLookup::initialize(Json::object());
  EXPECT_FALSE(LondonTimesLookup::get({2026, 12, 31}));
  LondonTimesLookup::clearCache();
  EXPECT_TRUE(LondonTimesLookup::get({2026, 12, 31}));
}

TEST_F(ExtLondonTable, ReadersDuringReplacement) {
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      for (int k = 0; k < 200; ++k) {
        auto day = LondonTimesLookup::get({2026, 12, 31});
        if (day && day->fajr != "06:26") ++wrong;
      }
    });
  }
  for (int k = 0; k < 4; ++k) {
    LondonTimesLookup::initialize(Json::object());
    LondonTimesLookup::clearCache();
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong, 0);
}

TEST(ExtResources, TheLibrarysBundle) {
  const ResourceBundle& bundle = ResourceBundle::module();
  EXPECT_EQ(bundle.name(), "Mirvex_Mirvex.bundle");
  for (auto [name, ext] : {std::pair{"LondonPrayerTimes", "json"}, std::pair{"malaysia_zones", "txt"},
                           std::pair{"malaysia_times", "txt"}}) {
    EXPECT_TRUE(bundle.data(name, ext)) << name;
  }
  EXPECT_FALSE(bundle.data("LondonPrayerTimes", "txt"));
}

TEST(ExtResources, MissingOrMalformedResourcesGiveEmptyTables) {
  const ResourceBundle empty("Mirvex_Mirvex.bundle", {});
  const ResourceBundle malformed("Mirvex_Mirvex.bundle", {{"LondonPrayerTimes.json", "[not json"},
                                                          {"malaysia_zones.txt", "Q\tnot a record\n"},
                                                          {"malaysia_times.txt", "JHR01 2026 x\n"}});
  for (const ResourceBundle* bundle : {&empty, &malformed}) {
    EXPECT_FALSE(LondonTimesLookup::shippedDay(*bundle, {2026, 12, 31}));
    MalaysiaZoneMap map = MalaysiaZones::load(*bundle);
    EXPECT_TRUE(map.zones().empty());
    EXPECT_EQ(map.regionCount(), 0u);
    EXPECT_FALSE(map.zoneAt(20260101, 3.07, 101.52));
    MalaysiaTimesLookup times(MalaysiaTimesLookup::bytesOf(*bundle));
    EXPECT_FALSE(times.dayMinutes("JHR01", 2026, 0));
  }
  EXPECT_TRUE(LondonTimesLookup::shippedDay(ResourceBundle::module(), {2026, 12, 31}));
}

TEST(ExtZones, ZonesAndValidity) {
  auto sgr02 = MalaysiaZones::zone("SGR02");
  ASSERT_TRUE(sgr02);
  EXPECT_EQ(sgr02->description(), "MalaysiaZone(SGR02)");
  EXPECT_FALSE(sgr02->validFrom());
  EXPECT_EQ(sgr02->validTo(), (DateComponents{2026, 12, 31}));
  EXPECT_EQ(sgr02->successors().size(), 2u);
  EXPECT_TRUE(sgr02->inForce({2026, 12, 31}));
  EXPECT_FALSE(sgr02->inForce({2027, 1, 1}));
  DateComponents noDay;
  noDay.year = 2026, noDay.month = 12;
  EXPECT_FALSE(sgr02->inForce(noDay));
  EXPECT_FALSE(MalaysiaZones::zone("sgr02"));
  EXPECT_EQ(MalaysiaZones::all().size(), 69u);
  auto on2027 = MalaysiaZones::on({2027, 1, 1});
  EXPECT_EQ(std::count(on2027.begin(), on2027.end(), *sgr02), 0);
  EXPECT_EQ(std::hash<MalaysiaZone>{}(*sgr02), std::hash<std::string>{}("SGR02"));
}

TEST(ExtZones, TheLenientReader) {
  // An empty first day and a last day, successors only among known codes.
  const std::string text =
      "Z\tAAA01\tState\tAreas\t\t2026-12-31\tBBB01 ZZZ99\t1.5\t100.5\n"
      "Z\tBBB01\tState\tAreas B\t2027-01-01\t\t\t1.5\t100.5\n"
      "A\t_p~iF~ps|U_ulL~ugC\n"
      "R\t0\tAAA01 BBB01\n";
  auto map = MalaysiaZoneMap::parseExtension(text);
  ASSERT_TRUE(map);
  const MalaysiaZoneRecord* a = map->zone("AAA01");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->validFrom, MalaysiaZoneRecord::kOpenFrom);
  EXPECT_EQ(a->validTo, 20261231);
  EXPECT_EQ(a->successors, (std::vector<std::string>{"BBB01", "ZZZ99"}));
  // A zone's successors are looked up among the process's zones; unknown codes are left out.
  auto own = MalaysiaZoneMap::parseExtension("Z\tAAA01\tState\tAreas\t\t\tSGRGBK ZZZ99 SGRKLG\t1\t2\n");
  auto successors = MalaysiaZone(*own->zone("AAA01")).successors();
  ASSERT_EQ(successors.size(), 2u);
  EXPECT_EQ(successors[0].code(), "SGRGBK");
  EXPECT_EQ(successors[1].code(), "SGRKLG");
  // A later record of the same code replaces the earlier in the index, both stay listed.
  auto twice = MalaysiaZoneMap::parseExtension(text + "Z\tAAA01\tOther\tAreas\t\t\t\t2\t101\n");
  EXPECT_EQ(twice->zones().size(), 3u);
  EXPECT_EQ(twice->zone("AAA01")->state, "Other");
  // Invalid UTF-8 in a text field is replaced.
  auto replaced = MalaysiaZoneMap::parseExtension("Z\tCCC01\tSt\xFF\tAreas\t\t\t\t1\t2\n");
  EXPECT_EQ(replaced->zone("CCC01")->state, "St\xEF\xBF\xBD");
  // Empty bytes are the empty map; a vertex beyond the globe refuses the text.
  EXPECT_TRUE(MalaysiaZoneMap::parseExtension("")->zones().empty());
  EXPECT_FALSE(MalaysiaZoneMap::parseExtension("A\t~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~?\n"));
  EXPECT_FALSE(MalaysiaZoneMap::parseExtension("Z\tAAA01\tState\tAreas\t2026-01\t\t\t1\t2\n"));
  // An integer has one sign at most.
  for (const auto& [radius, taken] : {std::pair{"+500", true}, std::pair{"-500", true}, std::pair{"+-500", false},
                                      std::pair{"--500", false}, std::pair{"+", false}}) {
    EXPECT_EQ(MalaysiaZoneMap::parseExtension(std::string("S\tAAA01\tName\t1\t2\t") + radius + "\t0\n").has_value(),
              taken)
        << radius;
  }
}

TEST(ExtMalaysiaTimetable, Lookups) {
  // A timetable of two years of one zone, the embedded zones.
  std::string jhr01Day = "05430553070607331308163119062021";
  auto year = [&](int y, int days) { return "JHR01 " + std::to_string(y) + " " + jhr01Day + std::string(static_cast<size_t>(days - 1) * 8, 'd') + "\n"; };
  const std::string text = year(2026, 365) + year(2027, 300) + "JHR01 2027 " + jhr01Day + "\n" + "JHR02  2026 " + jhr01Day + "\n";
  MalaysiaTimesLookup times(text);
  MalaysiaOfficialSource source(times);
  const Coordinates aur{2.44969, 104.52109};
  EXPECT_TRUE(source.lookup(aur, {2026, 12, 31}).row());
  // A year without its line; the day after a line's last day; day 0 is 1 January.
  EXPECT_TRUE(source.lookup(aur, {2025, 6, 1}).noRowLocality());
  EXPECT_EQ(source.lookup(aur, {2025, 6, 1}).noRowLocality()->id().rawValue, "JHR01");
  EXPECT_EQ(times.dayMinutes("JHR01", 2026, 364)->at(7), 1221);
  EXPECT_FALSE(times.dayMinutes("JHR01", 2026, 365));
  // Two lines of one zone and year: the later is used (one day only).
  EXPECT_TRUE(times.dayMinutes("JHR01", 2027, 0));
  EXPECT_FALSE(times.dayMinutes("JHR01", 2027, 1));
  // Two blanks between zone and year: the key "JHR02 " matches no lookup.
  EXPECT_FALSE(times.dayMinutes("JHR02", 2026, 0));
  // By code: an expired zone still answers; an unknown code answers no locality.
  EXPECT_TRUE(MalaysiaTimetable::source().lookup({95, 0}, {2026, 1, 1}, LocalityId("JHR01")).row());
  EXPECT_TRUE(MalaysiaTimetable::source().lookup(aur, {2026, 1, 1}, LocalityId("ZZZ99")).isNoLocality());
  EXPECT_TRUE(MalaysiaTimetable::source().lookup({3.07, 101.52}, {2027, 1, 1}, LocalityId("SGR01")).noRowLocality());
  // Errors.
  EXPECT_THROW(source.localityAt({95, 0}, {2026, 1, 1}), OfficialLookupError);
  DateComponents noDay;
  noDay.year = 2026, noDay.month = 1;
  EXPECT_THROW(source.lookup(aur, noDay, LocalityId("JHR01")), OfficialLookupError);
  EXPECT_EQ(source.localityAt(aur, {2026, 1, 1})->id().rawValue, "JHR01");
  EXPECT_FALSE(source.localityAt({35, 139}, {2026, 1, 1}));
}

TEST(ExtMalaysiaTimetable, LocalitiesAndDays) {
  const OfficialTimetableSource& source = MalaysiaTimetable::source();
  auto sgr01 = source.locality(LocalityId("SGR01"));
  ASSERT_TRUE(sgr01);
  EXPECT_EQ(sgr01->group(), "Selangor");
  EXPECT_EQ(sgr01->names().size(), 1u);
  EXPECT_TRUE(sgr01->names().contains("ms"));
  EXPECT_EQ(sgr01->validTo(), (DateComponents{2026, 12, 31}));
  EXPECT_EQ(sgr01->successors().size(), 5u);
  EXPECT_EQ(sgr01->successors()[0], LocalityId("SGRGBK"));
  auto day = MalaysiaTimetable::day(*MalaysiaZones::zone("JHR01"), {2026, 1, 1});
  ASSERT_TRUE(day);
  EXPECT_EQ(day->source(), PrayerTimesSource::official);
  EXPECT_EQ(day->revision(), "badfebbb-714bce11");
  EXPECT_EQ(day->date(), (DateComponents{2026, 1, 1}));
  EXPECT_EQ(day->subuh(), utc(2025, 12, 31, 21, 53));
  EXPECT_EQ(day->maghrib(), utc(2026, 1, 1, 11, 6));
  EXPECT_EQ(day->isyak() - day->imsak(), (1221 - 343) * 60);
  EXPECT_FALSE(MalaysiaTimetable::day(*MalaysiaZones::zone("JHR02"), {2026, 1, 1}));  // no row
  EXPECT_FALSE(MalaysiaTimetable::day(*MalaysiaZones::zone("JHR01"), {2026, 2, 30}));
}

}  // namespace
}  // namespace mirvex::ext
