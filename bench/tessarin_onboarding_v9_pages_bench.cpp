// The v9 set-up pages' animated frames on a phone, 393 x 852 at 3x: the madhab page while its day
// curve zooms onto the afternoon (the band rebuilt and the masked curve repainted every tick), the
// why-Zandrel page during a slide change (two texts moving, strokes retracting and drawing, the
// glow dipping) and the customisation start's astrolabe turning.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/shared_preferences.h"
#include "runtime/change_notifier.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/screens/onboarding_v9/day/onboarding_prayer_day_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_customisation_start_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_madhab_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_why_zandrel_page_v9.h"
#include "ui/controls/app.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace {

using core::Duration;

std::shared_ptr<tessarin::PrayerTimeManager> londonManager(runtime::ValueNotifier<int64_t>& revision) {
  tessarin::PrayerTimeManagerSettings s;
  s.latitude = 51.509865;
  s.longitude = -0.118092;
  s.cityName = "London";
  tessarin::PrayerTimeManagerDependencies d;
  d.isFeatureEnabled = [](tessarin::FeatureFlag) { return false; };
  d.featureFlagRevision = &revision;
  d.encodedFeatureFlags = [] { return std::string("{}"); };
  d.requestWidgetReload = [] { return runtime::Future<void>::done(); };
  d.syncSharedLocation = [](double, double) { return runtime::Future<void>::done(); };
  return std::make_shared<tessarin::PrayerTimeManager>(s, d);
}

void BM_OnboardingMadhabZoomFrame(benchmark::State& state) {
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  tessarin::OnboardingPrayerDayV9::resetForTesting();
  runtime::ValueNotifier<int64_t> revision{0};
  auto prayers = londonManager(revision);
  ui::ViewConfiguration view;
  view.padding = view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
  {
    ui::WidgetTester t(view);
    t.loop().setWallClock(core::DateTime::local(2026, 3, 10, 9, 0));
    auto show = [&] {
      t.pumpWidget(ui::SizedBox({}));
      t.pumpWidget(ui::ChangeNotifierProvider<tessarin::PrayerTimeManager>::value(
          prayers, ui::App({.home = tessarin::OnboardingMadhabPageV9([] {}, true),
                            .localizationsDelegates = {tessarin::ArabicDigitLocalizations::delegate()},
                            .debugShowCheckedModeBanner = false})));
      // The entrance (900 ms) and the zoom's 600 ms wait: the next frames zoom.
      t.pump(Duration::milliseconds(1516));
    };
    show();
    t.renderToImage(3);
    auto zoom = [&] { return t.state<tessarin::onboarding_v9::AsrCurveState>(ui::find::byType<tessarin::onboarding_v9::AsrCurve>()).zoom(); };
    for (auto _ : state) {
      if (zoom() >= 1) {
        state.PauseTiming();
        show();
        state.ResumeTiming();
      }
      t.pump(Duration::milliseconds(16));
      benchmark::DoNotOptimize(t.renderToImage(3).pixels.data());
    }
    t.pumpWidget(ui::SizedBox({}));
  }
  prayers.reset();
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_OnboardingMadhabZoomFrame)->Unit(benchmark::kMillisecond);

ui::ViewConfiguration phone() {
  ui::ViewConfiguration view;
  view.padding = view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
  return view;
}

ui::WidgetPtr inApp(ui::WidgetPtr page) {
  return ui::App({.home = ui::ColoredBox({.color = ui::Color(0xFF00193E), .child = ui::SafeArea({.child = std::move(page)})}),
                  .localizationsDelegates = {tessarin::ArabicDigitLocalizations::delegate()},
                  .debugShowCheckedModeBanner = false});
}

void BM_OnboardingWhyZandrelChangeFrame(benchmark::State& state) {
  ui::WidgetTester t(phone());
  t.pumpWidget(inApp(tessarin::OnboardingWhyZandrelPageV9({})));
  t.pump(Duration::milliseconds(2000));
  auto& page = t.state<tessarin::OnboardingWhyZandrelPageV9State>(ui::find::byType<tessarin::OnboardingWhyZandrelPageV9>());
  t.renderToImage(3);
  int slide = 0;
  for (auto _ : state) {
    if (!page.previous()) {
      // A change between the first two slides, back and forth.
      state.PauseTiming();
      slide ^= 1;
      page.showSlide(slide);
      t.pump();
      state.ResumeTiming();
    }
    t.pump(Duration::milliseconds(16));
    benchmark::DoNotOptimize(t.renderToImage(3).pixels.data());
  }
}
BENCHMARK(BM_OnboardingWhyZandrelChangeFrame)->Unit(benchmark::kMillisecond);

void BM_OnboardingAstrolabeFrame(benchmark::State& state) {
  ui::WidgetTester t(phone());
  t.pumpWidget(inApp(tessarin::OnboardingCustomisationStartPageV9([] {}, true)));
  t.pump();
  t.pump(Duration::milliseconds(2200));
  t.renderToImage(3);
  for (auto _ : state) {
    // The idle drift and sway: the painter made and the whole page painted anew.
    t.pump(Duration::milliseconds(16));
    benchmark::DoNotOptimize(t.renderToImage(3).pixels.data());
  }
}
BENCHMARK(BM_OnboardingAstrolabeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
