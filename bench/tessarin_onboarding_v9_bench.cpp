// The onboarding's welcome timelapse: one frame of its day sweep rebuilt and painted on a
// phone, 393 x 852 at 3x, as the sweep moves on (the mock screen is rebuilt whole every tick).

#include <benchmark/benchmark.h>

#include "bench/bench_once.h"

#include <memory>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "platform/testing/fake_http_client.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_page_v9.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "tessarin/utils/distance_units.h"
#include "ui/widgets/provider.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_prayer_timelapse_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_tracker_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_tracker_parts_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_more_than_prayer_app_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_prayer_times_reveal_page_v9.h"
#include "ui/painting/asset_bundle.h"
#include "ui/animation/animation.h"
#include "ui/controls/app.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace {

void BM_OnboardingTimelapseFrame(benchmark::State& state) {
  ui::ViewConfiguration view;
  view.padding = view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
  ui::WidgetTester t(view);
  auto sweep = std::make_shared<ui::ProxyAnimation>();
  auto weather = std::make_shared<ui::ProxyAnimation>();
  t.pumpWidget(ui::App({.home = ui::Padding({.padding = ui::EdgeInsets::all(12),
                                             .child = tessarin::OnboardingPrayerTimelapseV9({.sweep = sweep, .weather = weather})}),
                        .localizationsDelegates = {tessarin::ArabicDigitLocalizations::delegate()},
                        .debugShowCheckedModeBanner = false}));
  t.renderToImage(3);
  int step = 0;
  for (auto _ : state) {
    sweep->setParent(std::make_shared<ui::AlwaysStoppedAnimation<double>>((step++ % 100) / 100.0));
    t.pump();
    benchmark::DoNotOptimize(t.renderToImage(3).pixels.data());
  }
}
BENCHMARK(BM_OnboardingTimelapseFrame)->Unit(benchmark::kMillisecond);

// The tracker demo with a burst of motes in flight: one 16 ms frame pumped and painted, 393 x 852
// at 3x. Fajr is unlogged and logged again every 120 frames, so a burst always flies.
void BM_OnboardingTrackerBurstFrame(benchmark::State& state) {
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  ui::ViewConfiguration view;
  view.padding = view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
  ui::WidgetTester t(view);
  t.pumpWidget(ui::App({.home = tessarin::OnboardingTrackerPageV9([] {}, true, false),
                        .localizationsDelegates = {tessarin::ArabicDigitLocalizations::delegate()},
                        .debugShowCheckedModeBanner = false}));
  const auto ring = ui::find::descendant(ui::find::byKey(ui::Key("tracker-row-fajr")), ui::find::byType<tessarin::onboarding_v9::CheckRing>());
  for (int i = 0; i < 100; ++i) t.pump(core::Duration::milliseconds(16));
  int frame = 0;
  auto step = [&] {
    if (frame % 120 == 0) t.tap(ring);
    if (frame % 120 == 1) t.tap(ring);
    ++frame;
    t.pump(core::Duration::milliseconds(16));
  };
  for (int i = 0; i < 160; ++i) step();
  t.renderToImage(3);
  for (auto _ : state) {
    step();
    benchmark::DoNotOptimize(t.renderToImage(3).pixels.data());
  }
  t.pumpWidget(ui::SizedBox({}));
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_OnboardingTrackerBurstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

// The v9 pages' busiest frames at 393 x 852 at 3x: the feature wheel under a dragging finger
// (the labels rebuilt and repainted as the wheel turns), and the prayer-times reveal 2 s in
// (headline typing, the day curve running, the clicks' timeline ticking).
namespace {

ui::WidgetPtr onV9Phone(ui::WidgetPtr page) {
  return ui::App({.home = page, .localizationsDelegates = {tessarin::ArabicDigitLocalizations::delegate()}, .debugShowCheckedModeBanner = false});
}

void BM_OnboardingWheelDragFrame(benchmark::State& state) {
  ui::ViewConfiguration view;
  view.size = {393, 852};
  view.padding = view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
  ui::WidgetTester t(view);
  t.pumpWidget(onV9Phone(tessarin::OnboardingMoreThanPrayerAppPageV9([] {}, true)));
  t.pump(core::Duration::seconds(2));
  auto finger = t.startGesture({200, 250});
  finger.moveBy({0, 20}, core::Duration::milliseconds(16));
  double dy = 3;
  int step = 0;
  for (auto _ : state) {
    if (++step % 60 == 0) dy = -dy;
    finger.moveBy({0, dy}, core::Duration::milliseconds(16));
    t.pump(core::Duration::milliseconds(16));
    benchmark::DoNotOptimize(t.renderToImage(3).pixels.data());
  }
  finger.up();
}
BENCHMARK(BM_OnboardingWheelDragFrame)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(200));

void BM_OnboardingRevealFrameAt2000Ms(benchmark::State& state) {
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  ui::ViewConfiguration view;
  view.size = {393, 852};
  view.padding = view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
  ui::WidgetTester t(view);
  t.pumpWidget(onV9Phone(tessarin::OnboardingPrayerTimesRevealPageV9({.isSettled = true})));
  t.pump(core::Duration::milliseconds(2000));
  for (auto _ : state) {
    t.pump(core::Duration::milliseconds(1));  // 200 iterations stay within 2.0-2.2 s
    benchmark::DoNotOptimize(t.renderToImage(3).pixels.data());
  }
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_OnboardingRevealFrameAt2000Ms)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(200));
// The v9 mosque page's first frame with its ten cards, painted on a phone, 393 x 852 at 3x: a
// fresh page and its nearby answer (given at once) stand untimed, then the frame that builds and
// lays out the list and its paint are timed. Reduced motion shows every card at once.
void BM_OnboardingMosquePageFirstFrame(benchmark::State& state) {
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory({{"latitude", 51.5074}, {"longitude", -0.1278}}));
  auto http = std::make_shared<platform::testing::FakeHttpClient>();
  core::Json list = core::Json::array();
  for (int i = 0; i < 10; ++i)
    list.push_back({{"id", "m" + std::to_string(i)}, {"name", "Masjid " + std::to_string(i)}, {"lat", 51.5 + 0.003 * i},
                    {"lng", -0.12}, {"address", "12 Long Street"}, {"city", "London"}});
  http->respondWith(200, core::Json{{"data", {{"masjids", list}}}}.dump());
  auto client = std::make_shared<tessarin::MasjidTimesClient>("https://svc.test", "s", std::nullopt, http);
  ui::ViewConfiguration view;
  view.padding = view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
  view.disableAnimations = true;
  ui::WidgetTester t(view);
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    t.pumpWidget(ui::Provider<tessarin::MasjidTimesClient>::value(
        client, ui::App({.home = tessarin::OnboardingMosquePageV9({.isSettled = true, .key = ui::Key(std::to_string(run++))}),
                         .localizationsDelegates = {tessarin::ArabicDigitLocalizations::delegate()},
                         .debugShowCheckedModeBanner = false})));
    t.loop().runUntilIdle();
    state.ResumeTiming();
    t.pump();
    benchmark::DoNotOptimize(t.renderToImage(3).pixels.data());
  }
  t.pumpWidget(ui::SizedBox({}));
  t.loop().runUntilIdle();
  tessarin::DistanceUnits::resetForTesting();  // its loaded future belongs to this tester's loop
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_OnboardingMosquePageFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
