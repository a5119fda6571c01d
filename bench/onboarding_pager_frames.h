#pragma once
// What the onboarding pagers' benchmarks share: the quiet set-up (assets, a silent log, an
// in-memory store), the app around the flow, and the timed frames: each pumps 16 ms and paints
// the tree at 3x; whenever the flow rests, the next move is started untimed.

#include <benchmark/benchmark.h>

#include <string_view>
#include <utility>

#include "platform/shared_preferences.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/app.h"
#include "ui/painting/asset_bundle.h"
#include "ui/testing/widget_tester.h"

inline void quietOnboardingBench() {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
}

inline ui::WidgetPtr onboardingBenchApp(ui::WidgetPtr home) {
  return ui::App({.home = std::move(home),
                  .localizationsDelegates = {tessarin::ArabicDigitLocalizations::delegate()},
                  .debugShowCheckedModeBanner = false});
}

// `resting()` says whether a move may start; `move()` starts one. The moves made go to the
// counter `movesCounter`, the picture's width to "image_width".
template <class Resting, class Move>
void onboardingPagerFrames(benchmark::State& state, ui::WidgetTester& t, Resting resting, Move move,
                           const char* movesCounter) {
  int moves = 0, width = 0;
  for (auto _ : state) {
    if (resting()) {
      state.PauseTiming();
      move();
      ++moves;
      state.ResumeTiming();
    }
    t.pump(core::Duration::milliseconds(16));
    auto image = t.renderToImage(3.0);
    width = image.width;
    benchmark::DoNotOptimize(image);
  }
  state.counters["image_width"] = width;
  state.counters[movesCounter] = moves;
}
