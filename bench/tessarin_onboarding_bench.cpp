// The onboarding loading screen's first frame on a phone (393 x 852 points at 3x): from the
// screen's start (its decision answering at once, the badge's vector animation loaded from the
// asset bundle) to its painted picture; taking the tree down is not timed.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/app_lifecycle.h"
#include "platform/shared_preferences.h"
#include "tessarin/screens/onboarding_loading/onboarding_loading_screen.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/app.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/renderer.h"

namespace {

void BM_OnboardingLoadingFirstFrame(benchmark::State& state) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
  ui::raster::RenderOptions o;
  o.painted = [&state] { state.PauseTiming(); };
  o.view.size = {393, 852};
  o.view.devicePixelRatio = 3;
  o.view.padding = o.view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
  for (auto _ : state) {
    auto screen = tessarin::OnboardingLoadingScreen(
        {.decide = [] { return runtime::Future<std::string>::value(std::string("/onboarding_v9")); }});
    benchmark::DoNotOptimize(ui::raster::renderToImage(ui::App({.home = screen, .debugShowCheckedModeBanner = false}), o));
    state.ResumeTiming();
  }
  platform::AppLifecycle::instance().reset();
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_OnboardingLoadingFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
