// The prayers screen's first frame on a phone (393 x 852 points at 3x): the fixture's managers,
// build, layout and the software paint of today's page, plain (also after the start-up's image
// warm-up), expanded and with a weather sky;
// one frame of the look's cross-fade (build, layout, the paint at 3x); the night's star placement.

#include <benchmark/benchmark.h>

#include "bench/bench_once.h"
#include "bench/phone_render_options.h"

#include "platform/shared_preferences.h"
#include "runtime/loop.h"
#include "tessarin/animations/celestial.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/services/weather/weather_service.h"
#include "tessarin/utils/asset_cache_helper.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "tessarin/previews/prayers/prayer_screen_views.h"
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

// The same frame once the root's warm-up has decoded the start-up images (as after the app's
// first frame).
void BM_PrayersScreenFirstFrameAfterWarmUp(benchmark::State& state) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  ui::raster::installRasterBackend();
  {
    runtime::TestLoop loop;
    auto warming = tessarin::AssetCacheHelper::precacheAssets([] { return true; });
    loop.runUntilIdle();
    warming.get();
  }
  auto options = phoneRenderOptions();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ui::raster::renderToImage(tessarin::prayerScreenView({}), options));
  }
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_PrayersScreenFirstFrameAfterWarmUp)->Unit(benchmark::kMillisecond);

void BM_PrayersScreenFirstFrameExpanded(benchmark::State& state) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  auto options = phoneRenderOptions();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ui::raster::renderToImage(tessarin::prayerScreenView({.expanded = true}), options));
  }
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_PrayersScreenFirstFrameExpanded)->Unit(benchmark::kMillisecond);

void BM_PrayersScreenFirstFrameRainyNight(benchmark::State& state) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});  // the weather refresh's debug lines
  auto options = phoneRenderOptions();
  options.at = core::DateTime::utc(2026, 3, 3, 19);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        ui::raster::renderToImage(tessarin::prayerScreenView({.weather = "thunderstorms"}), options));
  }
  tessarin::WeatherService::resetForTesting();
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_PrayersScreenFirstFrameRainyNight)->Unit(benchmark::kMillisecond);

// Opened at night after the day look was last shown: the catch-up starts 2 s after the first
// frame. The 400 iterations are its frames, 3.35 ms apart, from the day sky fading out to the
// night sky and its stars fading in (the whole content rebuilt, laid out and drawn at 3x each time).
void BM_PrayersScreenThemeTransitionFrame(benchmark::State& state) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  ui::WidgetTester tester;
  tester.setSurfaceSize({393, 852});
  tester.loop().setWallClock(core::DateTime::utc(2026, 3, 3, 19));
  tessarin::ThemeTransitionService::setThemeTransitionsEnabled(true);
  tester.pumpWidget(tessarin::prayerScreenView({.from = "day"}));
  for (int i = 0; i < 20; ++i) tester.pump(core::Duration::milliseconds(100));
  tester.pump(core::Duration::milliseconds(20));
  benchmark::DoNotOptimize(tester.renderToImage(3));  // the raster backend's text metrics from here on
  double layers = 0, layerScreens = 0, blurs = 0;
  for (auto _ : state) {
    tester.pump(core::Duration::microseconds(3350));
    benchmark::DoNotOptimize(tester.renderToImage(3));
    state.PauseTiming();
    const auto painted = tester.paint();  // kept: the loop walks the commands it owns
    for (const auto& c : painted.commands()) {
      if (c.op == ui::DrawOp::saveLayer) {
        ++layers;
        layerScreens += c.rect.width() * c.rect.height() / (393.0 * 852.0);
      }
      if (c.op == ui::DrawOp::backdropBlur) ++blurs;
    }
    state.ResumeTiming();
  }
  // What a frame composites: its opacity layers, their area in whole screens, its backdrop blurs.
  state.counters["layers"] = benchmark::Counter(layers, benchmark::Counter::kAvgIterations);
  state.counters["layerScreens"] = benchmark::Counter(layerScreens, benchmark::Counter::kAvgIterations);
  state.counters["blurs"] = benchmark::Counter(blurs, benchmark::Counter::kAvgIterations);
  tester.pumpWidget(ui::SizedBox({}));
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_PrayersScreenThemeTransitionFrame)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(400));

void BM_MoonStarPlacement(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tessarin::MoonStarfield::starsFor({393, 369}, 59, false));
}
BENCHMARK(BM_MoonStarPlacement)->Unit(benchmark::kMicrosecond);

}  // namespace
