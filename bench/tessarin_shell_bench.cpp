// The main scaffold's first frame on a phone (393 x 852 points at 3x): build, layout and the
// software paint of the frame with its stand-in prayers page and the bottom bar; the tab bar's
// label scale alone.

#include <benchmark/benchmark.h>

#include "bench/phone_render_options.h"

#include "platform/shared_preferences.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/previews/shell/main_scaffold_views.h"
#include "tessarin/widgets/bottom_nav_bar.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/renderer.h"

namespace {

ui::raster::RenderOptions shellPhone() {
  ui::raster::RenderOptions o = phoneRenderOptions();
  o.at = core::DateTime::utc(2026, 3, 1, 12);
  return o;
}

void BM_MainScaffoldFirstFrame(benchmark::State& state) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  auto options = shellPhone();
  for (auto _ : state) {
    auto view = tessarin::shellFrame({}, [](ui::BuildContext&) -> ui::WidgetPtr {
      return tessarin::MainScaffold({.initialIndex = 0});
    });
    benchmark::DoNotOptimize(ui::raster::renderToImage(view, options));
  }
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_MainScaffoldFirstFrame)->Unit(benchmark::kMillisecond);

void BM_NavigationLabelScale(benchmark::State& state) {
  std::vector<std::string> labels{"Gebet", "Qibla", "Ramadan", "Gebetsaufzeichnung", "Einstellungen"};
  for (auto _ : state) benchmark::DoNotOptimize(tessarin::navigationLabelScale(labels, 78.6, ui::TextDirection::ltr));
}
BENCHMARK(BM_NavigationLabelScale)->Unit(benchmark::kMicrosecond);

}  // namespace
