// A new user's onboarding walked to the tabs as `zandrel onboarding walk` walks it: the whole
// program, from its start on an empty data directory to its exit, on the phone's virtual clock.
// The goal is a walk of 40 pages under 5 s of wall time in release; "s_per_40_pages" scales each
// walk to that length ("pages" from an untimed run first, "cpu_ms" the program's own time).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_once.h"
#include "bench/program_runs.h"

namespace {

// The pages of the walk: the lines of its report that start with a page's number.
int pagesOf(const std::vector<std::string>& args) {
  std::string cmd = std::string("'") + ZANDREL_HOST_PROGRAM + "'";
  for (const auto& a : args) cmd += " '" + a + "'";
  FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
  if (!p) return 0;
  int pages = 0;
  char line[4096];
  while (std::fgets(line, sizeof line, p)) {
    int n = 0;
    if (std::sscanf(line, "%d  /", &n) == 1) pages = n;
  }
  return pclose(p) == 0 ? pages : 0;
}

void walkFlow(benchmark::State& state, const char* flow, const char* path) {
  const std::vector<std::string> args = {"onboarding", "walk", flow, "--path", path};
  // Under ZANDREL_BENCH_ONCE nothing is timed: the one iteration's walk counts the pages, one
  // walk instead of two.
  int pages = bench::once() ? -1 : pagesOf(args);
  if (pages == 0) {
    state.SkipWithError("the walk did not reach the tabs");
    return;
  }
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    double cpuMs = 0;
    const auto start = std::chrono::steady_clock::now();
    if (bench::once()) {
      if ((pages = pagesOf(args)) == 0) {
        state.SkipWithError("the walk did not reach the tabs");
        break;
      }
    } else if (!bench::runProgram(ZANDREL_HOST_PROGRAM, args, cpuMs)) {
      state.SkipWithError("the walk failed");
      break;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += cpuMs;
  }
  if (state.iterations() == 0) return;
  state.counters["pages"] = pages;
  state.counters["cpu_ms"] = cpu / double(state.iterations());
  state.counters["s_per_40_pages"] = wall / double(state.iterations()) * 40 / pages;
}

// The v9 flow forward (26 pages) and each page left backwards once (72); the v3 flow, the offline
// default (37); the v8 stage back and forth (49).
void BM_OnboardingWalkV9(benchmark::State& s) { walkFlow(s, "v9", "default"); }
BENCHMARK(BM_OnboardingWalkV9)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(bench::repetitions(3))->ReportAggregatesOnly(true);
void BM_OnboardingWalkV9BackAndForth(benchmark::State& s) { walkFlow(s, "v9", "back-and-forth"); }
BENCHMARK(BM_OnboardingWalkV9BackAndForth)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(bench::repetitions(3))->ReportAggregatesOnly(true);
void BM_OnboardingWalkV3(benchmark::State& s) { walkFlow(s, "v3", "default"); }
BENCHMARK(BM_OnboardingWalkV3)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(bench::repetitions(3))->ReportAggregatesOnly(true);
void BM_OnboardingWalkV8BackAndForth(benchmark::State& s) { walkFlow(s, "v8", "back-and-forth"); }
BENCHMARK(BM_OnboardingWalkV8BackAndForth)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(bench::repetitions(3))->ReportAggregatesOnly(true);

}  // namespace
