/*
 * Times two uses of local time in Europe/London, reading a date-time's fields and building one
 * from them, with the input changed on each pass; the small step that changes it is timed too.
 */
#include <benchmark/benchmark.h>

#include "core/date_time.h"
#include "core/time_zone.h"

namespace {

// Reading local fields goes through the zone database on every call.
void BM_LocalFields(benchmark::State& state) {
  core::TimeZone::setDevice(core::TimeZone::get("Europe/London"));
  auto t = core::DateTime::utc(2026, 6, 1, 12).toLocal();
  for (auto _ : state) {
    benchmark::DoNotOptimize(t.fields());
    t = t.add(core::Duration::minutes(7));
  }
}
BENCHMARK(BM_LocalFields);

void BM_LocalConstruct(benchmark::State& state) {
  core::TimeZone::setDevice(core::TimeZone::get("Europe/London"));
  int day = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(core::DateTime::local(2026, 3, day, 5, 30));
    // Runs from 1 to 300 and starts over: 300 % 300 + 1 is 1.
    day = day % 300 + 1;
  }
}
BENCHMARK(BM_LocalConstruct);

}  // namespace
