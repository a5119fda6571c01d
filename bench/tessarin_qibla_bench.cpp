// The Qibla tab on a phone (393 x 852 points at 3x), London: one heading event from the host's
// compass to the painted frame — the channel's decoding, the view model's update and haptic
// test, the rebuild of the tab with the turned dial, layout, and the software paint of the
// whole frame at 3x. The heading moves 1° a frame, so each frame turns the dial.

#include <benchmark/benchmark.h>

#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/heading_host.h"
#include "platform/shared_preferences.h"
#include "tessarin/previews/qibla/qibla_screen_views.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/raster_image.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace {

void BM_QiblaHeadingEventToPaintedFrame(benchmark::State& state) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  platform::ChannelRegistry::instance().reset();
  auto prefs = platform::SharedPreferences::inMemory();
  platform::SharedPrefs::setInstance(prefs);
  platform::HeadingHost* host = nullptr;
  {
    ui::WidgetTester t;
    t.setSurfaceSize({393, 852});
    tessarin::QiblaSceneOptions o;
    o.language = "en";
    o.heading = 100;
    o.headingGiven = true;
    o.onHostReady = [&host](platform::HeadingHost& h) { host = &h; };
    t.pumpWidget(tessarin::qiblaScene(o));
    t.pump(core::Duration::milliseconds(100));
    t.pump(core::Duration::milliseconds(100));
    benchmark::DoNotOptimize(t.renderToImage(3.0));
    double heading = 100;
    for (auto _ : state) {
      heading = heading >= 359 ? 0 : heading + 1;
      host->emitRaw(core::Json{{"heading", heading}, {"accuracy", 5}});
      t.pump();
      benchmark::DoNotOptimize(t.renderToImage(3.0));
    }
    t.pumpWidget(ui::SizedBox({}));
  }
  platform::ChannelRegistry::instance().reset();
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_QiblaHeadingEventToPaintedFrame)->Unit(benchmark::kMillisecond);

}  // namespace
