// The tracker database on a real file: ten years of daily statuses (18,250 rows) upserted in one
// transaction, one month read back, one year's completed days counted. "Time" is wall time;
// "CPU" is the main loop's own thread, which only hands statements over and composes results
// (SQLite runs on the connection's worker).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_once.h"
#include "bench/tracker_store_bench.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/repositories/sqlite_tracker_repository.h"
#include "tessarin/utils/day_key_helper.h"

namespace {

using namespace tessarin;

constexpr int kYears = 10;
constexpr int kDays = 365 * kYears;  // 3,650 days, 18,250 prayer slots

using Bench = bench::TrackerStoreBench;

core::DateTime firstDay() { return core::DateTime::local(2021, 1, 1); }

runtime::Future<void> upsertTenYears(TrackerDatabase& db, int64_t round) {
  auto days = calendarDaysInRange(firstDay(), addCalendarDays(firstDay(), kDays - 1));
  return db.transaction([days = std::move(days), round](TrackerTransaction& tx) {
    // Handed to the worker back to back; the transaction waits for the last of them.
    std::vector<runtime::Future<void>> writes;
    writes.reserve(days.size() * 5);
    for (const auto& day : days) {
      int64_t key = DayKeyHelper::fromDate(day);
      for (int64_t prayer = 0; prayer < 5; ++prayer) {
        writes.push_back(tx.upsertPrayerHabit(key, prayer, (key * 5 + prayer + round) % 11 == 0 ? 2 : 1, 0));
      }
    }
    return runtime::waitAll(std::move(writes));
  });
}

void BM_TrackerUpsertTenYearsInOneTransaction(benchmark::State& state) {
  Bench bench;
  auto db = TrackerDatabase::instance();
  bench.await(db->getPrayerHabitsCount());  // the file opened and created outside the timing
  int64_t round = 0;
  for (auto _ : state) bench.await(upsertTenYears(*db, ++round));
  state.counters["rows"] = double(bench.await(db->getPrayerHabitsCount()));
  state.SetItemsProcessed(state.iterations() * kDays * 5);
}
BENCHMARK(BM_TrackerUpsertTenYearsInOneTransaction)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(2.0));

void BM_TrackerReadOneMonth(benchmark::State& state) {
  Bench bench;
  auto db = TrackerDatabase::instance();
  bench.await(upsertTenYears(*db, 0));
  SqliteTrackerRepository store;
  auto start = core::DateTime::local(2025, 3, 1);
  auto end = core::DateTime::local(2025, 3, 31);
  for (auto _ : state) {
    auto month = bench.await(store.getPrayerStatusesForDateRange(start, end));
    benchmark::DoNotOptimize(month);
  }
}
BENCHMARK(BM_TrackerReadOneMonth)->Unit(benchmark::kMicrosecond);

void BM_TrackerCompletedDaysOfOneYear(benchmark::State& state) {
  Bench bench;
  auto db = TrackerDatabase::instance();
  bench.await(upsertTenYears(*db, 0));
  SqliteTrackerRepository store;
  std::vector<PrayerName> all(std::begin(kAllPrayerNames), std::end(kAllPrayerNames));
  auto start = core::DateTime::local(2025, 1, 1);
  auto end = core::DateTime::local(2025, 12, 31);
  size_t complete = 0;
  for (auto _ : state) {
    complete = bench.await(store.getCompletedDaysForRange(start, end, {}, all)).size();
  }
  state.counters["completeDays"] = double(complete);
}
BENCHMARK(BM_TrackerCompletedDaysOfOneYear)->Unit(benchmark::kMillisecond);

}  // namespace
