#include <benchmark/benchmark.h>

#include "tessarin/backend/prayer/calculation_presets.h"
#include "tessarin/backend/prayer/diyanet_summer_rule.h"
#include "tessarin/backend/prayer/mirvex_engine_options.h"

namespace {

using tessarin::DiyanetSummerRule;

mirvex::CalculationParameters diyanet() {
  auto p = tessarin::getCalculationParameters(23);
  return tessarin::MirvexEngineOptions::withZandrelEngineOptions(p);
}

// A day of a year whose windows are cached: two base days and the arithmetic.
void BM_DiyanetSummerRule_CachedDay(benchmark::State& state) {
  const auto p = diyanet();
  const mirvex::Coordinates frankfurt{50.11, 8.68};
  DiyanetSummerRule::clearCache();
  int day = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DiyanetSummerRule::adjusted(p, frankfurt, {2026, 6, day}, 23));
    day = day % 30 + 1;
  }
}
BENCHMARK(BM_DiyanetSummerRule_CachedDay);

// The first day of a year: both windows are built.
void BM_DiyanetSummerRule_NewYear(benchmark::State& state) {
  const auto p = diyanet();
  const mirvex::Coordinates frankfurt{50.11, 8.68};
  for (auto _ : state) {
    DiyanetSummerRule::clearCache();
    benchmark::DoNotOptimize(DiyanetSummerRule::adjusted(p, frankfurt, {2026, 6, 1}, 23));
  }
}
BENCHMARK(BM_DiyanetSummerRule_NewYear)->Unit(benchmark::kMillisecond);

}  // namespace
