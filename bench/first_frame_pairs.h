#pragma once
// A view's first frame in a fresh process paired with the same view drawn again in this warm
// one (drawn once before the loop: "warm" in the counters' names), one after the other in
// every iteration. The process reports its frame through
// ZANDREL_FRAME_TIMES (program_runs.h); here the frame is timed the same way, from the start of
// renderToImage to the painted picture. Counters: "cold_ms" and "warm_ms" (wall time), and
// "cold_cpu_ms" and "warm_cpu_ms" (the drawing thread's processor time, steadier than wall time
// on a shared machine), each a mean over the iterations.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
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

// `warm` draws the view here (it is called once before the loop).
inline void pairFirstFrames(benchmark::State& state, const char* program, const std::vector<std::string>& args,
                            const std::function<FrameTime()>& warm) {
  warm();
  FrameTime cold{0, 0}, again{0, 0};
  for (auto _ : state) {
    double cpu = 0;
    const double ms = firstFrameMs(program, args, &cpu);
    if (ms < 0) {
      state.SkipWithError("the program failed");
      return;
    }
    const FrameTime w = warm();
    cold.ms += ms, cold.cpuMs += cpu, again.ms += w.ms, again.cpuMs += w.cpuMs;
  }
  if (state.iterations() == 0) return;
  const double n = double(state.iterations());
  state.counters["cold_ms"] = cold.ms / n;
  state.counters["cold_cpu_ms"] = cold.cpuMs / n;
  state.counters["warm_ms"] = again.ms / n;
  state.counters["warm_cpu_ms"] = again.cpuMs / n;
}

}  // namespace bench
