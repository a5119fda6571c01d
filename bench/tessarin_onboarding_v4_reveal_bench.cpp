// The v4 streaming reveal on a phone, 393 x 852 at 3x: one typing tick (a unit more shown, the
// paragraphs laid out again and the picture painted), the frame the user sees every 24 ms.

#include <benchmark/benchmark.h>

#include "platform/shared_preferences.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_orvessa_streaming_reveal_v4.h"
#include "tessarin/utils/dimensions.h"
#include "ui/controls/app.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace {

using Reveal = tessarin::OrvessaStreamingRevealV4;

ui::WidgetPtr reveal() {
  const std::string text =
      "The average person picks up their phone more than a hundred times a day, and most of those moments pass without a "
      "thought. Each of them could be a reminder of what matters.";
  return ui::App({.home = ui::ColoredBox({.color = ui::Color(0xFF00193E),
                                          .child = Reveal({.paragraphs = {{ui::textSpan(text)},
                                                                          {ui::textSpan("That is "), ui::textSpan("five hours", ui::TextStyle{.color = ui::Colors::white}),
                                                                           ui::textSpan(" a day.")}},
                                                           .buttonLabel = "Continue"})}),
                  .localizationsDelegates = {tessarin::appLocalizationsDelegate()},
                  .debugShowCheckedModeBanner = false});
}

void BM_OrvessaRevealTickFrame(benchmark::State& state) {
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  tessarin::Dimensions::setScreenHeight(852);
  ui::WidgetTester t;
  t.setSurfaceSize({393, 852});
  int ticks = 0;
  // The empty box takes the old reveal off the tree, so the next pump builds a new one that types
  // from the start instead of updating the one in place. The start delay and a first paint are
  // spent here, outside the timed part.
  auto restart = [&] {
    t.pumpWidget(ui::SizedBox({}));
    t.pumpWidget(reveal());
    t.pump(Reveal::kStartDelay);
    t.renderToImage(3);
    ticks = 0;
  };
  restart();
  for (auto _ : state) {
    t.pump(Reveal::kTick);
    benchmark::DoNotOptimize(t.renderToImage(3).pixels.data());
    // At one character a tick, 150 ticks end inside the first paragraph, which has 172, so each
    // timed frame still has text to add. The check follows the frame, so the 150th is timed as
    // well.
    if (++ticks == 150) {  // before the text runs out
      state.PauseTiming();
      restart();
      state.ResumeTiming();
    }
  }
  // The reveal leaves the tree while its preferences still stand; they are reset after it.
  t.pumpWidget(ui::SizedBox({}));
  platform::SharedPrefs::reset();
}
// No iteration count is fixed, so a run can outlast one text; the restart in the loop is what
// allows that.
BENCHMARK(BM_OrvessaRevealTickFrame)->Unit(benchmark::kMillisecond);

}  // namespace
