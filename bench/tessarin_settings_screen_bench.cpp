// The settings tab's first frame on a phone (393 x 852 points at 3x): build, layout and the
// software paint of the tab over the fixture's managers, made once outside the loop.

#include <benchmark/benchmark.h>

#include "bench/phone_render_options.h"

#include "platform/shared_preferences.h"
#include "tessarin/previews/prayer_settings/prayer_settings_views.h"
#include "tessarin/previews/settings_screen/settings_screen_views.h"
#include "tessarin/screens/settings_screen/settings_screen.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/renderer.h"
#include "ui/widgets/basic.h"

namespace {

void BM_SettingsTabFirstFrame(benchmark::State& state) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  auto options = phoneRenderOptions();
  {
    tessarin::SettingsViewOptions o;
    o.place = "london";
    tessarin::SettingsSheetFixture fixture(o);
    for (auto _ : state) {
      benchmark::DoNotOptimize(ui::raster::renderToImage(fixture.app([] {
        return tessarin::settingsTabProviders(
            ui::SizedBox({.width = ui::kInfinity, .height = ui::kInfinity, .child = tessarin::Settings()}));
      }), options));
    }
  }
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_SettingsTabFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
