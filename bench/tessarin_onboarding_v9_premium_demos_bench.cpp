// The v9 feature demos running in their stage on a phone, 393 x 852 at 3x: one frame of each
// (the clock moved 16 ms, the stage rebuilt from it, laid out and painted). A frame must stay
// under 16 ms.

#include <benchmark/benchmark.h>

#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_premium_feature_v9.h"
#include "ui/controls/app.h"
#include "ui/painting/asset_bundle.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace {

using Feature = tessarin::OnboardingPremiumFeatureV9;

constexpr Feature kDemos[] = {Feature::liveActivity, Feature::fajrSmartAlarm, Feature::orvessa, Feature::appleWatch};
constexpr const char* kNames[] = {"live-activity", "fajr", "orvessa", "watch"};

ui::ViewConfiguration demoPhone() {
  ui::ViewConfiguration view;
  view.padding = view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
  return view;
}

void BM_PremiumDemoRunningFrame(benchmark::State& state) {
  const auto feature = kDemos[state.range(0)];
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);  // the watch demo's animation
  ui::WidgetTester t(demoPhone());
  t.pumpWidget(ui::App({.home = ui::ColoredBox({.color = ui::Color(0xFF00102A),
                                                .child = ui::Center({.child = tessarin::OnboardingPremiumDemoAreaV9(
                                                                         {.feature = feature, .playing = true})})}),
                        .localizationsDelegates = {tessarin::ArabicDigitLocalizations::delegate()},
                        .debugShowCheckedModeBanner = false}));
  t.renderToImage(3);
  for (auto _ : state) {
    t.pump(core::Duration::milliseconds(16));
    benchmark::DoNotOptimize(t.renderToImage(3).pixels.data());
  }
  t.pumpWidget(ui::SizedBox({}));
  state.SetLabel(kNames[state.range(0)]);
}
BENCHMARK(BM_PremiumDemoRunningFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
