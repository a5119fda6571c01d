// The prayer-times hub's and the calculation method sheet's first frames on a phone (393 x 852
// points at 3x): build, layout and the software paint of the sheet over the fixture's page, the
// managers made once outside the loop.

#include <benchmark/benchmark.h>

#include "bench/phone_render_options.h"

#include "platform/shared_preferences.h"
#include "tessarin/components/prayer_settings/calculation_method_bottom_sheet.h"
#include "tessarin/previews/prayer_settings/prayer_settings_views.h"
#include "tessarin/components/prayer_settings/prayer_times_bottom_sheet.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/renderer.h"

namespace {

template <class Sheet>
void firstFrame(benchmark::State& state, const char* place) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  auto options = phoneRenderOptions();
  {
    tessarin::SettingsViewOptions o;
    o.place = place;
    tessarin::SettingsSheetFixture fixture(o);
    for (auto _ : state) {
      benchmark::DoNotOptimize(ui::raster::renderToImage(fixture.app([] { return ui::WidgetPtr(Sheet()); }), options));
    }
  }
  platform::SharedPrefs::reset();
}

void BM_PrayerTimesHubFirstFrame(benchmark::State& state) { firstFrame<tessarin::PrayerTimesBottomSheet>(state, "london"); }
BENCHMARK(BM_PrayerTimesHubFirstFrame)->Unit(benchmark::kMillisecond);

void BM_CalculationMethodSheetFirstFrame(benchmark::State& state) {
  firstFrame<tessarin::CalculationMethodBottomSheet>(state, "london");
}
BENCHMARK(BM_CalculationMethodSheetFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
