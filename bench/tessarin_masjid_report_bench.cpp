// The mosque report wizard's first frames on a phone (393 x 852 at 3x): the grid, and the time
// page with its strip and prayer switcher, each as view mosque-report draws it (the sheet over
// the local directory's day; build, layout and the software paint; under 16 ms each).

#include <benchmark/benchmark.h>

#include "bench/phone_render_options.h"
#include "tessarin/previews/masjid/masjid_report_views.h"
#include "tessarin/utils/distance_units.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/render_registry.h"
#include "ui/raster/renderer.h"

namespace {

void reportFirstFrame(benchmark::State& state, const char* page) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  ui::raster::RenderRegistry registry;
  tessarin::registerMasjidReportViews(registry);
  const auto* view = registry.find("mosque-report");
  auto options = phoneRenderOptions();
  options.at = view->defaults.at;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ui::raster::renderToImage(view->buildWithOptions({"--page", page}), options));
    // The mosque manager's start waits on the units' load, kept per process: each frame has a
    // loop of its own.
    state.PauseTiming();
    tessarin::DistanceUnits::resetForTesting();
    state.ResumeTiming();
  }
}

void BM_MasjidReportGridFirstFrame(benchmark::State& state) { reportFirstFrame(state, "grid"); }
BENCHMARK(BM_MasjidReportGridFirstFrame)->Unit(benchmark::kMillisecond);

void BM_MasjidReportTimePageFirstFrame(benchmark::State& state) { reportFirstFrame(state, "time"); }
BENCHMARK(BM_MasjidReportTimePageFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
