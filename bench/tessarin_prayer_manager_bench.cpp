#include <benchmark/benchmark.h>

#include "core/time_zone.h"
#include "platform/shared_preferences.h"
#include "runtime/loop.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/official_times/local_day.h"

namespace {

// The manager answering a year of days in a row, as a notification pass or a calendar does: the
// gate is computed once (its inputs stay equal), each day runs the road afresh.
void run(benchmark::State& state, double lat, double lon, int64_t method, const char* zone) {
  runtime::Loop loop;
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  core::TimeZone::setDevice(core::TimeZone::get(zone));
  runtime::ValueNotifier<int64_t> revision(0);
  tessarin::PrayerTimeManagerSettings s;
  s.latitude = lat;
  s.longitude = lon;
  s.paramInt = method;
  tessarin::PrayerTimeManagerDependencies d;
  d.featureFlagRevision = &revision;
  d.isFeatureEnabled = [](tessarin::FeatureFlag) { return false; };
  d.officialTimesPolicyJson = [] { return std::optional<std::string>(); };
  d.now = [] { return core::DateTime::utc(2026, 1, 1, 12); };
  {
    tessarin::PrayerTimeManager m(s, d);
    loop.runUntilIdle();
    for (auto _ : state) {
      for (int i = 0; i < 365; ++i) {
        benchmark::DoNotOptimize(m.prayerTimesOn(tessarin::plusDays({2026, 1, 1}, i)));
      }
    }
    m.dispose();
  }
  loop.runUntilIdle();
  platform::SharedPrefs::reset();
  state.counters["days_per_s"] = benchmark::Counter(365.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PrayerTimeManager365DaysMakkah(benchmark::State& state) { run(state, 21.4225, 39.8262, 3, "Asia/Riyadh"); }
BENCHMARK(BM_PrayerTimeManager365DaysMakkah)->Unit(benchmark::kMillisecond);

void BM_PrayerTimeManager365DaysLondon(benchmark::State& state) { run(state, 51.5072, -0.1276, 0, "Europe/London"); }
BENCHMARK(BM_PrayerTimeManager365DaysLondon)->Unit(benchmark::kMillisecond);

// Method 23 in Berlin: the Turkish summer rule's windows on top.
void BM_PrayerTimeManager365DaysDiyanetBerlin(benchmark::State& state) { run(state, 52.52, 13.405, 23, "Europe/Berlin"); }
BENCHMARK(BM_PrayerTimeManager365DaysDiyanetBerlin)->Unit(benchmark::kMillisecond);

}  // namespace
