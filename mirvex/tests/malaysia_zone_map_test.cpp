#include "mirvex/src/malaysia/malaysia_zone_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "mirvex/src/malaysia/malaysia_zones.h"

namespace mirvex {
namespace {

// Vertices in 0.00001 degree, latitude first, as an encoded polyline of precision 5.
std::string polyline(const std::vector<std::pair<int64_t, int64_t>>& points) {
  std::string out;
  auto put = [&](int64_t v) {
    uint64_t z = v < 0 ? ~(static_cast<uint64_t>(v) << 1) : static_cast<uint64_t>(v) << 1;
    while (z >= 0x20) {
      out.push_back(static_cast<char>((0x20 | (z & 0x1F)) + 63));
      z >>= 5;
    }
    out.push_back(static_cast<char>(z + 63));
  };
  int64_t lat = 0, lon = 0;
  for (auto [a, b] : points) {
    put(a - lat);
    put(b - lon);
    lat = a, lon = b;
  }
  return out;
}

// Two unit squares side by side along the equator, 0..1 and 1..2 degrees east, drawn as three
// arcs: the west square's outer side, the shared side, the east square's outer side. A gap of
// 0.008 degree (890 m) separates a third square farther east, 2.008..3.008.
std::string squares(const std::string& westRows, const std::string& eastRows, const std::string& extra = "") {
  std::string west = polyline({{0, 100000}, {0, 0}, {100000, 0}, {100000, 100000}});
  std::string shared = polyline({{0, 100000}, {100000, 100000}});
  std::string east = polyline({{0, 100000}, {0, 200000}, {100000, 200000}, {100000, 100000}});
  std::string far = polyline({{0, 200800}, {0, 300800}, {100000, 300800}, {100000, 200800}, {0, 200800}});
  return "Z\tAAA\tState A\tareas a\t\t\t\t0.5\t0.5\n"
         "Z\tBBB\tState B\tareas b\t\t2026-12-31\tCCC\t0.5\t1.5\n"
         "Z\tCCC\tState B\tareas c\t2027-01-01\t\t\t0.5\t1.5\n"
         "Z\tDDD\tState D\tareas d\t\t\t\t0.5\t2.6\n" +
         extra + "A\t" + west + "\nA\t" + shared + "\nA\t" + east + "\nA\t" + far + "\nR\t0 1\t" + westRows +
         "\nR\t1 2\t" + eastRows + "\nR\t3\tDDD\n";
}

TEST(MalaysiaZoneMap, EvenOddOverArcsAndTheNearestRegion) {
  MalaysiaZoneMap map = MalaysiaZoneMap::parse(squares("AAA", "BBB"));
  EXPECT_EQ(map.regionCount(), 3u);
  EXPECT_EQ(map.arcCount(), 4u);
  struct Case {
    double lat, lon;
    std::optional<size_t> region;
  } cases[] = {
      {0.5, 0.5, 0},         // inside the west square: its two arcs close it together
      {0.5, 1.5, 1},         // inside the east square
      {0.5, 2.6, 2},         // the far square, one closed arc
      {0.5, -0.003, 0},      // 333 m west of the west side: the nearest region within 500 m
      {0.5, -0.005, {}},     // 556 m: too far
      {1.004, 0.5, 0},       // 442 m north
      {0.5, 2.004, 2},       // the middle of the gap: 445 m from both, the later region wins
      {-0.2, 1.0, {}},       // far south of the shared corner
      {91, 0.5, {}},         // off the globe
      {NAN, 0.5, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(map.regionIndexAt(c.lat, c.lon), c.region) << c.lat << ", " << c.lon;

  // Regions whose arcs have no segment (one vertex, or none) contain nothing and are at no
  // distance, even at their one vertex.
  const std::string degenerate = "Z\tAAA\tState A\tareas a\t\t\t\t0.5\t0.5\nA\t" + polyline({{50000, 50000}}) +
                                 "\nA\t\nR\t0\tAAA\nR\t1\tAAA\nR\t0 1\tAAA\n";
  for (const auto& m : {MalaysiaZoneMap::parse(degenerate), *MalaysiaZoneMap::parseExtension(degenerate)}) {
    EXPECT_EQ(m.regionCount(), 3u);
    EXPECT_EQ(m.regionIndexAt(0.5, 0.5), std::nullopt);
    EXPECT_EQ(m.zoneAt({2026, 1, 1}, 0.5, 0.5), std::nullopt);
  }
}

TEST(MalaysiaZoneMap, RowsComparisonsAndValidity) {
  MalaysiaZoneMap map = MalaysiaZoneMap::parse(
      squares("XXX AAA:lon>=0.5&lat<0.5 BBB:lat<=0.8 CCC", "BBB CCC"));
  struct Case {
    double lat, lon;
    DateComponents day;
    std::optional<std::string_view> zone;
  } cases[] = {
      {0.4, 0.5, {2026, 6, 1}, "AAA"},   // both comparisons hold (an unknown code is skipped)
      {0.5, 0.5, {2026, 6, 1}, "BBB"},   // lat<0.5 fails at the boundary
      {0.4, 0.49, {2026, 6, 1}, "BBB"},  // lon>=0.5 fails
      {0.8, 0.2, {2026, 6, 1}, "BBB"},   // lat<=0.8 holds at the boundary
      {0.9, 0.2, {2026, 6, 1}, {}},      // CCC not yet in force, and no row is left
      {0.9, 0.2, {2027, 1, 1}, "CCC"},
      {0.8, 0.2, {2027, 1, 1}, "CCC"},   // BBB ended on 2026-12-31
      {0.5, 1.5, {2026, 12, 31}, "BBB"},
      {0.5, 1.5, {2027, 1, 1}, "CCC"},   // the successor row takes over
      {0.5, 5.0, {2026, 6, 1}, {}},      // no region
  };
  for (const Case& c : cases) {
    EXPECT_EQ(map.zoneAt(c.day, c.lat, c.lon), c.zone) << c.lat << ", " << c.lon << " " << c.day;
  }
  MalaysiaZoneMap strict = MalaysiaZoneMap::parse(squares("AAA:lat>0.5 BBB:lon<0.5 DDD", "BBB"));
  EXPECT_EQ(strict.zoneAt({2026, 1, 1}, 0.5, 0.4), "BBB");
  EXPECT_EQ(strict.zoneAt({2026, 1, 1}, 0.51, 0.4), "AAA");
  EXPECT_EQ(strict.zoneAt({2026, 1, 1}, 0.5, 0.5), "DDD");
}

TEST(MalaysiaZoneMap, SpecialAreasApplyInTheirRegionWhileInForce) {
  // A 20 km circle of DDD centred on the shared side, and one of CCC (from 2027) in the west.
  std::string areas =
      "S\tDDD\tcircle\t0.5\t1.0\t20000\t1\n"
      "S\tCCC\tlater\t0.5\t0.9\t20000\t0\n";
  MalaysiaZoneMap map = MalaysiaZoneMap::parse(squares("AAA", "BBB", areas));
  EXPECT_EQ(map.specialAreas().size(), 2u);
  EXPECT_EQ(map.zoneAt({2026, 1, 1}, 0.5, 1.1), "DDD");  // in the circle and in region 1
  EXPECT_EQ(map.zoneAt({2026, 1, 1}, 0.5, 1.3), "BBB");  // region 1, outside the circle
  EXPECT_EQ(map.zoneAt({2026, 1, 1}, 0.5, 0.95), "AAA");  // in the circle, but region 0
  EXPECT_EQ(map.zoneAt({2027, 1, 1}, 0.5, 0.95), "CCC");  // region 0's own circle, now in force
}

TEST(MalaysiaZoneMap, RefusesMalformedTextWhole) {
  const std::string good = squares("AAA", "BBB");
  const std::string offGlobe = polyline({{9000001, 0}, {0, 0}});
  struct Case {
    std::string text, message;
  } cases[] = {
      {good + "X\tthing\n", "unknown record type X"},
      {good + "Z\tEEE\tS\ta\t\t\t\t0.5\n", "a Z record has 8 fields, not 9"},
      {good + "Z\tEEE\tS\ta\t\t\t\t3.x\t1\n", "Invalid double: 3.x"},
      {good + "Z\tEEE\tS\ta\t\t\t\tnan\t1\n", "Invalid double: nan"},
      {good + "Z\tEEE\tS\ta\t2026-1-01\t\t\t1\t1\n", "Invalid day: 2026-1-01"},
      {good + "Z\tAAA\tS\ta\t\t\t\t1\t1\n", "zone AAA is given twice"},
      {good + "Z\tEEE\tS\ta\t\t\tFFF\t1\t1\n", "successor FFF of EEE names no zone"},
      {good + "S\tAAA\tn\t1\t1\t6km\t0\n", "Invalid integer: 6km"},
      {good + "R\t0\tAAA:lon=>102\n", "malformed rule lon=>102"},
      {good + "R\t0\tAAA:lon>=1.\n", "malformed rule lon>=1."},
      {good + "R\t0\tAAA:height>=1\n", "malformed rule height>=1"},
      {good + "R\t9\tAAA\n", "arc 9 of region 3 is not among the arcs before it"},
      {good + "A\t_\n", "malformed polyline of arc 4: a value is cut short"},
      {good + "A\t?\n", "malformed polyline of arc 4: a latitude has no longitude"},
      {good + "A\t" + offGlobe + "\n", "malformed polyline of arc 4: a vertex is off the globe"},
      {good + "A\t ?\n", "malformed polyline of arc 4: a character is outside ? to ~"},
      {good + "A\t~~~~~~~~?\n", "malformed polyline of arc 4: a value has more than 7 chunks"},
  };
  for (const Case& c : cases) {
    try {
      MalaysiaZoneMap::parse(c.text);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const core::FormatError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
  // Empty lines are skipped; nothing else is.
  EXPECT_EQ(MalaysiaZoneMap::parse("\n\n" + good + "\n").zones().size(), 4u);
}

// The embedded map: the places the zones are known by.
TEST(MalaysiaZones, ResolvesKnownPlaces) {
  struct Case {
    const char* what;
    Coordinates at;
    DateComponents day;
    std::optional<std::string> zone;
  } cases[] = {
      {"Shah Alam", {3.07, 101.52}, {2026, 12, 31}, "SGR01"},
      {"Shah Alam", {3.07, 101.52}, {2027, 1, 1}, "SGRPTG"},
      {"Kelantan, east of the split", {4.86, 102.2}, {2026, 1, 1}, "KTN01"},
      {"Kelantan, west of the split", {4.86, 102.0}, {2026, 1, 1}, "KTN02"},
      {"1 km north of Pulau Aur's centre", {2.45873, 104.52109}, {2026, 1, 1}, "JHR01"},
      {"Pulau Pemanggil", {2.58333, 104.33333}, {2026, 1, 1}, "JHR01"},
      {"Pulau Tioman", {2.7972, 104.166}, {2026, 1, 1}, "PHG01"},
      {"Genting Sempah", {3.35, 101.78333}, {2026, 1, 1}, "PHG05"},
      {"Janda Baik", {3.31667, 101.86667}, {2026, 1, 1}, "PHG05"},
      {"Bukit Tinggi", {3.34944, 101.82631}, {2026, 1, 1}, "PHG05"},
      {"Genting Highlands", {3.42453, 101.79163}, {2026, 1, 1}, "PHG06"},
      {"Bukit Fraser", {3.7126, 101.7412}, {2026, 1, 1}, "PHG06"},
      {"Puncak Gunung Jerai", {5.78756, 100.43394}, {2026, 1, 1}, "KDH07"},
      {"Bukit Larut", {4.86247, 100.79265}, {2026, 1, 1}, "PRK07"},
      {"Gunung Kinabalu", {6.07458, 116.5582}, {2026, 1, 1}, "SBH06"},
      {"Mersing town, Pulau Aur's region", {2.43, 103.84}, {2026, 1, 1}, "JHR02"},
      {"Bentong town, outside the Genting circles", {3.52, 101.91}, {2026, 1, 1}, "PHG04"},
      {"Kuala Rompin, east of the Rompin split", {2.815, 103.486}, {2026, 1, 1}, "PHG07"},
      {"Kuala Lumpur", {3.139, 101.6869}, {2027, 1, 1}, "WLY01"},
      {"George Town", {5.4141, 100.3288}, {2026, 1, 1}, "PNG01"},
      {"Kuching", {1.5535, 110.3593}, {2026, 1, 1}, "SWK08"},
      {"Kota Kinabalu", {5.9804, 116.0735}, {2026, 1, 1}, "SBH07"},
      {"Sea 340 m off the Klang islands", {2.9, 101.25}, {2026, 1, 1}, "SGR03"},
      {"Sea 1.2 km off Penang", {5.4, 100.18}, {2026, 1, 1}, std::nullopt},
      {"Singapore", {1.3521, 103.8198}, {2026, 1, 1}, std::nullopt},
      {"Bangkok", {13.7563, 100.5018}, {2026, 1, 1}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<MalaysiaZone> z = MalaysiaZones::resolve(c.at, c.day);
    EXPECT_EQ(z ? std::optional(z->code()) : std::nullopt, c.zone) << c.what;
  }
  // Pulau Aur's circle lies in the region of Mersing, whose only row is JHR02.
  EXPECT_EQ(MalaysiaZoneMap::embedded().regionIndexAt(2.45873, 104.52109),
            MalaysiaZoneMap::embedded().regionIndexAt(2.43, 103.84));
}

TEST(MalaysiaZones, EveryReferencePointResolvesToItsZone) {
  for (const MalaysiaZone& z : MalaysiaZones::all()) {
    if (z.code() == "SWK09") continue;  // reached by its code only
    DateComponents day = z.validFrom().value_or(DateComponents{2026, 1, 1});
    auto found = MalaysiaZones::resolve({z.latitude(), z.longitude()}, day);
    EXPECT_EQ(found, z) << z << " at " << z.latitude() << ", " << z.longitude();
  }
}

TEST(MalaysiaZones, ResolveRefusesNonFiniteCoordinates) {
  struct Case {
    Coordinates at;
    const char* name;
  } cases[] = {
      {{3.07, NAN}, "longitude"},
      {{NAN, NAN}, "latitude"},
      {{INFINITY, 101.5}, "latitude"},
      {{3.07, -INFINITY}, "longitude"},
  };
  for (const Case& c : cases) {
    try {
      MalaysiaZones::resolve(c.at, {2026, 1, 1});
      ADD_FAILURE() << "accepted " << c.name;
    } catch (const core::ArgumentError& e) {
      EXPECT_EQ(e.name(), c.name);
      EXPECT_EQ(e.message(), "must be a finite number");
    }
  }
}

TEST(MalaysiaZones, ZonesOfADayValidityAndSuccessors) {
  auto codes = [](const std::vector<MalaysiaZone>& zones) {
    std::vector<std::string> out;
    for (const MalaysiaZone& z : zones) out.push_back(z.code());
    return out;
  };
  const std::vector<std::string> oldSelangor{"SGR01", "SGR02", "SGR03"};
  const std::vector<std::string> newSelangor{"SGRGBK", "SGRHLG", "SGRHSL", "SGRKLG", "SGRKLT",
                                             "SGRKSL", "SGRPTG", "SGRSBN", "SGRSPG"};
  std::vector<std::string> before = codes(MalaysiaZones::on({2026, 12, 31}));
  std::vector<std::string> after = codes(MalaysiaZones::on({2027, 1, 1}));
  std::vector<std::string> all = codes(MalaysiaZones::all());
  auto has = [](const std::vector<std::string>& v, const std::string& c) {
    return std::find(v.begin(), v.end(), c) != v.end();
  };
  for (const std::string& c : oldSelangor) {
    EXPECT_TRUE(has(before, c)) << c;
    EXPECT_FALSE(has(after, c)) << c;
  }
  for (const std::string& c : newSelangor) {
    EXPECT_FALSE(has(before, c)) << c;
    EXPECT_TRUE(has(after, c)) << c;
  }
  EXPECT_EQ(before.size() + newSelangor.size(), all.size());
  EXPECT_EQ(after.size() + oldSelangor.size(), all.size());
  EXPECT_EQ(all.front(), "JHR01");
  EXPECT_EQ(all.back(), "SGRSPG");

  MalaysiaZone jhr01 = *MalaysiaZones::zone("JHR01");
  MalaysiaZone sgr01 = *MalaysiaZones::zone("SGR01");
  EXPECT_EQ(jhr01.state(), "Johor");
  EXPECT_EQ(jhr01.areas(), "Pulau Aur dan Pulau Pemanggil");
  EXPECT_FALSE(jhr01.validTo());
  EXPECT_FALSE(jhr01.validFrom());
  EXPECT_EQ(MalaysiaZones::zone("SGR02")->validTo(), (DateComponents{2026, 12, 31}));
  EXPECT_EQ(MalaysiaZones::zone("SGRPTG")->validFrom(), (DateComponents{2027, 1, 1}));
  EXPECT_EQ(codes(sgr01.successors()),
            (std::vector<std::string>{"SGRGBK", "SGRHLG", "SGRHSL", "SGRPTG", "SGRSPG"}));
  EXPECT_TRUE(jhr01.successors().empty());
  EXPECT_TRUE(sgr01.inForceOn({2026, 12, 31}));
  EXPECT_FALSE(sgr01.inForceOn({2027, 1, 1}));
  EXPECT_FALSE(MalaysiaZones::zone("XYZ01"));
  EXPECT_EQ(sgr01.toString(), "MalaysiaZone(SGR01)");
  EXPECT_EQ(sgr01, *MalaysiaZones::zone("SGR01"));
  EXPECT_NE(std::hash<MalaysiaZone>{}(sgr01), std::hash<MalaysiaZone>{}(jhr01));
}

}  // namespace
}  // namespace mirvex
