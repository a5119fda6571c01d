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

// A value the bench sets; the timelapse rebuilds on each change.
class Dial final : public ui::Animation<double> {
 public:
  double value() const override { return v_; }
  ui::AnimationStatus status() const override { return ui::AnimationStatus::forward; }
  ui::ListenerId addListener(std::function<void()> l) override { return listeners_.add(std::move(l)); }
  void removeListener(ui::ListenerId id) override { listeners_.remove(id); }
  ui::ListenerId addStatusListener(std::function<void(ui::AnimationStatus)>) override { return 0; }
  void removeStatusListener(ui::ListenerId) override {}
  void set(double v) {
    v_ = v;
    listeners_.notify("bench dial");
  }

 private:
  double v_ = 0;
  ui::ListenerList listeners_;
};

void BM_OnboardingTimelapseFrame(benchmark::State& state) {
  ui::ViewConfiguration view;
  view.padding = view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
  ui::WidgetTester t(view);
  auto sweep = std::make_shared<Dial>();
  auto weather = std::make_shared<Dial>();
  t.pumpWidget(ui::App({.home = ui::Padding({.padding = ui::EdgeInsets::all(12),
                                             .child = tessarin::OnboardingPrayerTimelapseV9({.sweep = sweep, .weather = weather})}),
                        .localizationsDelegates = {tessarin::ArabicDigitLocalizations::delegate()},
                        .debugShowCheckedModeBanner = false}));
  t.renderToImage(3);
  int step = 0;
  for (auto _ : state) {
    sweep->set((step++ % 100) / 100.0);
    t.pump();
    benchmark::DoNotOptimize(t.renderToImage(3).pixels.data());
  }
}
BENCHMARK(BM_OnboardingTimelapseFrame)->Unit(benchmark::kMillisecond);

}  // namespace
