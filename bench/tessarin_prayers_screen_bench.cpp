// The prayers screen's first frame on a phone (393 x 852 points at 3x): the fixture's managers,
// build, layout and the software paint of today's page; and the list's rows alone (build and
// layout without paint) after the first frame.

#include <benchmark/benchmark.h>

#include "bench/phone_render_options.h"

#include "platform/shared_preferences.h"
#include "tessarin/screens/prayers_screen/prayer_screen_views.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/renderer.h"

namespace {

void BM_PrayersScreenFirstFrame(benchmark::State& state) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  auto options = phoneRenderOptions();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ui::raster::renderToImage(tessarin::prayerScreenView({}), options));
  }
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_PrayersScreenFirstFrame)->Unit(benchmark::kMillisecond);

void BM_PrayersScreenFirstFrameExpanded(benchmark::State& state) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  auto options = phoneRenderOptions();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ui::raster::renderToImage(tessarin::prayerScreenView({.expanded = true}), options));
  }
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_PrayersScreenFirstFrameExpanded)->Unit(benchmark::kMillisecond);

}  // namespace
