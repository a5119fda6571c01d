// The prayer-time library: one day, a year of days, a spread of places with the polar
// fallbacks, and the one-time decoding of the London table.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <vector>

#include "bench/mirvex_bench_fixtures.h"
#include "core/time_zone.h"
#include "mirvex/src/data/london_table.h"
#include "mirvex/src/prayer_times.h"
#include "mirvex/src/qibla.h"

namespace {

using namespace mirvex;

CalculationParameters mwl(PolarCircleResolution resolution = PolarCircleResolution::aqrabBalad) {
  CalculationParameters p = getParameters(CalculationMethod::muslim_world_league);
  p.polarCircleResolution = resolution;
  return p;
}

DateComponents dayOf2026(int n) {
  return DateComponents::from(CalendarUtil::resolveTime(2026, 1, 1 + n % 365));
}

// Istanbul, a mid-latitude place; the day moves so nothing is folded away.
void BM_MirvexOneDay(benchmark::State& state) {
  core::TimeZone::setDevice(core::TimeZone::get("Europe/Istanbul"));
  const CalculationParameters p = mwl();
  int n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(PrayerTimes({41.01, 28.98}, dayOf2026(n++), p));
}
BENCHMARK(BM_MirvexOneDay);

void BM_MirvexDayTimesCompute(benchmark::State& state) {
  const CalculationParameters p = mwl();
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        DayTimes::compute({41.01, 28.98}, CalendarUtil::resolveTime(2026, 1, 1 + n++ % 365), p));
  }
}
BENCHMARK(BM_MirvexDayTimesCompute);

// 366 consecutive days for one place; items are days.
void BM_Mirvex366Days(benchmark::State& state) {
  const CalculationParameters p = mwl();
  for (auto _ : state) {
    for (int d = 0; d < 366; ++d) {
      benchmark::DoNotOptimize(PrayerTimes::utc({51.5074, -0.1278}, {2026, 1, 1 + d}, p));
    }
  }
  state.SetItemsProcessed(state.iterations() * 366);
}
BENCHMARK(BM_Mirvex366Days)->Unit(benchmark::kMicrosecond);

// Items are places.
void BM_Mirvex10000Places(benchmark::State& state) {
  static const std::vector<Coordinates> places = bench::globe();
  const CalculationParameters p = mwl(static_cast<PolarCircleResolution>(state.range(1)));
  const DateComponents day{2026, static_cast<int>(state.range(0)), 21};
  int64_t failed = 0;
  for (auto _ : state) {
    for (const Coordinates& at : places) {
      try {
        benchmark::DoNotOptimize(PrayerTimes::utc(at, day, p));
      } catch (const std::exception&) {
        ++failed;  // the few places with no computable day within half a year (aqrabYaum)
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(places.size()));
  state.counters["failed"] = static_cast<double>(failed) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Mirvex10000Places)->Apply(bench::globeRuns);

// One day that needs the fallback, against the plain day above.
void BM_MirvexPolarFallback(benchmark::State& state) {
  const double latitude = static_cast<double>(state.range(0));
  const CalculationParameters p = mwl(static_cast<PolarCircleResolution>(state.range(1)));
  const DateComponents day{2026, static_cast<int>(state.range(2)), 21};
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(PrayerTimes::utc({latitude, 18.9}, day, p));
    } catch (const std::exception&) {
    }
  }
}
BENCHMARK(BM_MirvexPolarFallback)->Apply(bench::polarFallbackRuns);

void BM_MirvexQibla(benchmark::State& state) {
  double lat = 51.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(QiblaUtil::calculateQiblaDirection({lat, -0.13}));
    lat = lat > 60 ? -60 : lat + 0.37;
  }
}
BENCHMARK(BM_MirvexQibla);

// The first London lookup of the process decodes the embedded table; "rss_bytes" is what that
// adds to the resident set.
void BM_MirvexLondonFirstUse(benchmark::State& state) {
  for (auto _ : state) {
    long before = bench::residentBytes();
    benchmark::DoNotOptimize(LondonTimesLookup::getTimesForDate({2026, 6, 21}));
    state.counters["rss_bytes"] = static_cast<double>(bench::residentBytes() - before);
  }
}
BENCHMARK(BM_MirvexLondonFirstUse)->Iterations(1)->Unit(benchmark::kMillisecond);

// Decoding the embedded table, as the first London lookup does; "heap" is what one decoded
// table keeps allocated.
void BM_MirvexLondonDecode(benchmark::State& state) {
  size_t kept = 0;
  for (auto _ : state) {
    size_t before = mallinfo2().uordblks;
    LondonTable table = LondonTable::decode(LondonTable::embeddedText());
    kept = mallinfo2().uordblks - before;
    benchmark::DoNotOptimize(table.size());
  }
  state.counters["heap_bytes"] = static_cast<double>(kept);
  state.counters["text_bytes"] = static_cast<double>(LondonTable::embeddedText().size());
}
BENCHMARK(BM_MirvexLondonDecode)->Unit(benchmark::kMillisecond);

void BM_MirvexLondonLookup(benchmark::State& state) {
  const CalculationParameters p = getParameters(CalculationMethod::unified_london_times);
  int n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(PrayerTimes::utc({51.5, -0.13}, dayOf2026(n++), p));
}
BENCHMARK(BM_MirvexLondonLookup);

}  // namespace
