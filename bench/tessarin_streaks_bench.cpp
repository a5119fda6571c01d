// A frame of the day-completion celebration on a phone (393 x 852 points at 3x): the sequence
// at the streak count-up (3,700 ms in, the ring group moved, the number and its colour
// animating), each iteration a 16 ms step rebuilt, laid out and painted in software.

#include <benchmark/benchmark.h>

#include "bench/bench_once.h"

#include "platform/shared_preferences.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/habits_screen/day_completion_celebration.h"
#include "ui/painting/asset_bundle.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/media_query.h"

namespace {

void BM_DayCompletionCelebrationFrame(benchmark::State& state) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  ui::WidgetTester tester;
  tester.setSurfaceSize({393, 852});
  tester.loop().setWallClock(core::DateTime::local(2026, 3, 3, 16));
  tester.pumpWidget(ui::Localizations(
      {.locale = ui::Locale("en"),
       .delegates = {tessarin::appLocalizationsDelegate()},
       .child = ui::MediaQuery(
           {.data = ui::MediaQueryData{.size = {393, 852}, .devicePixelRatio = 3,
                                       .padding = ui::EdgeInsets::only(0, 59, 0, 34)},
            .child = ui::Directionality({.textDirection = ui::TextDirection::ltr,
                                         .child = tessarin::DayCompletionCelebration(
                                             {.streakDays = 5,
                                              .previousStreakDays = 4,
                                              .celebratedDay = core::DateTime::now(),
                                              .weekFractions = {1, 0.4, 0, 0, 0, 0, 0}})})})}));
  for (int i = 0; i < 370; ++i) tester.pump(core::Duration::milliseconds(10));
  benchmark::DoNotOptimize(tester.renderToImage(3));  // the raster backend's text metrics from here on
  for (auto _ : state) {
    tester.pump(core::Duration::milliseconds(16));
    benchmark::DoNotOptimize(tester.renderToImage(3));
  }
  // The share of the last picture's pixels drawn: the frame shows the sequence, not a blank.
  const auto last = tester.renderToImage(3);
  size_t drawn = 0;
  for (uint32_t p : last.pixels) drawn += (p >> 24) != 0;
  state.counters["drawn"] = double(drawn) / double(last.pixels.size());
  tester.pumpWidget(ui::SizedBox({}));
  tester.loop().runUntilIdle();
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_DayCompletionCelebrationFrame)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(60));

}  // namespace
