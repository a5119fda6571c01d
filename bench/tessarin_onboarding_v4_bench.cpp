// The v4 Smart Fajr Alarm story: one frame of the story rebuilt and painted on a phone, 393 x 852
// at 3x, while it plays (the headline has risen; the story controller moves every tick).

#include <benchmark/benchmark.h>

#include "bench/bench_once.h"

#include "platform/shared_preferences.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_fajr_smart_alarm_demo_page_v4.h"
#include "tessarin/utils/dimensions.h"
#include "ui/controls/app.h"
#include "ui/painting/asset_bundle.h"
#include "ui/testing/widget_tester.h"

namespace {

void BM_OnboardingV4FajrStoryFrame(benchmark::State& state) {
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  tessarin::Dimensions::setScreenHeight(852);
  ui::ViewConfiguration view;
  view.size = {393, 852};
  view.padding = view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
  ui::WidgetTester t(view);
  t.pumpWidget(ui::App({.home = tessarin::OnboardingFajrSmartAlarmDemoPageV4({.onNext = [] {}, .isActive = true}),
                        .localizationsDelegates = {tessarin::appLocalizationsDelegate()},
                        .debugShowCheckedModeBanner = false}));
  t.pump(core::Duration::milliseconds(1300));  // the headline up, the story started
  for (auto _ : state) {
    t.pump(core::Duration::milliseconds(4));  // 200 iterations stay within the 2 s story
    benchmark::DoNotOptimize(t.renderToImage(3).pixels.data());
  }
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_OnboardingV4FajrStoryFrame)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(200));

}  // namespace
