// What a user meets at a screen: its first frame in a fresh process, beside the same view drawn
// again in this warm process, one after the other in every iteration. The fresh process is the
// host program drawing one picture of the view as the app would (after the splash's warm-up,
// which the program runs untimed); it reports its frame, from the start of the drawing to the
// painted picture, through ZANDREL_FRAME_TIMES. The same view, drawn once here before the
// loop, is drawn again (first_frame_pairs.h has the counters). The benchmark's own time is the
// whole iteration, the program's start and exit included. Views at their own sizes and
// moments (the phone's 393 x 852 at 3x). The main widget's pair is in widget_extension_bench.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/first_frame_pairs.h"
#include "tessarin/previews/register_all_views.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/render_registry.h"

namespace {

const ui::raster::RenderRegistry& views() {
  static const ui::raster::RenderRegistry registry = [] {
    ui::raster::RenderRegistry r;
    tessarin::registerAllViews(r);
    return r;
  }();
  return registry;
}

void firstFrame(benchmark::State& state, const char* name, bool opening = false,
                bench::DataDirectory home = bench::DataDirectory::inherited) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});  // the views' stand-ins' lines
  const ui::raster::RenderableView* view = views().find(name);
  if (!view) {
    state.SkipWithError("no such view");
    return;
  }
  const std::string picture =
      (std::filesystem::temp_directory_path() / ("first-frame-bench-" + std::to_string(getpid()) + ".png")).string();
  std::vector<std::string> args{"render", name, "-o", picture};
  ui::raster::RenderOptions options = view->defaults;
  if (opening) {
    args.insert(args.end(), {"--advance", "0"});
    options.advance = core::Duration::zero();
  }
  bench::pairFirstFrames(
      state, ZANDREL_HOST_PROGRAM, args,
      [view, options] {
        return bench::drawTimed(view->buildWithOptions ? view->buildWithOptions({}) : view->build(), options);
      },
      home);
  std::filesystem::remove(picture);
}

void BM_ProcessFirstFramePrayers(benchmark::State& s) { firstFrame(s, "prayers"); }
BENCHMARK(BM_ProcessFirstFramePrayers)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_ProcessFirstFrameTracker(benchmark::State& s) { firstFrame(s, "tracker"); }
BENCHMARK(BM_ProcessFirstFrameTracker)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_ProcessFirstFrameTrackerOld(benchmark::State& s) { firstFrame(s, "tracker.old"); }
BENCHMARK(BM_ProcessFirstFrameTrackerOld)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_ProcessFirstFrameCalendarSheet(benchmark::State& s) { firstFrame(s, "calendar-sheet"); }
BENCHMARK(BM_ProcessFirstFrameCalendarSheet)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_ProcessFirstFrameQibla(benchmark::State& s) { firstFrame(s, "qibla"); }
BENCHMARK(BM_ProcessFirstFrameQibla)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_ProcessFirstFrameRamadan(benchmark::State& s) { firstFrame(s, "ramadan"); }
BENCHMARK(BM_ProcessFirstFrameRamadan)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_ProcessFirstFrameFeatureTour(benchmark::State& s) { firstFrame(s, "feature-tour"); }
BENCHMARK(BM_ProcessFirstFrameFeatureTour)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_ProcessFirstFrameOnboardingV9Controls(benchmark::State& s) { firstFrame(s, "onboarding-v9-controls"); }
BENCHMARK(BM_ProcessFirstFrameOnboardingV9Controls)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_ProcessFirstFrameOnboardingV4Madhab(benchmark::State& s) { firstFrame(s, "onboarding-v4.madhab"); }
BENCHMARK(BM_ProcessFirstFrameOnboardingV4Madhab)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_ProcessFirstFrameWhatsNew(benchmark::State& s) { firstFrame(s, "whats-new"); }
BENCHMARK(BM_ProcessFirstFrameWhatsNew)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_ProcessFirstFrameOnboardingV3Notifications(benchmark::State& s) { firstFrame(s, "onboarding-v3.notifications"); }
BENCHMARK(BM_ProcessFirstFrameOnboardingV3Notifications)->Unit(benchmark::kMillisecond)->UseRealTime();

// The opening frame of the screens a user meets first (--advance 0: the frame itself, not the
// animation a view's default moment plays), and of the costliest pages of each onboarding flow:
// each run on a fresh data directory (a new user's first start), and ".../returning" each run on
// a copy of the directory one earlier run left (a returning user; the views of kStartViews).
const char* const kOpeningViews[] = {
    "prayers", "tracker", "tracker.old", "calendar-sheet", "settings", "qibla", "onboarding-v9.always-location",
    "onboarding-v9.salaam", "onboarding-v9.mosque-radar-try", "onboarding-v3.pick-notification", "onboarding-v3.reframe",
    "onboarding-v3.final", "onboarding-v4.motivation", "onboarding-v4.salaam", "onboarding-v4.rating",
    "onboarding-v5.location", "onboarding-v5.motivation", "onboarding-v5.pick-notification",
    "onboarding-v9.why-zandrel", "onboarding-v9.location", "onboarding-v3.always-location", "onboarding-v5",
    "onboarding-v8-stage", "onboarding-v2", "onboarding-v2.madhab", "onboarding-v1", "onboarding-v1.madhab",
};

// The start's whole cost of the screens the opening frames' goal names: a fresh `zandrel render
// VIEW --advance 0` from its spawn to the painted picture (the loader, the program's start, the
// splash's warm-up and the first frame; the picture's file written after it is not in it), in
// wall ms (the benchmark's time) and the process's processor ms ("start_cpu_ms"), with the
// frame's own ms ("frame_ms") and the whole process's peak resident memory ("max_rss_kb", GNU
// time's %M of untimed runs, as `/usr/bin/time -f %M` reports it by hand).
const char* const kStartViews[] = {
    "prayers",
    "tracker",
    "tracker.old",
    "calendar-sheet",
    "settings",
    "qibla",
    "onboarding-v9.always-location",
    "onboarding-v9.salaam",
    "onboarding-v9.mosque-radar-try",
    "onboarding-v4.motivation",
    "onboarding-v9.why-zandrel",
};

void processStart(benchmark::State& state, const char* name) {
  const std::string picture =
      (std::filesystem::temp_directory_path() / ("process-start-bench-" + std::to_string(getpid()) + ".png"))
          .string();
  const std::vector<std::string> args{"render", name, "--advance", "0", "-o", picture};
  bench::dropFromPageCache(ZANDREL_HOST_PROGRAM);
  long peak = -1;
  // Under --once the one timed run is the memory run too: one start, not two.
  for (int i = 0; i < (bench::once() ? 0 : 3); ++i) {
    long rss = -1;
    double cpuMs = 0;
    if (!bench::runProgram(ZANDREL_HOST_PROGRAM, args, cpuMs, &rss)) {
      state.SkipWithError("the program failed");
      std::filesystem::remove(picture);
      return;
    }
    peak = std::max(peak, rss);
  }
  double cpu = 0, frame = 0;
  for (auto _ : state) {
    long rss = -1;
    const bench::ProcessStart start = bench::processStart(ZANDREL_HOST_PROGRAM, args, bench::once() ? &rss : nullptr);
    if (start.ms < 0) {
      state.SkipWithError("the program failed or drew nothing");
      break;
    }
    peak = std::max(peak, rss);
    state.SetIterationTime(start.ms / 1e3);
    cpu += start.cpuMs, frame += start.frameMs;
  }
  std::filesystem::remove(picture);
  if (state.iterations() == 0) return;
  const double n = double(state.iterations());
  state.counters["start_cpu_ms"] = cpu / n;
  state.counters["frame_ms"] = frame / n;
  if (peak >= 0) state.counters["max_rss_kb"] = double(peak);
}

// The app's start on a fresh data directory with a finished onboarding (`zandrel app --home DIR
// --onboarded` in Mecca): the whole process, its bootstrap, the splash's hold and warm-up, the
// first screen and the report; "cpu_ms" and "max_rss_kb" as in program_runs.h.
const std::string& freshHome() {
  static const std::string home =
      (std::filesystem::temp_directory_path() / ("process-start-bench-home-" + std::to_string(getpid())))
          .string();
  return home;
}
void removeHome() { std::filesystem::remove_all(freshHome()); }

void BM_ProcessStartAppOnboarded(benchmark::State& state) {
  removeHome();
  bench::runProcesses(state, ZANDREL_HOST_PROGRAM,
                      {"app", "--home", freshHome(), "--onboarded", "--lat", "21.4225", "--lon", "39.8262"},
                      removeHome);
  removeHome();
}

const bool kOpeningFramesRegistered = [] {
  for (const char* name : kOpeningViews) {
    benchmark::RegisterBenchmark((std::string("BM_ProcessOpeningFrame/") + name).c_str(),
                                 [name](benchmark::State& s) { firstFrame(s, name, true, bench::DataDirectory::fresh); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  for (const char* name : kStartViews) {
    benchmark::RegisterBenchmark(
        (std::string("BM_ProcessOpeningFrame/") + name + "/returning").c_str(),
        [name](benchmark::State& s) { firstFrame(s, name, true, bench::DataDirectory::returning); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  for (const char* name : kStartViews) {
    benchmark::RegisterBenchmark((std::string("BM_ProcessStart/") + name).c_str(),
                                 [name](benchmark::State& s) { processStart(s, name); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
  }
  benchmark::RegisterBenchmark("BM_ProcessStart/app.onboarded", BM_ProcessStartAppOnboarded)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  return true;
}();

}  // namespace
