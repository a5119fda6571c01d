// The developer menu on a phone (393 x 852 points at 3x): its first frame (all 27 sections
// closed) and the frame that opens "Feature Flag Overrides" (its 70 flag tiles built), each
// built, laid out and painted by the raster backend over the settings fixture made once.

#include <benchmark/benchmark.h>

#include "bench/phone_render_options.h"

#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/previews/prayer_settings/prayer_settings_views.h"
#include "tessarin/previews/settings_screen/settings_screen_views.h"
#include "tessarin/screens/settings_screen/debug_menu/debug_menu.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/renderer.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace {

void BM_DebugMenuFirstFrame(benchmark::State& state) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  auto options = phoneRenderOptions();
  {
    tessarin::SettingsSheetFixture fixture(tessarin::SettingsViewOptions{});
    for (auto _ : state) {
      benchmark::DoNotOptimize(ui::raster::renderToImage(
          fixture.app([] { return tessarin::settingsTabProviders(tessarin::DebugMenu()); }), options));
    }
  }
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_DebugMenuFirstFrame)->Unit(benchmark::kMillisecond);

void BM_DebugMenuOpenFeatureFlags(benchmark::State& state) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  {
    tessarin::SettingsSheetFixture fixture(tessarin::SettingsViewOptions{});
    ui::WidgetTester t;
    t.setSurfaceSize({393, 852});
    // The remote values the flag tiles show, as after the app's start-up.
    runtime::unawaited(platform::Vendors::startRemoteServices(), "remote services");
    t.loop().runUntilIdle();
    t.pumpWidget(fixture.app([] { return tessarin::settingsTabProviders(tessarin::DebugMenu({.scrollTo = "feature_flags"})); }));
    t.pump(core::Duration::milliseconds(500));
    const auto heading = ui::find::text("Feature Flag Overrides");
    int flagsShown = 0;
    for (auto _ : state) {
      t.tap(heading);
      t.pump(core::Duration::milliseconds(16));
      auto image = t.renderToImage(3.0);
      benchmark::DoNotOptimize(image);
      state.PauseTiming();
      flagsShown = t.any(ui::find::text("mosquePlatform")) ? 1 : 0;
      t.tap(heading);  // closed again, outside the timing
      t.pump(core::Duration::milliseconds(400));
      state.ResumeTiming();
    }
    state.counters["opened"] = flagsShown;
    t.pumpWidget(ui::SizedBox({}));
  }
  platform::Vendors::reset();
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_DebugMenuOpenFeatureFlags)->Unit(benchmark::kMillisecond);

}  // namespace
