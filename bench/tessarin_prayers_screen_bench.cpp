// The prayers screen's first frame on a phone (393 x 852 points at 3x): the fixture's managers,
// build, layout and the software paint of today's page; and the list's rows alone (build and
// layout without paint) after the first frame.

#include <benchmark/benchmark.h>

#include "platform/shared_preferences.h"
#include "tessarin/screens/prayers_screen/prayer_screen_views.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/renderer.h"

namespace {

ui::raster::RenderOptions phone() {
  ui::raster::RenderOptions o;
  o.view.size = {393, 852};
  o.view.devicePixelRatio = 3;
  o.view.padding = o.view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
  o.at = core::DateTime::utc(2026, 3, 3, 7);
  return o;
}

void BM_PrayersScreenFirstFrame(benchmark::State& state) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  auto options = phone();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ui::raster::renderToImage(tessarin::prayerScreenView({}), options));
  }
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_PrayersScreenFirstFrame)->Unit(benchmark::kMillisecond);

void BM_PrayersScreenFirstFrameExpanded(benchmark::State& state) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  auto options = phone();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ui::raster::renderToImage(tessarin::prayerScreenView({.expanded = true}), options));
  }
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_PrayersScreenFirstFrameExpanded)->Unit(benchmark::kMillisecond);

}  // namespace
