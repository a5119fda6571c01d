// Opening, lazy row decoding, full validation, locality resolution and lookups of "OTT 1"
// timetables built by the test writer.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <variant>

#include "core/errors.h"
#include "mirvex/src/published/ott_internal.h"
#include "mirvex/src/published/published_timetable.h"
#include "mirvex/tests/ott_writer.h"

namespace mirvex {
namespace {

using core::DateTime;
using testing::OttWriter;
using testing::sampleDays;
using Json = core::Json;
using C = PublishedColumn;

PublishedTimetable open(const OttWriter& w) { return PublishedTimetable::decode(w.bytes()); }

template <class F>
std::string formatError(F&& f) {
  try {
    f();
    return "";
  } catch (const core::FormatError& e) {
    return e.message();
  }
}

OfficialRow rowOf(const OfficialLookup& l) {
  if (!std::holds_alternative<OfficialRow>(l)) throw std::logic_error("not a row");
  return std::get<OfficialRow>(l);
}

// The ids of the localities in force at the point.
std::string at(const PublishedTimetable& t, double lat, double lon, DateComponents day = {2026, 3, 1}) {
  auto l = t.localityAt({lat, lon}, day);
  return l ? l->id() : "-";
}

TEST(PublishedTimetable, OpensWithoutDecodingRowsAndFailsABadLineAtEachUse) {
  OttWriter w = OttWriter::valid();
  w.rows[0].back() = 'h';  // the last cell of P1's line
  PublishedTimetable t = open(w);  // rows untouched: the open succeeds
  const std::string message = "cell.letter: a cell is \"h\" at offset " +
                              std::to_string(w.rows[0].size() - 14 - 1) + " in the row of P1 starting 2026-01-01";
  EXPECT_EQ(formatError([&] { t.lookup({}, {2026, 1, 2}, "P1"); }), message);
  EXPECT_EQ(formatError([&] { t.lookup({}, {2026, 1, 5}, "P1"); }), message);
  EXPECT_EQ(formatError([&] { t.validateAllRows(); }), message);
  // Other lines keep working.
  EXPECT_EQ(rowOf(t.lookup({}, {2026, 1, 2}, "P2")).cells()[0], 330);
}

TEST(PublishedTimetable, RowRulesWhenALineIsDecoded) {
  struct Case {
    std::function<void(OttWriter&)> edit;
    DateComponents day;
    std::string message;
  };
  auto days = sampleDays(3);
  auto swapped = days;
  std::swap(swapped[1][3], swapped[1][4]);  // asr after maghrib on the second day
  auto equal = days;
  equal[2][1] = equal[2][0];                 // sunrise equals fajr
  const std::vector<Case> cases = {
      {[&](OttWriter& w) { w.row("P1", "2026-06-01", swapped); }, {2026, 6, 1},
       "row.coreOrder: core columns are not strictly increasing in the row of P1 starting 2026-06-01"},
      {[&](OttWriter& w) { w.row("P1", "2026-06-01", equal); }, {2026, 6, 1},
       "row.coreOrder: core columns are not strictly increasing in the row of P1 starting 2026-06-01"},
      {[&](OttWriter& w) {
         w.header["coverage"] = Json::array({"2026-01-01", "2027-12-31"});
         w.row("P1", "2026-12-31", sampleDays(2));
       },
       {2026, 12, 31}, "row.crossesYear: the row of P1 starting 2026-12-31 crosses 1 January"},
      {[&](OttWriter& w) {
         w.header["coverage"] = Json::array({"2026-01-01", "2026-06-30"});
         w.row("P1", "2026-06-29", sampleDays(3));
       },
       {2026, 6, 29}, "row.endsAfterCoverage: the row of P1 starting 2026-06-29 ends after coverage"},
      {[&](OttWriter& w) { w.rows.push_back("P1 2026-06-01 033004201300160019002030dd"); }, {2026, 6, 1},
       "cell.truncatedDay: a day has 2 of 6 cells at offset 26 in the row of P1 starting 2026-06-01"},
      {[&](OttWriter& w) { w.rows.push_back("P1 2026-06-01 033004201300160019002060"); }, {2026, 6, 1},
       "cell.minute: a time has minute 60 at offset 20 in the row of P1 starting 2026-06-01"},
  };
  for (const Case& c : cases) {
    OttWriter w = OttWriter::valid();
    c.edit(w);
    PublishedTimetable t = open(w);
    EXPECT_EQ(formatError([&] { t.lookup({}, c.day, "P1"); }), c.message);
    EXPECT_EQ(formatError([&] { t.validateAllRows(); }), c.message);
  }
  // A line may end on the coverage's last day.
  OttWriter w = OttWriter::valid();
  w.header["coverage"] = Json::array({"2026-01-01", "2026-06-30"});
  w.row("P1", "2026-06-28", sampleDays(3));
  EXPECT_EQ(formatError([&] { open(w).validateAllRows(); }), "");
}

TEST(PublishedTimetable, OverlapsFailOnlyTheFullValidation) {
  OttWriter w = OttWriter::valid();
  w.rows.clear();
  w.row("P1", "2026-01-05", sampleDays(5, 100));
  w.row("P1", "2026-01-01", sampleDays(10));
  w.row("P2", "2026-01-01", sampleDays(10));  // another locality may start the same day
  PublishedTimetable t = open(w);
  EXPECT_EQ(formatError([&] { t.validateAllRows(); }), "row.overlap: two lines of P1 share 2026-01-05");
  // The lookup takes the later-starting line.
  EXPECT_EQ(rowOf(t.lookup({}, {2026, 1, 7}, "P1")).cells()[0], sampleDays(5, 100)[2][0]);

  OttWriter apart = OttWriter::valid();
  apart.rows.clear();
  apart.row("P1", "2026-03-01", sampleDays(3));
  apart.row("P1", "2026-01-01", sampleDays(59));  // ends 28 February
  EXPECT_EQ(formatError([&] { open(apart).validateAllRows(); }), "");
}

TEST(PublishedTimetable, LookupAnswersRowNoRowAndNoLocality) {
  OttWriter w = OttWriter::valid();
  w.rows.clear();
  w.row("P1", "2026-01-01", sampleDays(10));
  w.row("P1", "2026-02-01", sampleDays(10));
  PublishedTimetable t = open(w);

  const OfficialRow& row = rowOf(t.lookup({3.0, 101.0}, {2026, 1, 5}));
  EXPECT_EQ(row.locality().id(), "P1");
  EXPECT_EQ(row.date(), (DateComponents{2026, 1, 5}));
  EXPECT_EQ(row.asrShadow(), 1);
  EXPECT_EQ(std::vector<int>(row.cells().begin(), row.cells().end()), sampleDays(10)[4]);
  EXPECT_EQ(row.columns().size(), 6u);
  EXPECT_EQ(row.zoneOffset(), 480);
  EXPECT_EQ(row.published(C::fajr), DateTime::utc(2026, 1, 4, 21, 31));  // 05:31 at UTC+8

  for (DateComponents noLine : {DateComponents{2026, 1, 11}, DateComponents{2026, 1, 31}, DateComponents{2026, 3, 1}}) {
    auto l = t.lookup({3.0, 101.0}, noLine);
    ASSERT_TRUE(std::holds_alternative<NoRow>(l)) << noLine;
    EXPECT_EQ(std::get<NoRow>(l).locality.id(), "P1");
  }
  EXPECT_TRUE(std::holds_alternative<NoLocality>(t.lookup({-40, 0}, {2026, 1, 5})));
  EXPECT_TRUE(std::holds_alternative<NoLocality>(t.lookup({3.0, 101.0}, {2026, 1, 5}, "ZZ")));
  // By id, neither the coordinates (even off the globe) nor the validity dates are tested.
  EXPECT_EQ(rowOf(t.lookup({500, 500}, {2026, 1, 5}, "P1")).locality().id(), "P1");
  w.locality("P1")["validTo"] = "2026-01-02";
  PublishedTimetable expired = open(w);
  EXPECT_TRUE(std::holds_alternative<NoLocality>(expired.lookup({3.0, 101.0}, {2026, 1, 5})));
  EXPECT_EQ(rowOf(expired.lookup({3.0, 101.0}, {2026, 1, 5}, "P1")).cells()[0], sampleDays(10)[4][0]);

  try {
    t.lookup({3.0, 101.0}, {2025, 2, 29});
    ADD_FAILURE();
  } catch (const core::ArgumentError& e) {
    EXPECT_EQ(e.name(), "date");
    EXPECT_EQ(e.message(), "must be a calendar day");
    EXPECT_EQ(e.value(), "DateComponents(2025, 2, 29)");
  }
  EXPECT_THROW(t.lookup({3.0, 101.0}, {2026, 13, 1}, "P1"), core::ArgumentError);
}

TEST(PublishedTimetable, EachDayTakesItsZoneOffsetAndLateTimesFallOnTheNextUtcDay) {
  OttWriter w = OttWriter::valid();
  w.rows.clear();
  auto days = sampleDays(3);
  for (auto& d : days) d[5] = 1470;  // isha 24:30
  w.row("A1", "2026-03-28", days);
  PublishedTimetable t = open(w);
  const OfficialRow before = rowOf(t.lookup({}, {2026, 3, 28}, "A1"));
  const OfficialRow after = rowOf(t.lookup({}, {2026, 3, 29}, "A1"));
  EXPECT_EQ(before.zoneOffset(), 60);
  EXPECT_EQ(after.zoneOffset(), 120);
  EXPECT_EQ(before.published(C::isha), DateTime::utc(2026, 3, 28, 23, 30));
  EXPECT_EQ(after.published(C::isha), DateTime::utc(2026, 3, 29, 22, 30));
  EXPECT_EQ(after.published(C::fajr), DateTime::utc(2026, 3, 29, 3, 30));
}

TEST(PublishedTimetable, PointLocalities) {
  OttWriter w = OttWriter::valid();
  auto& p1 = w.locality("P1");
  // The distance to P1's ref, to the millimetre, from a point straight east of it: find a
  // point at a whole metre so the radius can equal it exactly.
  double lon = 101.1;
  int64_t d = ott::haversineMm(3.0, lon, 3.0, 101.0);
  while (d % 1000 != 0) d = ott::haversineMm(3.0, lon += 1e-9, 3.0, 101.0);
  p1["point"]["radiusM"] = d / 1000;
  EXPECT_EQ(at(open(w), 3.0, lon), "P1");  // exactly at the radius: inside
  p1["point"]["radiusM"] = d / 1000 - 1;
  EXPECT_EQ(at(open(w), 3.0, lon), "-");

  // Two points at the same distance: the smaller id wins, whatever the header order.
  OttWriter tie = OttWriter::valid();
  tie.locality("P2")["ref"] = Json::array({3000000, 101200000});
  tie.locality("P1")["id"] = "Q1";
  tie.locality("P2")["successors"] = Json::array();
  tie.rows.clear();
  EXPECT_EQ(at(open(tie), 3.0, 101.1), "P2");
  // Otherwise the nearer wins.
  EXPECT_EQ(at(open(tie), 3.0, 101.09), "Q1");

  // A point locality that qualifies wins over an area that contains the coordinates.
  OttWriter both = OttWriter::valid();
  both.locality("P1")["ref"] = Json::array({50000000, 10050000});
  both.locality("P1")["point"]["radiusM"] = 3000;
  EXPECT_EQ(at(open(both), 50.0, 10.05), "P1");
  EXPECT_EQ(at(open(both), 50.0, 9.95), "A1");

  // Out of force: skipped by resolution, still there by id.
  OttWriter expired = OttWriter::valid();
  expired.locality("P1")["validTo"] = "2026-02-28";
  PublishedTimetable t = open(expired);
  EXPECT_EQ(at(t, 3.0, 101.0, {2026, 2, 28}), "P1");
  EXPECT_EQ(at(t, 3.0, 101.0, {2026, 3, 1}), "-");
  EXPECT_EQ(t.locality("P1")->id(), "P1");
  EXPECT_FALSE(t.locality("ZZ"));
}

TEST(PublishedTimetable, AreaLocalitiesWithHolesAndTolerance) {
  using testing::squareRing;
  OttWriter w = OttWriter::valid();
  auto& a1 = w.locality("A1");
  // An outer square of ±0.1° and a hole of ±0.02° around 50, 10.
  a1["area"]["polygons"].push_back(squareRing(50000000, 10000000, 20000));
  a1["area"]["toleranceM"] = 0;
  PublishedTimetable holed = open(w);
  EXPECT_EQ(at(holed, 50.05, 10.0), "A1");  // between the rings
  EXPECT_EQ(at(holed, 50.0, 10.0), "-");    // in the hole
  EXPECT_EQ(at(holed, 50.2, 10.0), "-");

  // Within the tolerance of an edge counts, from inside the hole as from outside.
  a1["area"]["toleranceM"] = 2300;  // the hole's edge is 0.02° ≈ 2.2 km from its centre
  EXPECT_EQ(at(open(w), 50.0, 10.0), "A1");
  EXPECT_EQ(at(open(w), 50.119, 10.0), "A1");  // 0.019° north of the outer edge
  EXPECT_EQ(at(open(w), 50.125, 10.0), "-");

  // The first area in header order within its tolerance wins over a later one containing
  // the point.
  OttWriter two = OttWriter::valid();
  Json a2 = two.locality("A1");
  a2["id"] = "A2";
  a2["area"]["polygons"] = Json::array({squareRing(50200000, 10000000, 100000)});
  two.header["localities"].push_back(a2);
  two.locality("A1")["area"]["toleranceM"] = 1000;
  EXPECT_EQ(at(open(two), 50.105, 10.0), "A1");  // 0.005° (≈550 m) past A1's edge, inside A2
  EXPECT_EQ(at(open(two), 50.115, 10.0), "A2");
}

TEST(PublishedTimetable, CoordinateAndDateArguments) {
  PublishedTimetable t = open(OttWriter::valid());
  EXPECT_EQ(at(t, 90, 0), "-");
  EXPECT_EQ(at(t, -90, 180), "-");
  struct Bad {
    double lat, lon;
    std::string name;
  };
  for (const Bad& b : {Bad{90.5, 0, "latitude"}, Bad{NAN, 0, "latitude"}, Bad{0, -180.01, "longitude"},
                       Bad{0, NAN, "longitude"}}) {
    try {
      t.localityAt({b.lat, b.lon}, {2026, 3, 1});
      ADD_FAILURE() << b.name;
    } catch (const core::ArgumentError& e) {
      EXPECT_EQ(e.name(), b.name);
      EXPECT_EQ(e.message(), b.name == "latitude" ? "must be a number from -90 to 90" : "must be a number from -180 to 180");
    }
    EXPECT_THROW(t.lookup({b.lat, b.lon}, {2026, 3, 1}), core::ArgumentError);
  }
  // The date is tested before the coordinates.
  try {
    t.localityAt({95, 0}, {2025, 2, 29});
    ADD_FAILURE();
  } catch (const core::ArgumentError& e) {
    EXPECT_EQ(e.name(), "date");
  }
}

TEST(PublishedTimetable, HeaderValuesAndLocalities) {
  OttWriter w = OttWriter::valid();
  w.header["revision"] = 0;
  PublishedTimetable t = open(w);
  EXPECT_EQ(t.revision(), "0");
  EXPECT_EQ(t.authority(), "test-authority");
  auto all = t.localities();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].id(), "P1");
  EXPECT_EQ(all[2].id(), "A1");
  const Locality& p2 = all[1];
  EXPECT_EQ(p2.group(), "P1");
  EXPECT_EQ(p2.ref(), (Coordinates{3.3, 101.0}));
  EXPECT_EQ(p2.validFrom(), (DateComponents{2026, 1, 1}));
  EXPECT_EQ(p2.successors(), std::vector<std::string>{"P1"});
  EXPECT_EQ(all[0].name("fr"), "Point One");
  EXPECT_EQ(all[0].name("ms"), "Titik Satu");
  EXPECT_EQ(p2.name("fr"), "P2");
  EXPECT_FALSE(all[0].validFrom());
}

// The madhab's Asr from a published row: the "asr" column, the "asrHanafi" column, or the
// row's Asr shifted by the computed difference.
TEST(PublishedTimetable, AssembledDayTakesTheMadhabsAsr) {
  CalculationParameters shafi(18), hanafi(18);
  hanafi.madhab = Madhab::hanafi;
  OttWriter w = OttWriter::valid();
  w.header["columns"] = Json::array({"fajr", "sunrise", "dhuhr", "asr", "asrHanafi", "maghrib", "isha"});
  w.rows = {"P1 2026-01-01 0530062013001600170019002030"};
  PublishedTimetable withHanafi = open(w);
  const OfficialRow row = rowOf(withHanafi.lookup({}, {2026, 1, 1}, "P1"));
  EXPECT_EQ(assembleOfficialDay(row, shafi, {}).asr, DateTime::utc(2026, 1, 1, 8, 0));
  EXPECT_EQ(assembleOfficialDay(row, hanafi, {}).asr, DateTime::utc(2026, 1, 1, 9, 0));
  DayTimes adjusted = assembleOfficialDay(row, shafi, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(adjusted.fajr, DateTime::utc(2025, 12, 31, 21, 31));
  EXPECT_EQ(adjusted.isha, DateTime::utc(2026, 1, 1, 12, 36));

  OttWriter h = OttWriter::valid();
  h.header["asrShadow"] = 2;
  h.rows = {"P1 2026-01-01 053006201300170019002030"};
  const OfficialRow hanafiRow = rowOf(open(h).lookup({}, {2026, 1, 1}, "P1"));
  EXPECT_EQ(assembleOfficialDay(hanafiRow, hanafi, {}).asr, DateTime::utc(2026, 1, 1, 9, 0));
  auto earlier = DateTime::utc(2026, 1, 1, 9, 0) - assembleOfficialDay(hanafiRow, shafi, {}).asr;
  EXPECT_GT(earlier, core::Duration::minutes(45));
  EXPECT_LT(earlier, core::Duration::minutes(75));
}

}  // namespace
}  // namespace mirvex
