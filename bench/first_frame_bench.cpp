// What a user meets at a screen: its first frame in a fresh process, beside the same view drawn
// again in this warm process, one after the other in every iteration. The fresh process is the
// host program drawing one picture of the view as the app would (after the splash's warm-up,
// which the program runs untimed); it reports its frame, from the start of the drawing to the
// painted picture, through ZANDREL_FRAME_TIMES. The same view, drawn once here before the
// loop, is drawn again (first_frame_pairs.h has the counters). The benchmark's own time is the
// whole iteration, the program's start and exit included. Views at their own sizes and
// moments (the phone's 393 x 852 at 3x). The main widget's pair is in widget_extension_bench.

#include <benchmark/benchmark.h>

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

void firstFrame(benchmark::State& state, const char* name, bool opening = false) {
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
  bench::pairFirstFrames(state, ZANDREL_HOST_PROGRAM, args, [view, options] {
    return bench::drawTimed(view->buildWithOptions ? view->buildWithOptions({}) : view->build(), options);
  });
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
// animation a view's default moment plays), and of the costliest pages of each onboarding flow.
const char* const kOpeningViews[] = {
    "prayers", "tracker", "tracker.old", "calendar-sheet", "settings", "qibla", "onboarding-v9.always-location",
    "onboarding-v9.salaam", "onboarding-v9.mosque-radar-try", "onboarding-v3.pick-notification", "onboarding-v3.reframe",
    "onboarding-v3.final", "onboarding-v4.motivation", "onboarding-v4.salaam", "onboarding-v4.rating",
    "onboarding-v5.location", "onboarding-v5.motivation", "onboarding-v5.pick-notification",
    "onboarding-v9.why-zandrel", "onboarding-v9.location", "onboarding-v3.always-location", "onboarding-v5",
    "onboarding-v8-stage", "onboarding-v2", "onboarding-v2.madhab", "onboarding-v1", "onboarding-v1.madhab",
};

const bool kOpeningFramesRegistered = [] {
  for (const char* name : kOpeningViews) {
    benchmark::RegisterBenchmark((std::string("BM_ProcessOpeningFrame/") + name).c_str(),
                                 [name](benchmark::State& s) { firstFrame(s, name, true); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  return true;
}();

}  // namespace
