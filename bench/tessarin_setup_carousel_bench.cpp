// The settings set-up carousel advancing on a phone (393 x 852 points at 3x): one frame of its
// 650 ms slide to the next card (the loop laid out, the cards coming in built) drawn by the
// raster backend, the page and its managers made once outside the loop.

#include <benchmark/benchmark.h>

#include "platform/shared_preferences.h"
#include "tessarin/components/settings/settings_setup_carousel.h"
#include "tessarin/previews/prayer_settings/prayer_settings_views.h"
#include "ui/painting/asset_bundle.h"
#include "ui/testing/widget_tester.h"
#include "runtime/future_utils.h"
#include "ui/animation/curves.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/scroll_position.h"

namespace {

void BM_SetupCarouselAdvanceFrame(benchmark::State& state) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  {
    tessarin::SettingsSheetFixture fixture(tessarin::SettingsViewOptions{});
    ui::WidgetTester t;
    t.setSurfaceSize({393, 852});
    t.pumpWidget(fixture.app([] { return ui::WidgetPtr(tessarin::SettingsSetupCarousel(nullptr)); }));
    t.pump(core::Duration::milliseconds(500));
    auto& carousel =
        t.state<tessarin::SettingsSetupCarouselState>(ui::find::byType<tessarin::SettingsSetupCarousel>());
    if (carousel.cards().size() < 2 || !carousel.controller()) {
      state.SkipWithError("the carousel does not loop");
      return;
    }
    ui::ScrollController& controller = *carousel.controller();
    const double extent = 393 - 2 * 24 + 12;  // design points; close enough to keep it moving
    int frames = 0, width = 0;
    const double from = controller.offset();
    for (auto _ : state) {
      if (frames++ % 40 == 0)
        runtime::unawaited(controller.animateTo(controller.offset() + extent,
                                                tessarin::SettingsSetupCarousel::kAdvanceDuration,
                                                ui::Curves::easeInOutQuart),
                           "advance");
      t.pump(core::Duration::milliseconds(16));
      auto image = t.renderToImage(3.0);
      width = image.width;
      benchmark::DoNotOptimize(image);
    }
    state.counters["image_width"] = width;
    state.counters["cards_moved"] = (controller.offset() - from) / extent;
    t.pumpWidget(ui::SizedBox({}));
  }
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_SetupCarouselAdvanceFrame)->Unit(benchmark::kMillisecond);

}  // namespace
