// The simulated year as `zandrel simulate year` runs it (host/simulation): one place, 365 virtual
// days, every alert, budget, restart, widget and watch check. The goal is under 30 s a year in
// release; the run's own verdict must be clean too (the program's exit code).

#include <benchmark/benchmark.h>

#include "bench/bench_once.h"
#include "bench/program_runs.h"

namespace {

void runYear(benchmark::State& state, const char* place, int days) {
  const std::vector<std::string> args = {"simulate", "year", "--place", place, "--from", "2026-01-01",
                                         "--days", std::to_string(days), "--seed", "1"};
  double cpu = 0;
  for (auto _ : state) {
    double cpuMs = 0;
    if (!bench::runProgram(ZANDREL_HOST_PROGRAM, args, cpuMs)) {
      state.SkipWithError("the simulation failed or was not clean");
      break;
    }
    cpu += cpuMs;
  }
  if (state.iterations() > 0) state.counters["cpu_ms"] = cpu / double(state.iterations());
}

// A year in London (two clock changes); its pair, one month, shows what a day costs.
// Run once (CI, under the sanitizers) a few days show the program still runs clean.
void BM_SimulatedYearLondon(benchmark::State& state) { runYear(state, "London", bench::once() ? 3 : 365); }
BENCHMARK(BM_SimulatedYearLondon)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(bench::repetitions(5))
    ->ReportAggregatesOnly(true);

void BM_SimulatedMonthLondon(benchmark::State& state) { runYear(state, "London", bench::once() ? 2 : 30); }
BENCHMARK(BM_SimulatedMonthLondon)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(bench::repetitions(5))
    ->ReportAggregatesOnly(true);

}  // namespace
