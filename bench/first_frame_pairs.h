#pragma once
// A view's first frame in a fresh process paired with the same view drawn again in this warm
// one (drawn once before the loop: "warm" in the counters' names), one after the other in
// every iteration. The process reports its frame through ZANDREL_FRAME_TIMES (program_runs.h),
// from the start of renderToImage to the painted picture, the readying of the start's own
// services (its `prepare`) within it; here the frame, drawn without that step, is timed the same
// way. Counters: "cold_ms" and "warm_ms" (wall time), and "cold_cpu_ms" and "warm_cpu_ms" (the
// drawing thread's processor time, steadier than wall time on a shared machine), each a mean
// over the iterations, with "cold_faults" (the process's minor page faults over its frame) and
// "cold_prepare_ms" (the wall time of its frame before the view's own work, the `prepare` in it).
//
// The cold run's data directory: the environment's (ZANDREL_HOME, one for every run), a fresh
// empty one each run (a new user's first start), or each run a copy of the one a single earlier
// run of the same command left (a returning user).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <system_error>
#include <string>
#include <vector>

#include "bench/program_runs.h"
#include "ui/raster/renderer.h"

namespace bench {

struct FrameTime {
  double ms = -1, cpuMs = -1;
};

// Draws `root` once with `options`, timed to its painted picture.
inline FrameTime drawTimed(ui::WidgetPtr root, ui::raster::RenderOptions options) {
  using Clock = std::chrono::steady_clock;
  FrameTime t;
  const auto started = Clock::now();
  const double startedCpu = threadCpuMs();
  options.painted = [&] {
    t.ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    t.cpuMs = threadCpuMs() - startedCpu;
  };
  benchmark::DoNotOptimize(ui::raster::renderToImage(std::move(root), options));
  return t;
}

enum class DataDirectory { inherited, fresh, returning };

// `warm` draws the view here (it is called once before the loop).
inline void pairFirstFrames(benchmark::State& state, const char* program, const std::vector<std::string>& args,
                            const std::function<FrameTime()>& warm, DataDirectory home = DataDirectory::inherited) {
  namespace fs = std::filesystem;
  const fs::path base = fs::temp_directory_path() / ("first-frame-home-" + std::to_string(getpid()));
  const fs::path seed = base / "seed", work = base / "home";
  std::vector<std::string> environment;
  if (home != DataDirectory::inherited) environment.push_back("ZANDREL_HOME=" + work.string());
  std::error_code ignored;
  fs::remove_all(base, ignored);
  if (home == DataDirectory::returning) {
    fs::create_directories(seed);
    if (firstFrame(program, args, {"ZANDREL_HOME=" + seed.string()}).ms < 0) {
      state.SkipWithError("the program failed");
      fs::remove_all(base, ignored);
      return;
    }
  }
  // The directory a run starts with; made outside the timing.
  auto prepare = [&] {
    if (home == DataDirectory::inherited) return;
    fs::remove_all(work, ignored);
    if (home == DataDirectory::fresh) {
      fs::create_directories(work);
    } else {
      fs::copy(seed, work, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
  };
  warm();
  FrameTime cold{0, 0}, again{0, 0};
  double faults = 0, prepared = 0;
  bool counted = true, preparedCounted = true;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    const FrameRun run = firstFrame(program, args, environment);
    if (run.ms < 0) {
      state.SkipWithError("the program failed");
      break;
    }
    const FrameTime w = warm();
    cold.ms += run.ms, cold.cpuMs += run.cpuMs, again.ms += w.ms, again.cpuMs += w.cpuMs;
    faults += double(run.faults);
    counted = counted && run.faults >= 0;
    prepared += run.prepareMs;
    preparedCounted = preparedCounted && run.prepareMs >= 0;
  }
  fs::remove_all(base, ignored);
  if (state.iterations() == 0 || state.error_occurred()) return;
  const double n = double(state.iterations());
  state.counters["cold_ms"] = cold.ms / n;
  state.counters["cold_cpu_ms"] = cold.cpuMs / n;
  if (counted) state.counters["cold_faults"] = faults / n;
  if (preparedCounted) state.counters["cold_prepare_ms"] = prepared / n;
  state.counters["warm_ms"] = again.ms / n;
  state.counters["warm_cpu_ms"] = again.cpuMs / n;
}

}  // namespace bench
