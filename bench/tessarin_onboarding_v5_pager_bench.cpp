// The v5 pager's masked move on a phone (393 x 852 points at 3x): one frame of the 150 ms fade
// and slide out, the jump with the page placed on the other side, or the fade back in, the tree
// painted to a picture; next and back in turn between the madhab and notifications pages. Its
// pair: the same pager standing still on the madhab page.

#include <benchmark/benchmark.h>

#include <optional>

#include "bench/onboarding_pager_frames.h"

#include "tessarin/screens/onboarding_v5/onboarding_v5_coordinator.h"
#include "tessarin/utils/dimensions.h"
#include "ui/widgets/basic.h"

namespace {

void pagerFrames(benchmark::State& state, bool moving) {
  quietOnboardingBench();
  tessarin::Dimensions::setScreenHeight(852);
  {
    ui::ViewConfiguration view;
    view.size = {393, 852};
    view.padding = view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
    ui::WidgetTester t(view);
    tessarin::OnboardingV5DefinitionOptions definition;
    definition.watchPaired = []() -> runtime::Future<bool> { co_return true; };
    definition.startEarlyNotifications = [] { return std::optional<runtime::Future<void>>(); };
    t.pumpWidget(onboardingBenchApp(
        tessarin::OnboardingV5Coordinator({.initialStepId = "madhab", .definition = definition})));
    t.pump(core::Duration::milliseconds(600));
    bool forward = true;
    onboardingPagerFrames(
        state, t,
        [moving] {
          auto pager = tessarin::currentOnboardingV5Pager();
          return moving && pager && !pager->transitioning;
        },
        [&forward] {
          auto pager = tessarin::currentOnboardingV5Pager();
          if (forward) pager->navigation.next();
          else pager->navigation.back();
          forward = !forward;
        },
        "moves");
    t.pumpWidget(ui::SizedBox({}));
  }
  platform::SharedPrefs::reset();
}

void BM_OnboardingV5MaskedTransitionFrame(benchmark::State& state) { pagerFrames(state, true); }
void BM_OnboardingV5StillPagerFrame(benchmark::State& state) { pagerFrames(state, false); }
BENCHMARK(BM_OnboardingV5MaskedTransitionFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnboardingV5StillPagerFrame)->Unit(benchmark::kMillisecond);

}  // namespace
