// The three Screen Time extensions' callbacks, each as one run of the program does it: a
// prayer window's start and its end with a selection and a log (the monitor), a bypass tap (the
// shield action), and the shield of an app with the times computed from the record (the
// shield configuration) - first in this process, then as the system runs them: the program
// started for one callback, timed from its start to its exit (through GNU time, which measures
// its peak resident memory: "max_rss_kb", the largest of the runs; "cpu_ms", the program's
// user and system time a run, on average).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/bench_environment.h"
#include "bench/bench_temp_dir.h"
#include "bench/program_runs.h"
#include "core/json.h"
#include "core/time_zone.h"
#include "ios/OrvessaKit/orvessa_keys.h"
#include "ios/ZandrelDeviceActivityMonitor/device_activity_monitor.h"
#include "ios/ZandrelShieldAction/shield_action.h"
#include "ios/ZandrelShieldConfiguration/shield_configuration.h"
#include "platform/paths.h"
#include "platform/screen_time.h"
#include "platform/user_defaults.h"

namespace {

constexpr const char* kWindow = "com.zandrel.prayer.dhuhr_day20250307";

// A data directory of its own, with the feature on, two apps and a category selected and a
// record; the device zone Istanbul: the benchmark's environment for its run, the data written at
// the first.
bench::ScopedEnvironment prepare() {
  static const std::string dir = bench::temporaryDirectory("screen-time-bench");
  bench::ScopedEnvironment environment{
      {"ZANDREL_HOME", dir}, {"TZ", "Europe/Istanbul"}, {"ZANDREL_SYSTEM_TIME", "2025-03-07T10:30:00Z"}};
  static bool done = false;
  if (done) return environment;
  done = true;
  core::TimeZone::setDevice(core::TimeZone::get("Europe/Istanbul"));
  auto suite = orvessa::OrvessaKeys::sharedDefaults();
  suite->set(std::string(orvessa::OrvessaKeys::isFeatureEnabled), platform::DefaultsValue(true));
  const auto selection = platform::FamilyActivitySelection{{"mail", "chat"}, {"games"}, {}}.encode();
  suite->set(std::string(orvessa::OrvessaKeys::selectedAppsData),
             platform::DefaultsValue(platform::DefaultsValue::Data(selection.begin(), selection.end())));
  core::Json record{{"latitude", 41.0082},      {"longitude", 28.9784},   {"earlierAsr", true},
                    {"paramNum", 10},           {"militaryTime", true},   {"highLatitudeRule", 0},
                    {"autoAngleSet", true},     {"fajrAngle", 18.0},      {"ishaAngle", 17.0},
                    {"autoAdjustmentSet", true}, {"fajrAdjustment", 0},   {"sunriseAdjustment", 0},
                    {"dhuhrAdjustment", 0},     {"asrAdjustment", 0},     {"maghribAdjustment", 0},
                    {"ishaAdjustment", 0},      {"appLanguageCode", "en"}, {"trackerData", "{}"}};
  suite->set("widgetData", platform::DefaultsValue(record.dump()));
  return environment;
}

// Each bypass leaves a profile and a schedule; the next run starts without them.
void forgetBypasses() {
  orvessa::OrvessaKeys::sharedDefaults()->remove(std::string(orvessa::OrvessaKeys::bypassedAppsKey));
  platform::DeviceActivityCenter().stopMonitoringAll();
}

void BM_MonitorWindowStart(benchmark::State& state) {
  const auto environment = prepare();
  for (auto _ : state) {
    ios::DeviceActivityMonitorExtension monitor;
    monitor.intervalDidStart(kWindow);
  }
}
BENCHMARK(BM_MonitorWindowStart)->Unit(benchmark::kMillisecond);

void BM_MonitorWindowEnd(benchmark::State& state) {
  const auto environment = prepare();
  for (auto _ : state) {
    state.PauseTiming();
    ios::DeviceActivityMonitorExtension().intervalDidStart(kWindow);
    state.ResumeTiming();
    ios::DeviceActivityMonitorExtension monitor;
    monitor.intervalDidEnd(kWindow);
  }
}
BENCHMARK(BM_MonitorWindowEnd)->Unit(benchmark::kMillisecond);

void BM_ShieldActionBypass(benchmark::State& state) {
  const auto environment = prepare();
  for (auto _ : state) {
    ios::ShieldActionExtension action;
    action.handleApplication(ios::ShieldAction::secondaryButtonPressed, "mail", [](ios::ShieldActionResponse) {});
    state.PauseTiming();
    forgetBypasses();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShieldActionBypass)->Unit(benchmark::kMillisecond);

void BM_ShieldConfigurationComputed(benchmark::State& state) {
  const auto environment = prepare();
  orvessa::OrvessaKeys::sharedDefaults()->remove(std::string(orvessa::OrvessaKeys::currentPrayerKey));
  for (auto _ : state) {
    ios::ShieldConfigurationExtension extension;
    benchmark::DoNotOptimize(extension.configurationShieldingApplication());
  }
}
BENCHMARK(BM_ShieldConfigurationComputed)->Unit(benchmark::kMillisecond);

// --- the programs, one process per callback ---

// The machine's floor: a program that does nothing, started and waited for the same way.
void BM_ProcessFloor(benchmark::State& state) {
  bench::runProcesses(state, "/bin/true", {}, nullptr);
}
BENCHMARK(BM_ProcessFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessMonitorWindowStart(benchmark::State& state) {
  const auto environment = prepare();
  bench::runProcesses(state, ZANDREL_MONITOR_PROGRAM, {"intervalDidStart", kWindow}, nullptr);
}
BENCHMARK(BM_ProcessMonitorWindowStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessMonitorWindowEnd(benchmark::State& state) {
  const auto environment = prepare();
  bench::runProcesses(state, ZANDREL_MONITOR_PROGRAM, {"intervalDidEnd", kWindow},
               [] { ios::DeviceActivityMonitorExtension().intervalDidStart(kWindow); });
}
BENCHMARK(BM_ProcessMonitorWindowEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessShieldActionBypass(benchmark::State& state) {
  const auto environment = prepare();
  bench::runProcesses(state, ZANDREL_SHIELD_ACTION_PROGRAM, {"secondary", "application", "mail"}, forgetBypasses);
}
BENCHMARK(BM_ProcessShieldActionBypass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessShieldActionClose(benchmark::State& state) {
  const auto environment = prepare();
  bench::runProcesses(state, ZANDREL_SHIELD_ACTION_PROGRAM, {"primary", "application", "mail"}, nullptr);
}
BENCHMARK(BM_ProcessShieldActionClose)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessShieldConfiguration(benchmark::State& state) {
  const auto environment = prepare();
  bench::runProcesses(state, ZANDREL_SHIELD_CONFIGURATION_PROGRAM, {"application"}, nullptr);
}
BENCHMARK(BM_ProcessShieldConfiguration)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
