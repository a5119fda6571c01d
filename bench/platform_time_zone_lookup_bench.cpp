/*
 * Times zone-name lookups by coordinate over two fixed sets of points, one across the globe and
 * one around chosen centres. Both are built before timing starts, and runLookups() walks them in a
 * cycle.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/time_zone_lookup.h"

namespace {

struct ZonePoint {
  double lat, lon;
};

// Uniform over the globe's area: mostly sea, the cheapest case.
std::vector<ZonePoint> globePoints() {
  // The fixed seed repeats the same points on each run, so figures from two runs can be compared.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(-1, 1), lon(-180, 180);
  std::vector<ZonePoint> out;
  for (int i = 0; i < 4096; ++i) out.push_back({std::asin(u(rng)) * 180 / M_PI, lon(rng)});
  return out;
}

// Within a few kilometres of borders and coasts, where the leaves hold the most edges.
std::vector<ZonePoint> borders() {
  const ZonePoint centres[] = {{65.84, 24.14}, {38.88, -7.05}, {52.08, 23.66}, {35.87, -5.34}, {31.60, 74.58},
                           {43.87, 25.97}, {57.776, 26.035}, {46.2, 6.1},  {49.0, 8.2},   {25.2, 55.3},
                           {32.5, -117.0}, {45.0, -74.0},   {1.35, 103.8}, {-22.9, -43.2}, {41.0, 29.0}};
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> d(-0.05, 0.05);
  std::vector<ZonePoint> out;
  for (int i = 0; i < 4096; ++i) {
    // Points take the centres in turn, so each of the 15 gets 273 and the first gets one more.
    const ZonePoint& c = centres[i % std::size(centres)];
    out.push_back({c.lat + d(rng), c.lon + d(rng)});
  }
  return out;
}

void runLookups(benchmark::State& state, const std::vector<ZonePoint>& points) {
  size_t i = 0;
  for (auto _ : state) {
    // The mask is a modulo by 4096 and needs a set of at least that many points; a shorter one
    // would be read past its end.
    const ZonePoint& p = points[i++ & 4095];
    benchmark::DoNotOptimize(platform::TimeZoneLookup::zoneNameAt(p.lat, p.lon));
  }
  state.counters["index_bytes"] = double(platform::TimeZoneLookup::indexBytes());
}

void BM_TimeZoneLookupGlobe(benchmark::State& state) { runLookups(state, globePoints()); }
BENCHMARK(BM_TimeZoneLookupGlobe);

void BM_TimeZoneLookupNearBorders(benchmark::State& state) { runLookups(state, borders()); }
BENCHMARK(BM_TimeZoneLookupNearBorders);

}  // namespace
