// The full-athan set-up sheet on a phone, 393 x 852 at 3x: its first frame at each step (the
// tree built, laid out and painted from nothing, as when the sheet opens or a step comes in),
// and one frame of the preview's demo while the athan plays.

#include <benchmark/benchmark.h>

#include "platform/shared_preferences.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_full_athan_setup_sheet_v9.h"
#include "ui/controls/app.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace {

using Step = tessarin::OnboardingFullAthanSheetStepV9;

ui::WidgetPtr sheet(Step step, bool playing) {
  return ui::App({.home = tessarin::OnboardingFullAthanSetupSheetV9({.alarmAvailable = true, .step = step, .showPlaying = playing}),
                  .localizationsDelegates = {tessarin::ArabicDigitLocalizations::delegate()},
                  .debugShowCheckedModeBanner = false});
}

ui::ViewConfiguration sheetsPhone() {
  ui::ViewConfiguration view;
  view.padding = view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
  return view;
}

void BM_FullAthanSheetFirstFrame(benchmark::State& state) {
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  const auto step = static_cast<Step>(state.range(0));
  ui::WidgetTester t(sheetsPhone());
  for (auto _ : state) {
    t.pumpWidget(sheet(step, false));
    benchmark::DoNotOptimize(t.renderToImage(3).pixels.data());
    state.PauseTiming();
    t.pumpWidget(ui::SizedBox({}));
    state.ResumeTiming();
  }
  state.SetLabel(std::string(tessarin::toString(step)));
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_FullAthanSheetFirstFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_FullAthanPreviewPlayingFrame(benchmark::State& state) {
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  ui::WidgetTester t(sheetsPhone());
  t.pumpWidget(sheet(Step::preview, true));
  t.renderToImage(3);
  for (auto _ : state) {
    t.pump(core::Duration::milliseconds(16));
    benchmark::DoNotOptimize(t.renderToImage(3).pixels.data());
  }
  t.pumpWidget(ui::SizedBox({}));
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_FullAthanPreviewPlayingFrame)->Unit(benchmark::kMillisecond);

}  // namespace
