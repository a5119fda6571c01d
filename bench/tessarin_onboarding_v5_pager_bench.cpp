// The v5 pager's masked move on a phone (393 x 852 points at 3x): one frame of the 150 ms fade
// and slide out, the jump with the page placed on the other side, or the fade back in, the tree
// painted to a picture; next and back in turn between the madhab and notifications pages. Its
// pair: the same pager standing still on the madhab page.

#include <benchmark/benchmark.h>

#include <optional>

#include "platform/shared_preferences.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_coordinator.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/app.h"
#include "ui/painting/asset_bundle.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace {

void pagerFrames(benchmark::State& state, bool moving) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  tessarin::Dimensions::setScreenHeight(852);
  {
    ui::ViewConfiguration view;
    view.size = {393, 852};
    view.padding = view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
    ui::WidgetTester t(view);
    tessarin::OnboardingV5DefinitionOptions definition;
    definition.watchPaired = []() -> runtime::Future<bool> { co_return true; };
    definition.startEarlyNotifications = [] { return std::optional<runtime::Future<void>>(); };
    t.pumpWidget(ui::App({.home = tessarin::OnboardingV5Coordinator({.initialStepId = "madhab", .definition = definition}),
                          .localizationsDelegates = {tessarin::ArabicDigitLocalizations::delegate()},
                          .debugShowCheckedModeBanner = false}));
    t.pump(core::Duration::milliseconds(600));
    bool forward = true;
    int moves = 0, width = 0;
    for (auto _ : state) {
      auto pager = tessarin::currentOnboardingV5Pager();
      if (moving && pager && !pager->transitioning) {
        state.PauseTiming();
        if (forward) pager->navigation.next();
        else pager->navigation.back();
        forward = !forward;
        ++moves;
        state.ResumeTiming();
      }
      t.pump(core::Duration::milliseconds(16));
      auto image = t.renderToImage(3.0);
      width = image.width;
      benchmark::DoNotOptimize(image);
    }
    state.counters["image_width"] = width;
    state.counters["moves"] = moves;
    t.pumpWidget(ui::SizedBox({}));
  }
  platform::SharedPrefs::reset();
}

void BM_OnboardingV5MaskedTransitionFrame(benchmark::State& state) { pagerFrames(state, true); }
void BM_OnboardingV5StillPagerFrame(benchmark::State& state) { pagerFrames(state, false); }
BENCHMARK(BM_OnboardingV5MaskedTransitionFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnboardingV5StillPagerFrame)->Unit(benchmark::kMillisecond);

}  // namespace
