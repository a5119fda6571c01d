// The app's start on the stand-ins: the bootstrap without its splash hold (every platform
// call answered by nobody, the push core up at once, no official-times store), and the first
// frame after it: the providers and the root view on the main tabs with the app's own prayers
// tab, at 393 x 852 points at 3x (build, layout and the software paint).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/bench_environment.h"
#include "bench/bench_temp_dir.h"
#include "platform/app_links.h"
#include "platform/shared_preferences.h"
#include "runtime/loop.h"
#include "tessarin/app/app_providers.h"
#include "tessarin/app/app_tabs.h"
#include "tessarin/app/app_wiring.h"
#include "tessarin/app/bootstrap.h"
#include "tessarin/app/deep_links.h"
#include "tessarin/app/startup/launch_notification_store.h"
#include "tessarin/app/startup/startup_hooks.h"
#include "tessarin/app/startup/startup_timing_tracker.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/services/prayer_la_nudge/prayer_la_nudge_service.h"
#include "tessarin/utils/prefs_store_gate.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/renderer.h"
#include "ui/widgets/basic.h"

namespace {

// One data directory for the process, removed when it ends, each benchmark's for its run.
bench::ScopedEnvironment benchHome() {
  // Initialised on the first call only, so both benchmarks get the same path.
  static const std::string dir = bench::temporaryDirectory("zandrel-app-bench");
  return {{"ZANDREL_HOME", dir}};
}

void BM_BootstrapOnStandIns(benchmark::State& state) {
  // Kept in a named variable so the setting lasts for the whole benchmark; a temporary would end
  // with its statement.
  const auto home = benchHome();
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  for (auto _ : state) {
    state.PauseTiming();
    runtime::TestLoop loop;
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory(
        {{"onboardingComplete", true}, {"latitude", 51.5}, {"longitude", -0.12}}));
    // These states outlive an iteration. Without the resets, the second start would find what the
    // first one left and measure less than a cold start.
    tessarin::resetBootstrapForTesting();
    tessarin::StartupHooks::resetForTesting();
    tessarin::StartupTimingTracker::resetForTesting();
    tessarin::PrefsStoreGate::setLastResultForTesting(std::nullopt);
    tessarin::FeatureFlagManager::resetForTesting();
    auto& hooks = tessarin::BootstrapHooks::current();
    hooks.initializeFirebaseCore = [] { return runtime::Future<void>::done(); };
    hooks.openOfficialTimesOwner = [] {
      return runtime::Future<std::shared_ptr<tessarin::StoreOwner>>::value(nullptr);
    };
    // Drops the callback it is given: no frame is drawn here, so work put off until after one
    // stays out of the measurement.
    hooks.afterNextFrame = [](std::function<void()>) {};
    state.ResumeTiming();
    // The call returns a future, and the steps it still has queued run while the loop drains, so
    // both calls belong to the timed part.
    auto f = tessarin::bootstrapApp();
    loop.runUntilIdle();
    benchmark::DoNotOptimize(f.isDone());
    state.PauseTiming();
    tessarin::PrayerLaNudgeService::resetForTesting();
    platform::SharedPrefs::reset();
    // Fires timers due within 20 seconds of the loop's own clock while this iteration's loop still
    // exists, with the timing paused.
    loop.advance(core::Duration::seconds(20));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BootstrapOnStandIns)->Unit(benchmark::kMillisecond);

void BM_FirstFrameAfterBootstrap(benchmark::State& state) {
  const auto home = benchHome();
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  ui::raster::RenderOptions o;
  // In points: at ratio 3 the painted picture is 1179 x 2556 pixels.
  o.view.size = {393, 852};
  o.view.devicePixelRatio = 3;
  o.view.padding = o.view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
  // A fixed instant, so the frame's content does not depend on the day the benchmark is run.
  o.at = core::DateTime::utc(2026, 3, 1, 12);
  tessarin::AppData record;
  // The record carries the same coordinates as the preferences set in each iteration, so the two
  // sources agree.
  record.hasCoords = true;
  record.latitude = 51.5;
  record.longitude = -0.12;
  for (auto _ : state) {
    state.PauseTiming();
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory(
        {{"onboardingComplete", true}, {"latitude", 51.5}, {"longitude", -0.12}}));
    tessarin::resetBootstrapForTesting();
    tessarin::FeatureFlagManager::resetForTesting();
    // Process-wide streams made on the last frame's loop.
    tessarin::LocalNotificationLaunchStore::resetForTesting();
    tessarin::resetDeepLinkStateForTesting();
    tessarin::resetAppCollaboratorsForTesting();
    platform::AppLinks::resetForTesting();
    platform::BackgroundFetch::resetForTesting();
    platform::BackgroundLocation::resetForTesting();
    // Filled first and then published through the shared pointer, before the view that uses the
    // tabs is built.
    auto hooks = std::make_shared<tessarin::MainScaffoldHooks>();
    tessarin::installAppTabPages(*hooks);
    tessarin::MainScaffoldHooks::shared() = hooks;
    state.ResumeTiming();
    // Only wraps the closure, with its own copy of the record; the provider tree is built when the
    // renderer calls it.
    auto view = ui::Builder([record](ui::BuildContext& c) { return tessarin::buildMultiProviderApp(c, record); });
    // No painted callback is set in the options, so the clock runs until this call returns, beyond
    // the painting itself.
    benchmark::DoNotOptimize(ui::raster::renderToImage(view, o));
    state.PauseTiming();
    tessarin::PrayerLaNudgeService::resetForTesting();
    platform::SharedPrefs::reset();
    state.ResumeTiming();
  }
  // Leaves empty hooks behind, so a benchmark run later in this process does not inherit the app's
  // tab pages.
  tessarin::MainScaffoldHooks::shared() = std::make_shared<tessarin::MainScaffoldHooks>();
}
BENCHMARK(BM_FirstFrameAfterBootstrap)->Unit(benchmark::kMillisecond);

}  // namespace
