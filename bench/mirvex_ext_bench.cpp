// The prayer-time library through the extensions' face: the same measures as the app's face
// (one day, a year of days, a spread of places with the polar fallbacks, the London table),
// and the heap a widget extension's 24-hour timeline takes, counted by the allocator below.
// Run the timeline first in its process (scripts/bench BM_MirvexExtTimeline) so that the
// tables it builds on first use are counted too.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/mirvex_bench_fixtures.h"
#include "mirvex/src/ext/mirvex.h"
#include "mirvex/tests/ott_writer.h"

// Every allocation of the program goes through here; while counting is on, the bytes in use
// and their peak are followed.
namespace {
std::atomic<bool> counting{false};
std::atomic<int64_t> inUse{0};
std::atomic<int64_t> peak{0};

void noteAllocated(void* p) {
  if (!p || !counting.load(std::memory_order_relaxed)) return;
  int64_t now = inUse.fetch_add(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed) +
                static_cast<int64_t>(malloc_usable_size(p));
  int64_t seen = peak.load(std::memory_order_relaxed);
  while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
}

void noteFreed(void* p) {
  if (p && counting.load(std::memory_order_relaxed)) {
    inUse.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  }
}

void* allocate(size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (!p) throw std::bad_alloc();
  noteAllocated(p);
  return p;
}
}  // namespace

void* operator new(size_t n) { return allocate(n); }
void* operator new[](size_t n) { return allocate(n); }
void operator delete(void* p) noexcept {
  noteFreed(p);
  std::free(p);
}
void operator delete[](void* p) noexcept {
  noteFreed(p);
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  noteFreed(p);
  std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
  noteFreed(p);
  std::free(p);
}
// The nothrow forms too (the standard library's temporary buffers take them): under a sanitizer
// they are not routed through the forms above, and would be freed here from its own heap.
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p) noteAllocated(p);
  return p;
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept {
  noteFreed(p);
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  noteFreed(p);
  std::free(p);
}

namespace {

using namespace mirvex::ext;

CalculationParameters mwl(PolarCircleResolution resolution = PolarCircleResolution::aqrabBalad) {
  CalculationParameters p = params(CalculationMethod::muslimWorldLeague);
  p.polarCircleResolution = resolution;
  return p;
}

// Day n of 2026 and on (n % 366: the 366th is 2027-01-01).
DateComponents dayOf2026(int n) { return dayOf(*instantOf({2026, 1, 1}) + 86400.0 * (n % 366)); }

void BM_MirvexExtOneDay(benchmark::State& state) {
  const CalculationParameters p = mwl();
  int n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(PrayerTimes::init({41.01, 28.98}, dayOf2026(n++), p));
}
BENCHMARK(BM_MirvexExtOneDay);

void BM_MirvexExtDayResultCompute(benchmark::State& state) {
  const CalculationParameters p = mwl();
  int n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(PrayerTimes::DayResult::compute({41.01, 28.98}, dayOf2026(n++), p));
}
BENCHMARK(BM_MirvexExtDayResultCompute);

void BM_MirvexExt366Days(benchmark::State& state) {
  const CalculationParameters p = mwl();
  for (auto _ : state) {
    for (int d = 0; d < 366; ++d) benchmark::DoNotOptimize(PrayerTimes::init({51.5074, -0.1278}, dayOf2026(d), p));
  }
  state.SetItemsProcessed(state.iterations() * 366);
}
BENCHMARK(BM_MirvexExt366Days)->Unit(benchmark::kMicrosecond);

void BM_MirvexExt10000Places(benchmark::State& state) {
  static const std::vector<Coordinates> places = mirvex::bench::globe();
  const CalculationParameters p = mwl(static_cast<PolarCircleResolution>(state.range(1)));
  const DateComponents day{2026, state.range(0), 21};
  int64_t failed = 0;
  for (auto _ : state) {
    for (const Coordinates& at : places) {
      auto t = PrayerTimes::init(at, day, p);
      failed += !t;
      benchmark::DoNotOptimize(t);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(places.size()));
  state.counters["failed"] = static_cast<double>(failed) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MirvexExt10000Places)->Apply(mirvex::bench::globeRuns);

void BM_MirvexExtPolarFallback(benchmark::State& state) {
  const double latitude = static_cast<double>(state.range(0));
  const CalculationParameters p = mwl(static_cast<PolarCircleResolution>(state.range(1)));
  const DateComponents day{2026, state.range(2), 21};
  for (auto _ : state) benchmark::DoNotOptimize(PrayerTimes::init({latitude, 18.9}, day, p));
}
BENCHMARK(BM_MirvexExtPolarFallback)->Apply(mirvex::bench::polarFallbackRuns);

void BM_MirvexExtQibla(benchmark::State& state) {
  double lat = 51.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Qibla({lat, -0.13}).direction);
    lat = lat > 60 ? -60 : lat + 0.37;
  }
}
BENCHMARK(BM_MirvexExtQibla);

// The first London lookup of the extensions' face loads the bundle's table.
void BM_MirvexExtLondonFirstUse(benchmark::State& state) {
  for (auto _ : state) {
    long before = mirvex::bench::residentBytes();
    benchmark::DoNotOptimize(LondonTimesLookup::get({2026, 6, 21}));
    state.counters["rss_bytes"] = static_cast<double>(mirvex::bench::residentBytes() - before);
  }
}
BENCHMARK(BM_MirvexExtLondonFirstUse)->Iterations(1)->Unit(benchmark::kMillisecond);

// Loading the bundle's table again, as clearCache does; "heap_bytes" is what one table keeps.
void BM_MirvexExtLondonLoad(benchmark::State& state) {
  LondonTimesLookup::get({2026, 1, 1});
  size_t kept = 0;
  for (auto _ : state) {
    size_t before = mallinfo2().uordblks;
    LondonTimesLookup::clearCache();
    kept = mallinfo2().uordblks - before;
  }
  state.counters["heap_bytes"] = static_cast<double>(kept);
}
BENCHMARK(BM_MirvexExtLondonLoad)->Unit(benchmark::kMillisecond);

void BM_MirvexExtLondonLookup(benchmark::State& state) {
  const CalculationParameters p = params(CalculationMethod::unifiedLondonTimes);
  int n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(PrayerTimes::init({51.5, -0.13}, dayOf2026(n++), p));
}
BENCHMARK(BM_MirvexExtLondonLookup);

// A year of one published timetable: 100 point localities, a line per locality and month.
const std::string& publishedYear() {
  static const std::string bytes = [] {
    using mirvex::testing::OttWriter;
    OttWriter w = OttWriter::valid();
    w.header["localities"] = core::Json::array();
    w.rows.clear();
    for (int i = 0; i < 100; ++i) {
      std::string id = "L";
      id += std::to_string(i);
      w.header["localities"].push_back({{"id", id}, {"group", "G"}, {"names", {{"en", id}}},
                                        {"ref", {39000000 + 100000 * (i / 10), 28000000 + 100000 * (i % 10)}},
                                        {"zone", 0}, {"point", {{"radiusM", 8000}}}});
      int start = 0;
      for (int month = 1; month <= 12; ++month) {
        int length = month == 2 ? 28 : (month == 4 || month == 6 || month == 9 || month == 11) ? 30 : 31;
        char date[16];
        std::snprintf(date, sizeof date, "2026-%02d-01", month);
        w.row(id, date, mirvex::testing::sampleDays(length, start));
        start += length;
      }
    }
    return w.bytes();
  }();
  return bytes;
}

// A widget extension's day: an entry a minute for 24 hours, each computing the day before,
// the day and the day after (the extension schedule's nine times) and the night times of the
// day, from the calculation (source 0), the Malaysian zones (1), a published timetable (2) or
// the London table (3).
// "heap_peak_bytes" is the most the library held at once above what was held before, first
// uses included; "heap_kept_bytes" what it still holds afterwards (the tables kept for the
// process).
void BM_MirvexExtTimeline24h(benchmark::State& state) {
  const int source = static_cast<int>(state.range(0));
  // The benchmark runs this function more than once; the first run holds the first uses.
  static int64_t mostHeld[4] = {0, 0, 0, 0}, kept[4] = {0, 0, 0, 0};
  const Coordinates at = source == 1 ? Coordinates{3.07, 101.52} : Coordinates{39.45, 28.45};
  if (source == 2) publishedYear();  // the file's bytes are the benchmark's, not the library's
  const int64_t base = inUse.load();
  peak.store(base);
  counting.store(true);
  std::optional<PublishedTimetable> timetable;
  if (source == 2) timetable.emplace(publishedYear());
  const CalculationParameters p = params(source == 1   ? CalculationMethod::malaysiaOfficial
                                         : source == 3 ? CalculationMethod::unifiedLondonTimes
                                                       : CalculationMethod::muslimWorldLeague);
  auto dayAt = [&](const DateComponents& day) -> std::optional<PrayerTimes> {
    if (timetable) {
      OfficialLookup found = timetable->lookup(at, day);
      if (const OfficialRow* row = found.row()) return PrayerTimes::init(*row, p);
    }
    return PrayerTimes::init(at, day, p);
  };
  const Instant start = *instantOf({2026, 3, 20});
  int64_t entries = 0;
  for (auto _ : state) {
    for (int minute = 0; minute < 24 * 60; ++minute) {
      const Instant now = start + minute * 60.0;
      const Instant midnight = std::floor(now / 86400) * 86400;
      auto today = dayAt(dayOf(midnight));
      auto yesterday = dayAt(dayOf(midnight - 86400));
      auto tomorrow = dayAt(dayOf(midnight + 86400));
      if (today) {
        benchmark::DoNotOptimize(SunnahTimes::init(*today));
        benchmark::DoNotOptimize(today->currentPrayer(now));
      }
      benchmark::DoNotOptimize(yesterday);
      benchmark::DoNotOptimize(tomorrow);
      ++entries;
    }
  }
  timetable.reset();
  counting.store(false);
  state.SetItemsProcessed(entries);
  mostHeld[source] = std::max(mostHeld[source], peak.load() - base);
  kept[source] += inUse.load() - base;
  state.counters["heap_peak_bytes"] = static_cast<double>(mostHeld[source]);
  state.counters["heap_kept_bytes"] = static_cast<double>(kept[source]);
}
BENCHMARK(BM_MirvexExtTimeline24h)->ArgName("source")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
