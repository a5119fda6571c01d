// The Malaysian zones and official times: resolving points against the zone map, the one-time
// parse of the map, and decoding one zone-year line of the timetables.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "mirvex/src/malaysia/malaysia_official_source.h"
#include "mirvex/src/malaysia/malaysia_times.h"
#include "mirvex/src/malaysia/malaysia_zone_map.h"
#include "mirvex/src/malaysia/malaysia_zones.h"

namespace {

using namespace mirvex;

// Uniform in Malaysia's bounding box (most of it is sea, so most points take the 500 m search).
std::vector<Coordinates> randomPoints(size_t n) {
  std::mt19937 random(20260101);
  std::uniform_real_distribution<double> lat(0.85, 7.40), lon(99.60, 119.30);
  std::vector<Coordinates> points(n);
  for (Coordinates& p : points) p = {lat(random), lon(random)};
  return points;
}

// 10,000 random points per iteration; items are points.
void BM_MirvexMalaysiaResolve10k(benchmark::State& state) {
  const std::vector<Coordinates> points = randomPoints(10000);
  MalaysiaZones::zone("JHR01");  // the map is parsed once, before timing
  size_t found = 0;
  for (auto _ : state) {
    for (const Coordinates& p : points) found += MalaysiaZones::resolve(p, {2026, 6, 1}).has_value();
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
  state.counters["inZone"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MirvexMalaysiaResolve10k)->Unit(benchmark::kMillisecond);

// The same, only points that lie in a zone (the containment test decides them).
void BM_MirvexMalaysiaResolveInZones(benchmark::State& state) {
  std::vector<Coordinates> points;
  for (const Coordinates& p : randomPoints(40000)) {
    if (MalaysiaZones::resolve(p, {2026, 6, 1})) points.push_back(p);
  }
  for (auto _ : state) {
    for (const Coordinates& p : points) benchmark::DoNotOptimize(MalaysiaZones::resolve(p, {2026, 6, 1}));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_MirvexMalaysiaResolveInZones)->Unit(benchmark::kMillisecond);

// Parsing the embedded zone map, which happens once per process.
void BM_MirvexMalaysiaParseZoneMap(benchmark::State& state) {
  const std::string_view text = MalaysiaZoneMap::embeddedText();
  for (auto _ : state) benchmark::DoNotOptimize(MalaysiaZoneMap::parse(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_MirvexMalaysiaParseZoneMap)->Unit(benchmark::kMillisecond);

// A zone-year line of 365 days shaped like a real one: times that drift by a minute or two a
// day, now and then a jump written in full.
std::string zoneYearLine() {
  std::string line = "JHR01 2026 ";
  const int base[8] = {343, 353, 426, 453, 788, 991, 1146, 1221};
  int previous[8] = {};
  for (int d = 0; d < 365; ++d) {
    for (int c = 0; c < 8; ++c) {
      int v = base[c] + static_cast<int>(std::lround(12 * std::sin((d + 20 * c) * 2 * 3.14159265 / 365)));
      if (d > 0 && d % 97 == 0 && c == 0) v += 10;  // a jump
      int delta = v - previous[c];
      if (d > 0 && delta >= -3 && delta <= 3) {
        line.push_back(static_cast<char>('d' + delta));
      } else {
        char hhmm[16];
        std::snprintf(hhmm, sizeof hhmm, "%s%02d%02d", d > 0 ? "~" : "", v / 60, v % 60);
        line += hhmm;
      }
      previous[c] = v;
    }
  }
  return line + "\n";
}

void BM_MirvexMalaysiaDecodeZoneYear(benchmark::State& state) {
  const std::string line = zoneYearLine();
  for (auto _ : state) benchmark::DoNotOptimize(decodeMalaysiaTimes(line));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
  state.counters["chars"] = static_cast<double>(line.size());
}
BENCHMARK(BM_MirvexMalaysiaDecodeZoneYear)->Unit(benchmark::kMicrosecond);

// One day's row once its line is decoded: resolving the zone dominates.
void BM_MirvexMalaysiaLookupDay(benchmark::State& state) {
  const std::string line = zoneYearLine();
  MalaysiaTimesIndex index(line);
  MalaysiaOfficialSource source(index);
  int d = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(source.lookup({2.44969, 104.52109}, {2026, 1, 1 + d++ % 365}, std::nullopt));
  }
}
BENCHMARK(BM_MirvexMalaysiaLookupDay);

}  // namespace
