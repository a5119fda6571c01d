// The v9 onboarding stage sliding between two cached stand-in pages on a phone (393 x 852
// points at 3x): one frame of the slide (the slots moved, the chrome, the tree painted to a
// picture). The stage moves forward and back, one step at a time, for as long as it runs.
// The v3 pager's masked jump (seven pages apart, back and forth): one frame of the fade and
// shift, the jump or the fade back in, painted the same way.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "bench/onboarding_pager_frames.h"

#include "tessarin/screens/onboarding_v3/onboarding_v3_coordinator.h"
#include "tessarin/screens/onboarding_v9/stage/onboarding_v9_stage.h"
#include "ui/widgets/basic.h"

namespace {

using namespace tessarin::onboarding_v9;

// A session that knows its facts at once and touches nothing.
class QuietEffects final : public tessarin::onboarding_route::SilentEffects<Flow> {
 public:
  QuietEffects()
      : SilentEffects(tessarin::OnboardingServices::process(), {.liveActivity = true},
                      "customization_start") {}
  RouteFacts captureFacts(const SessionFacts& session) override { return {.session = session, .dateOfBirthGiven = true}; }
};

void BM_OnboardingV9SlideFrame(benchmark::State& state) {
  quietOnboardingBench();
  {
    ui::WidgetTester t;
    t.setSurfaceSize({393, 852});
    t.pumpWidget(onboardingBenchApp(tessarin::OnboardingV9Stage({.effects = [](std::function<ui::BuildContext*()>) {
                                                                   return std::make_shared<QuietEffects>();
                                                                 },
                                                                 .specFor = standInSpec})));
    t.pump(core::Duration::milliseconds(100));
    auto& stage = t.state<tessarin::OnboardingV9StageState>(ui::find::byType<tessarin::OnboardingV9Stage>());
    bool forward = true;
    onboardingPagerFrames(
        state, t,
        [&stage] { return std::holds_alternative<tessarin::onboarding_route::Resting<Flow>>(stage.engine().state()); },
        [&] {
          if (forward) {
            stage.engine().scopeFor(stage.engine().currentVisit())->next();
          } else {
            stage.engine().back();
          }
          forward = !forward;
          t.pump();  // the move prepared and its incoming page mounted
        },
        "slides");
    state.counters["page_builds"] = stage.pageBuilds();
    t.pumpWidget(ui::SizedBox({}));
  }
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_OnboardingV9SlideFrame)->Unit(benchmark::kMillisecond);

void BM_OnboardingV3MaskedJumpFrame(benchmark::State& state) {
  quietOnboardingBench();
  {
    ui::WidgetTester t;
    t.setSurfaceSize({393, 852});
    tessarin::OnboardingV3FlowOptions flow;
    flow.watchPaired = []() -> runtime::Future<bool> { co_return false; };
    flow.startEarlyNotifications = [] { return std::optional<runtime::Future<void>>(); };
    t.pumpWidget(onboardingBenchApp(tessarin::OnboardingV3Coordinator({.flow = flow, .startAt = "privacy_upsell"})));
    t.pump(core::Duration::milliseconds(100));
    bool far = true;
    onboardingPagerFrames(
        state, t,
        [] {
          auto pager = tessarin::currentOnboardingV3Pager();
          return pager && !pager->transitioning;
        },
        [&far] {
          tessarin::currentOnboardingV3Pager()->jumpToStep(far ? "customization_start" : "privacy_upsell");
          far = !far;
        },
        "jumps");
    t.pumpWidget(ui::SizedBox({}));
  }
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_OnboardingV3MaskedJumpFrame)->Unit(benchmark::kMillisecond);

}  // namespace
