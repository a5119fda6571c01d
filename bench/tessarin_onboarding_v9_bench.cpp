// The onboarding's welcome timelapse: one frame of its day sweep rebuilt and painted on a
// phone, 393 x 852 at 3x, as the sweep moves on (the mock screen is rebuilt whole every tick).

#include <benchmark/benchmark.h>

#include <memory>

#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_prayer_timelapse_v9.h"
#include "ui/animation/animation.h"
#include "ui/controls/app.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace {

void BM_OnboardingTimelapseFrame(benchmark::State& state) {
  ui::ViewConfiguration view;
  view.padding = view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
  ui::WidgetTester t(view);
  auto sweep = std::make_shared<ui::ProxyAnimation>();
  auto weather = std::make_shared<ui::ProxyAnimation>();
  t.pumpWidget(ui::App({.home = ui::Padding({.padding = ui::EdgeInsets::all(12),
                                             .child = tessarin::OnboardingPrayerTimelapseV9({.sweep = sweep, .weather = weather})}),
                        .localizationsDelegates = {tessarin::ArabicDigitLocalizations::delegate()},
                        .debugShowCheckedModeBanner = false}));
  t.renderToImage(3);
  int step = 0;
  for (auto _ : state) {
    sweep->setParent(std::make_shared<ui::AlwaysStoppedAnimation<double>>((step++ % 100) / 100.0));
    t.pump();
    benchmark::DoNotOptimize(t.renderToImage(3).pixels.data());
  }
}
BENCHMARK(BM_OnboardingTimelapseFrame)->Unit(benchmark::kMillisecond);

}  // namespace
