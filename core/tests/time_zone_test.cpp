/*
 * Checks how zones are found by name, which offset each gives at an instant, and how ZonedDateTime
 * turns wall readings into instants and text. Lookups go through find, which returns null for an
 * unknown name, or get, which throws. Expected instants are built with DateTime::utc, so the
 * device zone plays no part in the results. The lookups rely on the zone database installed on the
 * machine running them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/date_time.h"
#include "core/errors.h"
#include "core/time_zone.h"

namespace core {
namespace {

TEST(TimeZone, LooksUpByName) {
  EXPECT_EQ(TimeZone::find("Nowhere/City"), nullptr);
  EXPECT_THROW(TimeZone::get("Nowhere/City"), ArgumentError);
  const TimeZone& riyadh = TimeZone::get("Asia/Riyadh");
  EXPECT_EQ(riyadh.name(), "Asia/Riyadh");
  // Both lookups must give the same object, not an equal copy: ZonedDateTime keeps a pointer to
  // its zone and its == compares those addresses.
  EXPECT_EQ(&riyadh, TimeZone::find("Asia/Riyadh"));
  EXPECT_EQ(riyadh.offsetSecondsAt(0), 3 * 3600);
  EXPECT_TRUE(TimeZone::utc().isUtc());
}

// Names are looked up as files in the zone folder, so none may reach outside it or any file
// there that is not a zone; each must fail as an unknown name does.
TEST(TimeZone, NamesThatAreNoZonesAreUnknown) {
  // The explicit length of 15 counts 13 letters, the NUL and the "x". Without it the string would
  // end at the NUL and become the valid name "Europe/London". It is a named variable so that it
  // outlives the view taken of it below.
  const std::string embeddedNul("Europe/London\0x", 15);
  for (std::string_view name :
       {std::string_view("../etc/passwd"), std::string_view("/etc/localtime"),
        std::string_view("Europe/../../x"), std::string_view("Europe/../Europe/London"),
        std::string_view("./Europe/London"), std::string_view("Europe/./London"),
        std::string_view("Europe//London"), std::string_view("Europe/London/"), std::string_view("Europe"),
        std::string_view(""), std::string_view("europe/london"), std::string_view("Europe/London "),
        std::string_view(embeddedNul), std::string_view("posixrules"),
        std::string_view("posix/Europe/London"), std::string_view("right/UTC"), std::string_view("zone.tab"),
        std::string_view("tzdata.zi"), std::string_view("Factory")}) {
    SCOPED_TRACE(std::string(name));
    // The same name goes through both lookups, so neither can accept what the other refuses.
    EXPECT_EQ(TimeZone::find(name), nullptr);
    try {
      TimeZone::get(name);
      ADD_FAILURE() << "no error";
    } catch (const ArgumentError& e) {
      EXPECT_EQ(e.message(), "Unknown time zone");
      // Compares the whole name, including anything after an embedded NUL.
      EXPECT_EQ(e.value(), std::string(name));
    }
  }
}

// Every zone and alias the installed database lists is found by its name (no name rule
// shuts one out).
TEST(TimeZone, FindsEveryZoneOfTheDatabase) {
  std::ifstream in("/usr/share/zoneinfo/tzdata.zi");
  // Without the listing there is nothing to compare with, so the test is skipped, not failed.
  if (!in) GTEST_SKIP() << "no tzdata.zi";
  std::string line;
  int names = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind, first, second;
    fields >> kind >> first >> second;
    if (kind != "Z" && kind != "L") continue;  // zones, and links "L target alias"
    // A zone line has its name in the second column, while a link has its target there and the
    // alias in the third. Taking the alias checks that links resolve under their own names.
    const std::string& name = kind == "Z" ? first : second;
    if (name == "Factory") continue;  // the placeholder for unset machines, never a place's zone
    ++names;
    EXPECT_NE(TimeZone::find(name), nullptr) << name;
  }
  // Guards against a listing whose lines no longer match the kinds above, where the loop would
  // check nothing and still pass.
  EXPECT_GT(names, 500);
}

TEST(TimeZone, OffsetsOfZonesAcrossTheWorld) {
  struct Case {
    const char* zone;
    int month;
    int64_t seconds;
    const char* abbreviation;
    bool isDst;
  };
  // The rows cover half-hour and 45-minute offsets (37800 is 10:30, 20700 is 5:45), daylight time
  // in January south of the equator, and numeric abbreviations. Etc/GMT+3 is three hours behind
  // UTC: the sign in such names runs opposite to the offset.
  for (const Case& c : std::vector<Case>{{"Australia/Adelaide", 1, 37800, "ACDT", true},
                                         {"Australia/Adelaide", 7, 34200, "ACST", false},
                                         {"Asia/Kathmandu", 7, 20700, "+0545", false},
                                         {"America/Sao_Paulo", 1, -10800, "-03", false},
                                         {"America/Argentina/Buenos_Aires", 7, -10800, "-03", false},
                                         {"America/Port-au-Prince", 7, -14400, "EDT", true},
                                         {"Etc/GMT+3", 7, -10800, "-03", false},
                                         {"Europe/Istanbul", 1, 10800, "+03", false}}) {
    SCOPED_TRACE(std::string(c.zone) + " month " + std::to_string(c.month));
    auto offset = TimeZone::get(c.zone).offsetAt(DateTime::utc(2026, c.month, 15).microsecondsSinceEpoch());
    EXPECT_EQ(offset.seconds, c.seconds);
    EXPECT_EQ(offset.abbreviation, c.abbreviation);
    EXPECT_EQ(offset.isDst, c.isDst);
  }
}

TEST(TimeZone, OffsetsAndAbbreviations) {
  const TimeZone& london = TimeZone::get("Europe/London");
  auto winter = london.offsetAt(DateTime::utc(2026, 1, 15).microsecondsSinceEpoch());
  auto summer = london.offsetAt(DateTime::utc(2026, 7, 15).microsecondsSinceEpoch());
  EXPECT_EQ(winter.seconds, 0);
  EXPECT_EQ(winter.abbreviation, "GMT");
  EXPECT_FALSE(winter.isDst);
  EXPECT_EQ(summer.seconds, 3600);
  EXPECT_EQ(summer.abbreviation, "BST");
  EXPECT_TRUE(summer.isDst);
}

// The zone files list transitions up to 2037; later years follow each file's closing rule.
TEST(TimeZone, YearsPastTheListedTransitionsKeepTheirRules) {
  struct Case {
    const char* zone;
    int year, month, day, hour;
    int64_t seconds;
    const char* abbreviation;
    bool isDst;
  };
  // Paired rows sit on either side of a change, with hours in UTC. In New York the clocks move at
  // 02:00 EST, which is 07:00 UTC, so hour 6 still gives -18000 and hour 7 gives -14400. Riyadh
  // shows a zone whose closing rule has no daylight time.
  for (const Case& c :
       std::vector<Case>{{"Europe/London", 2040, 7, 1, 12, 3600, "BST", true},
                         {"Europe/London", 2040, 12, 1, 12, 0, "GMT", false},
                         {"Europe/London", 2040, 3, 25, 0, 0, "GMT", false},  // the last Sunday of March
                         {"Europe/London", 2040, 3, 25, 1, 3600, "BST", true},
                         {"America/New_York", 2050, 3, 13, 6, -18000, "EST", false},
                         {"America/New_York", 2050, 3, 13, 7, -14400, "EDT", true},
                         {"Australia/Sydney", 2045, 1, 15, 0, 39600, "AEDT", true},
                         {"Australia/Sydney", 2045, 7, 15, 0, 36000, "AEST", false},
                         {"America/Santiago", 2040, 1, 15, 0, -10800, "-03", true},
                         {"America/Santiago", 2040, 7, 15, 0, -14400, "-04", false},
                         {"Asia/Riyadh", 2060, 7, 1, 0, 10800, "+03", false}}) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                 std::to_string(c.day) + " " + std::to_string(c.hour) + "h");
    auto offset = TimeZone::get(c.zone).offsetAt(
        DateTime::utc(c.year, c.month, c.day, c.hour).microsecondsSinceEpoch());
    EXPECT_EQ(offset.seconds, c.seconds);
    EXPECT_EQ(offset.abbreviation, c.abbreviation);
    EXPECT_EQ(offset.isDst, c.isDst);
  }
  const TimeZone& london = TimeZone::get("Europe/London");
  // Turning a wall reading into an instant past 2037 needs the closing rule too, so the gap and
  // the overlap are tried there as well as noon in summer.
  auto gap = ZonedDateTime::of(london, 2040, 3, 25, 1, 30);  // missing: taken as 01:30 GMT
  EXPECT_TRUE(gap.toUtc().isAtSameMomentAs(DateTime::utc(2040, 3, 25, 1, 30)));
  auto repeated = ZonedDateTime::of(london, 2040, 10, 28, 1, 30);  // the first 01:30, still BST
  EXPECT_TRUE(repeated.toUtc().isAtSameMomentAs(DateTime::utc(2040, 10, 28, 0, 30)));
  EXPECT_TRUE(
      ZonedDateTime::of(london, 2040, 7, 1, 12).toUtc().isAtSameMomentAs(DateTime::utc(2040, 7, 1, 11)));
}

TEST(ZonedDateTime, FieldsAndText) {
  const TimeZone& london = TimeZone::get("Europe/London");
  auto z = ZonedDateTime::of(london, 2026, 3, 29, 2, 30);  // in the gap: taken as 01:30 GMT
  EXPECT_TRUE(z.toUtc().isAtSameMomentAs(DateTime::utc(2026, 3, 29, 1, 30)));
  EXPECT_EQ(z.fields().hour, 2);
  EXPECT_EQ(z.toString(), "2026-03-29 02:30:00.000+0100");
  // The ISO form puts a colon in the offset and the plain form does not.
  EXPECT_EQ(z.toIso8601String(), "2026-03-29T02:30:00.000+01:00");
  auto repeated = ZonedDateTime::of(london, 2026, 10, 25, 1, 30);  // the first 01:30, still BST
  EXPECT_TRUE(repeated.toUtc().isAtSameMomentAs(DateTime::utc(2026, 10, 25, 0, 30)));
  // 02:00 is the first reading after the repeated hour, so it happens once and is already GMT.
  auto after = ZonedDateTime::of(london, 2026, 10, 25, 2, 0);
  EXPECT_TRUE(after.toUtc().isAtSameMomentAs(DateTime::utc(2026, 10, 25, 2, 0)));
  auto k = ZonedDateTime::of(TimeZone::get("Asia/Kolkata"), 2026, 1, 1, 12);
  // A half-hour offset checks that the minutes of the offset are written, not only its hours.
  EXPECT_EQ(k.toIso8601String(), "2026-01-01T12:00:00.000+05:30");
  EXPECT_EQ(ZonedDateTime(DateTime::utc(2026, 1, 1), TimeZone::utc()).toString(), "2026-01-01 00:00:00.000Z");
}

TEST(TimeZone, ConcurrentLookupsShareOneZone) {
  std::vector<std::thread> threads;
  // Sized before the threads start, so each thread writes its own element and the vector never
  // reallocates under them.
  std::vector<const TimeZone*> seen(8);
  for (int i = 0; i < 8; ++i) {
    // The index is captured by value because the loop goes on changing i while the threads run.
    threads.emplace_back([&, i] { seen[i] = TimeZone::find("America/Sao_Paulo"); });
  }
  // All threads must finish before seen is read; joining also makes their writes visible here.
  for (auto& t : threads) t.join();
  // One address for all eight shows that racing first lookups did not each build a zone of their
  // own.
  for (auto* z : seen) EXPECT_EQ(z, seen[0]);
}

}  // namespace
}  // namespace core
