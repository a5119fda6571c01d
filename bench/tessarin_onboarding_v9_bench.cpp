// The v9 onboarding controls' view (every control and state: back button and progress, answer
// cards, marks, paragraph, the button's four states with the loader, the footer) to its first
// painted picture on a phone (393 x 852 points at 3x); taking the tree down is not timed.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/phone_render_options.h"
#include "tessarin/previews/onboarding_v9/onboarding_v9_views.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/render_registry.h"

namespace {

void BM_OnboardingV9ControlsFirstFrame(benchmark::State& state) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  ui::raster::RenderRegistry registry;
  tessarin::registerOnboardingV9Views(registry);
  const ui::raster::RenderableView* view = registry.find("onboarding-v9-controls");
  if (!view) {
    state.SkipWithError("no onboarding-v9-controls view");
    return;
  }
  ui::raster::RenderOptions o = phoneRenderOptions();
  o.painted = [&state] { state.PauseTiming(); };
  for (auto _ : state) {
    benchmark::DoNotOptimize(ui::raster::renderToImage(view->build(), o));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OnboardingV9ControlsFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
