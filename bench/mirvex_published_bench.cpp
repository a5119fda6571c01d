// "OTT 1" timetables: opening a one-year, 300-locality file (header and index only), a lookup
// after that, and the full validation of every row.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <variant>

#include "mirvex/src/data/delta_cells.h"
#include "mirvex/src/published/published_timetable.h"
#include "mirvex/tests/ott_writer.h"

namespace {

using namespace mirvex;
using testing::OttWriter;

constexpr int kPoints = 250;  // on a 10 × 25 grid
constexpr int kAreas = 50;    // 64-vertex discs on a row north of the points

// Coordinates and radius are in millionths of a degree, and the radius counts the same in latitude
// and longitude. The ring is left open: with 64 vertices the last stands at 63/64 of the turn, and
// the first is not repeated.
std::string circleRing(int64_t lat, int64_t lon, int64_t radius, int vertices) {
  std::vector<std::pair<int64_t, int64_t>> ring;
  for (int i = 0; i < vertices; ++i) {
    double a = 2 * 3.14159265358979 * i / vertices;
    ring.emplace_back(lat + std::llround(radius * std::sin(a)), lon + std::llround(radius * std::cos(a)));
  }
  return testing::encodeRing(ring);
}

// Point i at (1 + 0.5·(i / 25), 100 + 0.5·(i % 25)); area j at (7, 100 + 0.5·j). Each
// locality has one line per month of 2026 with eight columns.
const std::string& yearFile() {
  // Built on the first call and then shared, so callers fetch it before their timed loop or while
  // timing is paused.
  static const std::string bytes = [] {
    OttWriter w = OttWriter::valid();
    w.header["columns"] =
        core::Json::array({"imsak", "fajr", "sunrise", "dhuha", "dhuhr", "asr", "maghrib", "isha"});
    w.header["localities"] = core::Json::array();
    w.rows.clear();
    auto add = [&](const std::string& id, int64_t lat, int64_t lon, core::Json geometry, const char* key) {
      core::Json l = {{"id", id}, {"group", "G"}, {"names", {{"en", id}}}, {"ref", {lat, lon}}, {"zone", 0}};
      l[key] = std::move(geometry);
      w.header["localities"].push_back(std::move(l));
    };
    auto named = [](char prefix, int i) {
      std::string id(1, prefix);
      return id.append(std::to_string(i));
    };
    for (int i = 0; i < kPoints; ++i) {
      // Integer division picks the row and the remainder the column: P137 is row 5, column 12, at
      // (3.5, 106.0), the place the point lookups ask for.
      add(named('P', i), 1000000 + 500000 * (i / 25), 100000000 + 500000 * (i % 25),
          {{"radiusM", 20000}}, "point");
    }
    for (int j = 0; j < kAreas; ++j) {
      // A radius of 0.24 degrees against a step of 0.5 leaves 0.02 degrees between neighbouring
      // discs, and their southern edge at 6.76 stays clear of the last row of points at 5.5.
      int64_t lat = 7000000, lon = 100000000 + 500000 * j;
      add(named('A', j), lat, lon,
          {{"polygons", {circleRing(lat, lon, 240000, 64)}}, {"toleranceM", 100}}, "area");
    }
    std::vector<std::string> ids;
    for (const auto& l : w.header["localities"]) ids.push_back(l["id"]);
    for (const auto& id : ids) {
      for (int month = 1; month <= 12; ++month) {
        int length = month == 2 ? 28 : (month == 4 || month == 6 || month == 9 || month == 11) ? 30 : 31;
        std::vector<std::vector<int>> days;
        for (int d = 0; d < length; ++d) {
          // The drift runs from 0 to 4 and changes every fourth day, so values both repeat and
          // move within a line. Morning columns add it and those after 780 subtract it, which
          // keeps each row rising: at 4 it is 324, 334, 424, 454, 780, 956, 1136, 1226.
          int drift = ((month * 31 + d) % 20) / 4;
          days.push_back({320 + drift, 330 + drift, 420 + drift, 450 + drift, 780, 960 - drift, 1140 - drift,
                          1230 - drift});
        }
        char date[16];
        std::snprintf(date, sizeof date, "2026-%02d-01", month);
        w.row(id, date, days);
      }
    }
    return w.bytes();
  }();
  return bytes;
}

void BM_PublishedOpen(benchmark::State& state) {
  const std::string& bytes = yearFile();
  for (auto _ : state) {
    PublishedTimetable t = PublishedTimetable::decode(bytes);
    benchmark::DoNotOptimize(t);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_PublishedOpen)->Unit(benchmark::kMillisecond);

// A lookup once the file is open and the line has been decoded by an earlier lookup.
void lookups(benchmark::State& state, Coordinates at, std::optional<std::string_view> id) {
  PublishedTimetable t = PublishedTimetable::decode(yearFile());
  DateComponents day{2026, 6, 15};
  // This is the earlier lookup: it leaves June's line decoded, and it checks that a row comes
  // back, since a miss would otherwise be timed as if it were a hit.
  if (!std::holds_alternative<OfficialRow>(t.lookup(at, day, id))) state.SkipWithError("no row");
  for (auto _ : state) benchmark::DoNotOptimize(t.lookup(at, day, id));
}
void BM_PublishedLookupPoint(benchmark::State& state) { lookups(state, {3.5, 106.0}, std::nullopt); }
// Longitude 124.5 is 100 + 0.5 · 49, the centre of A49, the last locality written; the lookup by
// id below names the same one.
void BM_PublishedLookupLastArea(benchmark::State& state) { lookups(state, {7.0, 124.5}, std::nullopt); }
void BM_PublishedLookupById(benchmark::State& state) { lookups(state, {}, "A49"); }
BENCHMARK(BM_PublishedLookupPoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PublishedLookupLastArea)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PublishedLookupById)->Unit(benchmark::kMicrosecond);

// The first lookup of a day decodes its month's line.
void BM_PublishedFirstLookup(benchmark::State& state) {
  for (auto _ : state) {
    // A line stays decoded once it has been looked up, so each iteration opens a new timetable,
    // untimed.
    state.PauseTiming();
    PublishedTimetable t = PublishedTimetable::decode(yearFile());
    state.ResumeTiming();
    benchmark::DoNotOptimize(t.lookup({3.5, 106.0}, {2026, 6, 15}));
  }
}
BENCHMARK(BM_PublishedFirstLookup)->Unit(benchmark::kMicrosecond);

// Each pass covers 300 localities of 12 lines, 109,500 days in all, on a newly opened timetable.
void BM_PublishedValidateAllRows(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    PublishedTimetable t = PublishedTimetable::decode(yearFile());
    state.ResumeTiming();
    t.validateAllRows();
  }
}
BENCHMARK(BM_PublishedValidateAllRows)->Unit(benchmark::kMillisecond);

void BM_DecodeCellsYear(benchmark::State& state) {
  std::vector<std::vector<int>> days;
  for (int d = 0; d < 365; ++d) {
    int drift = (d % 20) / 4;
    days.push_back({320 + drift, 330 + drift, 420 + drift, 450 + drift, 780, 960 - drift, 1140 - drift, 1230 - drift});
  }
  std::string text = testing::encodeCells(days);
  // The 8 is the number of values in each day above and has to change with it.
  for (auto _ : state) benchmark::DoNotOptimize(decodeCells(text, 8));
}
BENCHMARK(BM_DecodeCellsYear)->Unit(benchmark::kMicrosecond);

}  // namespace
