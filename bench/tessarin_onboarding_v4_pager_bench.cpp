// The v4 pager on a phone, 393 x 852 at 3x, over the flow's real pages: a frame of a masked jump
// (the page area fading and shifting, the far page built at the switch) and its pair, a frame of
// the same pager at rest on the page.

#include <benchmark/benchmark.h>

#include "bench/bench_once.h"

#include "platform/shared_preferences.h"
#include "tessarin/previews/onboarding_v4/onboarding_v4_pager_views.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_coordinator.h"
#include "tessarin/utils/dimensions.h"
#include "ui/painting/asset_bundle.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace {

constexpr core::Duration kFrame = core::Duration::milliseconds(16);

// Four pages apart, so every move between them is masked.
constexpr const char* kNear = "customization_start";
constexpr const char* kFar = "madhab";

ui::ViewConfiguration phone() {
  ui::ViewConfiguration view;
  view.size = {393, 852};
  view.padding = view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
  return view;
}

// The pager on the phone, resumed on `step` and settled there.
void showPager(ui::WidgetTester& t, const char* step) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  tessarin::Dimensions::setScreenHeight(852);
  t.pumpWidget(tessarin::onboardingV4PagerPreview(step));
  t.pump(core::Duration::milliseconds(600));
}

void BM_OnboardingV4MaskedJumpFrame(benchmark::State& state) {
  ui::WidgetTester t(phone());
  showPager(t, kNear);
  bool there = false;
  for (auto _ : state) {
    if (!tessarin::currentOnboardingV4Pager()->transitioning) {
      state.PauseTiming();
      there = !there;
      tessarin::jumpOnboardingV4PagerTo(there ? kFar : kNear);
      state.ResumeTiming();
    }
    t.pump(kFrame);
    benchmark::DoNotOptimize(t.renderToImage(3).pixels.data());
  }
  t.pumpWidget(ui::SizedBox({}));
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_OnboardingV4MaskedJumpFrame)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(170));

void BM_OnboardingV4RestingFrame(benchmark::State& state) {
  ui::WidgetTester t(phone());
  showPager(t, kFar);
  for (auto _ : state) {
    t.pump(kFrame);
    benchmark::DoNotOptimize(t.renderToImage(3).pixels.data());
  }
  t.pumpWidget(ui::SizedBox({}));
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_OnboardingV4RestingFrame)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(170));

}  // namespace
