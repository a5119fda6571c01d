#pragma once
// What the prayer-time library's benchmarks of its two faces share, so that both faces are
// measured on the same requests: the 10,000 places, the runs over them and over the polar
// fallbacks, and the resident-set reading.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "mirvex/src/coordinates.h"

namespace mirvex::bench {

// 10,000 places spread evenly over the globe (a Fibonacci lattice: about 13 % lie beyond 60°).
inline std::vector<Coordinates> globe() {
  std::vector<Coordinates> places;
  const double golden = (1 + std::sqrt(5.0)) / 2;
  for (int i = 0; i < 10000; ++i) {
    double z = 1 - (2 * i + 1) / 10000.0;
    double lon = std::fmod(360.0 * i / golden, 360.0) - 180;
    places.push_back({std::asin(z) * 180 / M_PI, lon});
  }
  return places;
}

// The globe at midsummer and midwinter of the north, with each polar resolution.
inline void globeRuns(benchmark::internal::Benchmark* b) {
  b->ArgNames({"month", "resolution"})
      ->Args({6, 0})
      ->Args({12, 0})
      ->Args({6, 1})
      ->Args({12, 1})
      ->Unit(benchmark::kMillisecond);
}

// One day that needs a polar fallback. 90° in June has no computable day within half a year:
// the app's face tries 366 days, then throws; the extensions' gives nothing.
inline void polarFallbackRuns(benchmark::internal::Benchmark* b) {
  b->ArgNames({"lat", "resolution", "month"})
      ->Args({70, 0, 6})
      ->Args({80, 0, 6})
      ->Args({89, 0, 12})
      ->Args({70, 1, 6})
      ->Args({70, 1, 12})
      ->Args({80, 1, 12})
      ->Args({85, 1, 12})
      ->Args({89, 1, 12})
      ->Args({90, 1, 6});
}

// The process's resident set, in bytes.
inline long residentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4096;
}

}  // namespace mirvex::bench
