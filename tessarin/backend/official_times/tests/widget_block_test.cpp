/*
 * Pins down both directions of the widget record's timetable block: building it from a gate, and
 * reading artifact hashes back out of stored text. The building tests wrap a fake timetable in a
 * granted gate, call forGate for one fixed day and compare the dumped JSON. The reading test runs
 * a table of well-formed and broken records through both readers. The day matters because one fake
 * locality ends just before it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/json.h"
#include "tessarin/backend/official_times/tests/fixtures.h"
#include "tessarin/backend/official_times/widget_block.h"

namespace tessarin {
namespace {

using core::Json;
using mirvex::DateComponents;
using testing::FakeTimetable;
using testing::hash;
using testing::locality;

const DateComponents kToday{2026, 3, 1};
// The same values as the JSON below, in its key order: the third number, 4, is dhuhr and the
// fifth, -1, is maghrib. Change both together, since the expected blocks are compared as text.
const mirvex::PrayerAdjustments kAdjustments{2, 0, 4, 0, -1, 0};
const Json kAdjustmentsJson = Json::parse(R"({"fajr":2,"sunrise":0,"dhuhr":4,"asr":0,"maghrib":-1,"isha":0})");

// OLD01 ends on 28 February 2026 and kToday is 1 March, so it is one day out of force, while JHR01
// has no end date.
std::shared_ptr<FakeTimetable> places() {
  return std::make_shared<FakeTimetable>(std::vector<FakeTimetable::Place>{
      {locality("JHR01"), 0, 0, 10, 10, {}},
      {locality("OLD01", std::nullopt, DateComponents{2026, 2, 28}), 0, 0, 10, 10, {}},
  });
}

SourceGate granted(AuthorityEntry authority, OfficialData data, LocalitySelection selection) {
  return OfficialGranted{{}, std::move(authority), std::move(data), std::move(selection), kAdjustments};
}

AuthorityEntry publishedEntry() {
  ManifestAuthority a;
  a.id = "sg-muis";
  a.methodParamInt = 9;
  return AuthorityEntry(PublishedAuthority{a, std::nullopt});
}

TEST(WidgetBlock, BuiltInZones) {
  // Bundled receives a raw pointer from this shared pointer, so the local must outlive each
  // forGate call below.
  auto zones = places();
  struct Case {
    LocalitySelection selection;
    Json zone;
  };
  const Case cases[] = {
      {AutomaticLocality{}, nullptr},
      {ManualLocality{"JHR01"}, "JHR01"},
      {ManualLocality{"OLD01"}, nullptr},  // no longer in force on the day
  };
  for (const Case& c : cases) {
    std::optional<IOSWidgetOfficialTimetable> block =
        forGate(granted(AuthorityEntry(BundledAuthority{}), Bundled{zones.get()}, c.selection), kToday);
    ASSERT_TRUE(block);
    // Comparing dumped text requires the zone key to be present even when its value is null.
    Json expected{{"provider", "jakim"}, {"zone", c.zone}, {"adjustments", kAdjustmentsJson}};
    EXPECT_EQ(toJson(*block).dump(), expected.dump());
  }
}

TEST(WidgetBlock, PublishedTimetableNamesThePinsFilesSorted) {
  auto parts = std::make_shared<PartsSource>(std::vector<PartsSource::Timetable>{places()});
  // Listed in another order by the manifest; the block carries the pin's sorted order.
  ArtifactPin pin = ArtifactPin::of("sg-muis", {hash('c'), hash('a'), hash('b')}, 4);
  std::optional<IOSWidgetOfficialTimetable> block =
      forGate(granted(publishedEntry(), Downloaded{pin, parts}, ManualLocality{"JHR01"}), kToday);
  ASSERT_TRUE(block);
  Json expected{{"provider", "sg-muis"},
                {"revision", 4},
                {"artifacts", Json::array({hash('a'), hash('b'), hash('c')})},
                {"paramNum", 9},
                {"locality", "JHR01"},
                {"adjustments", kAdjustmentsJson}};
  EXPECT_EQ(toJson(*block).dump(), expected.dump());

  auto automatic = forGate(granted(publishedEntry(), Downloaded{pin, parts}, AutomaticLocality{}), kToday);
  EXPECT_TRUE(toJson(*automatic)["locality"].is_null());
  EXPECT_FALSE(forGate(CalculatedOnly{{}, CalculatedBecause::notChosen}, kToday));
}

// Both readers run on each record, so a row also shows that one list does not leak into the other.
// In the published row, 7 and null are dropped and b appears in both results.
TEST(WidgetBlock, ArtifactsNamedByAStoredRecord) {
  const std::string a = hash('a'), b = hash('b');
  struct Case {
    const char* what;
    std::optional<std::string> record;
    std::vector<std::string> named, previous;
  };
  const Case cases[] = {
      {"no record", std::nullopt, {}, {}},
      {"empty text", "", {}, {}},
      {"not JSON", "{\"officialTimetable\":", {}, {}},
      {"not an object", "[1]", {}, {}},
      {"no block", R"({"schemaVersion": 2})", {}, {}},
      {"a JAKIM block with artifacts", R"({"officialTimetable": {"provider": "jakim", "artifacts": [")" + a + R"("]}})", {}, {}},
      {"a block that is not an object", R"({"officialTimetable": "sg-muis"})", {}, {}},
      {"a published block", R"({"officialTimetable": {"provider": "sg-muis", "artifacts": [")" + a + R"(", 7, ")" + b +
                                R"("]}, "previousOfficialArtifacts": [")" + b + R"(", null]})",
       {a, b}, {b}},
      {"artifacts not a list", R"({"officialTimetable": {"provider": "sg-muis", "artifacts": "x"},
                                   "previousOfficialArtifacts": {"a": 1}})",
       {}, {}},
      {"no provider still names its files", R"({"officialTimetable": {"artifacts": [")" + a + R"("]}})", {a}, {}},
  };
  for (const Case& c : cases) {
    std::optional<std::string_view> text;
    // The view borrows the row's string, which outlives the calls; without a record it stays
    // empty, which is a different input from empty text.
    if (c.record) text = *c.record;
    EXPECT_EQ(artifactsNamedBy(text), c.named) << c.what;
    EXPECT_EQ(previousArtifactsNamedBy(text), c.previous) << c.what;
  }
}

}  // namespace
}  // namespace tessarin
