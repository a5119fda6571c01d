#include <benchmark/benchmark.h>

#include "platform/haptics.h"
#include "platform/shared_preferences.h"
#include "runtime/loop.h"
#include "tessarin/backend/managers/haptic_experiment_manager.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/zandrel_logger.h"

namespace {

// The touch-down read of a hold: the cached record and its timing line. In production (the
// line's level off) the line is not built; in development it is built and kept in the ring
// (the console is silenced: a terminal's speed is not the app's).
void holdPatternRead(benchmark::State& state, bool debugOn) {
  runtime::TestLoop loop;
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  tessarin::ZandrelLogger::resetForTesting();
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  tessarin::EnvironmentManager::resetForTesting();
  if (!debugOn) tessarin::EnvironmentManager::instance().overrideEnvironment(tessarin::Environment::production);
  auto& m = tessarin::HapticExperimentManager::instance();
  auto ready = m.initialize();
  loop.runUntilIdle();
  ready.get();
  if (tessarin::ZandrelLogger::isEnabled(tessarin::LogLevel::debug) != debugOn) {
    state.SkipWithError("the debug level is not as asked");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.getPrayerHoldPatternData(tessarin::PrayerHoldPattern::pulse11ms));
  }
  tessarin::HapticExperimentManager::resetForTesting();
  tessarin::ZandrelLogger::resetForTesting();
  tessarin::EnvironmentManager::resetForTesting();
  platform::Haptics::instance().reset();
  platform::SharedPrefs::reset();
}

void BM_HoldPatternCachedReadDebugOff(benchmark::State& state) { holdPatternRead(state, false); }
void BM_HoldPatternCachedReadDebugOn(benchmark::State& state) { holdPatternRead(state, true); }
BENCHMARK(BM_HoldPatternCachedReadDebugOff);
BENCHMARK(BM_HoldPatternCachedReadDebugOn);

}  // namespace
