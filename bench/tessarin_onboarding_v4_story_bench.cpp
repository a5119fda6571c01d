// The v4 salaam page on a phone, 393 x 852 at 3x: one 16 ms frame mid-reveal (the reveal's
// layout rebuilt, the timelapse's frame drawn in its boundary, the greeting fading in, the whole
// page painted to pixels), the frame the user sees while the greeting comes in.

#include <benchmark/benchmark.h>

#include "platform/shared_preferences.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_salaam_page_v4.h"
#include "tessarin/utils/dimensions.h"
#include "ui/controls/app.h"
#include "ui/painting/asset_bundle.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace {

using Page = tessarin::OnboardingSalaamPageV4;
using State = tessarin::OnboardingSalaamPageV4State;

void BM_OnboardingSalaamV4RevealFrame(benchmark::State& state) {
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  tessarin::AnalyticsService::resetForTesting();
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  tessarin::Dimensions::setScreenHeight(852);
  ui::WidgetTester t;
  t.setSurfaceSize({393, 852});
  const auto frame = core::Duration::milliseconds(16);
  auto restart = [&] {
    t.pumpWidget(ui::SizedBox({}));
    t.pumpWidget(ui::App({.home = ui::ColoredBox({.color = ui::Color(0xFF002449), .child = Page({.onNext = [] {}})}),
                          .localizationsDelegates = {tessarin::appLocalizationsDelegate()},
                          .debugShowCheckedModeBanner = false}));
    auto& s = t.state<State>(ui::find::byType<Page>());
    while (!s.revealStarted()) t.pump(frame);
    t.renderToImage(3);
  };
  restart();
  for (auto _ : state) {
    t.pump(frame);
    benchmark::DoNotOptimize(t.renderToImage(3).pixels.data());
    if (t.state<State>(ui::find::byType<Page>()).reveal() >= 1) {
      state.PauseTiming();
      restart();
      state.ResumeTiming();
    }
  }
  t.pumpWidget(ui::SizedBox({}));
  tessarin::AnalyticsService::resetForTesting();
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_OnboardingSalaamV4RevealFrame)->Unit(benchmark::kMillisecond);

}  // namespace
