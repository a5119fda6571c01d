/*
 * Times nearest-place searches over two fixed sets of query points, one spread over the globe and
 * one close to known places. Each benchmark builds its set before the timed loop, and run() cycles
 * through it and reports the gazetteer's size as counters.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/gazetteer.h"

namespace {

struct Point {
  double lat, lon;
};

// Uniform over the globe's area: mostly sea and empty land, where the search reaches farthest.
std::vector<Point> globe() {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(-1, 1), lon(-180, 180);
  std::vector<Point> out;
  // asin turns a uniform sine into a latitude, so equal areas get equal shares: 0.5 gives 30
  // degrees, and about a quarter of the points lie north of it.
  for (int i = 0; i < 4096; ++i) out.push_back({std::asin(u(rng)) * 180 / M_PI, lon(rng)});
  return out;
}

// Within a few kilometres of the places themselves, where people ask.
std::vector<Point> towns() {
  std::mt19937_64 rng(11);
  std::uniform_int_distribution<size_t> pick(0, platform::Gazetteer::placeCount() - 1);
  std::uniform_real_distribution<double> d(-0.03, 0.03);
  std::vector<Point> out;
  for (int i = 0; i < 4096; ++i) {
    platform::GazetteerPlace p = platform::Gazetteer::placeAt(pick(rng));
    out.push_back({std::clamp(p.latitude + d(rng), -90.0, 90.0), std::clamp(p.longitude + d(rng), -180.0, 180.0)});
  }
  return out;
}

void run(benchmark::State& state, const std::vector<Point>& points) {
  size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index correctly only because both sets hold 4096 points, a power of two.
    const Point& p = points[i++ & 4095];
    benchmark::DoNotOptimize(platform::Gazetteer::nearest(p.lat, p.lon));
  }
  state.counters["places"] = double(platform::Gazetteer::placeCount());
  state.counters["embedded_bytes"] = double(platform::Gazetteer::embeddedBytes());
}

void BM_GazetteerNearestGlobe(benchmark::State& state) { run(state, globe()); }
BENCHMARK(BM_GazetteerNearestGlobe);

void BM_GazetteerNearestTowns(benchmark::State& state) { run(state, towns()); }
BENCHMARK(BM_GazetteerNearestTowns);

}  // namespace
