// The three Screen Time extensions' callbacks, each as one run of the program does it: a
// prayer window's start and its end with a selection and a log (the monitor), a bypass tap (the
// shield action), and the shield of an app with the times computed from the record (the
// shield configuration) - first in this process, then as the system runs them: the program
// started for one callback, timed from its start to its exit (through GNU time, which measures
// its peak resident memory: "max_rss_kb", the largest of the runs; "cpu_ms", the program's
// user and system time a run, on average).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/time_zone.h"
#include "ios/OrvessaKit/orvessa_keys.h"
#include "ios/ZandrelDeviceActivityMonitor/device_activity_monitor.h"
#include "ios/ZandrelShieldAction/shield_action.h"
#include "ios/ZandrelShieldConfiguration/shield_configuration.h"
#include "platform/paths.h"
#include "platform/screen_time.h"
#include "platform/settings.h"
#include "platform/user_defaults.h"

extern char** environ;

namespace {

constexpr const char* kWindow = "com.zandrel.prayer.dhuhr_day20250307";

// A data directory of its own, with the feature on, two apps and a category selected and a
// record; the device zone Istanbul.
void prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  std::string dir = (std::filesystem::temp_directory_path() / "screen-time-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) std::abort();
  setenv("ZANDREL_HOME", dir.c_str(), 1);
  setenv("TZ", "Europe/Istanbul", 1);
  setenv("ZANDREL_SYSTEM_TIME", "2025-03-07T10:30:00Z", 1);
  platform::Settings::reload();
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
}

// Each bypass leaves a profile and a schedule; the next run starts without them.
void forgetBypasses() {
  orvessa::OrvessaKeys::sharedDefaults()->remove(std::string(orvessa::OrvessaKeys::bypassedAppsKey));
  platform::DeviceActivityCenter().stopMonitoringAll();
}

void BM_MonitorWindowStart(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    ios::DeviceActivityMonitorExtension monitor;
    monitor.intervalDidStart(kWindow);
  }
}
BENCHMARK(BM_MonitorWindowStart)->Unit(benchmark::kMillisecond);

void BM_MonitorWindowEnd(benchmark::State& state) {
  prepare();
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
  prepare();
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
  prepare();
  orvessa::OrvessaKeys::sharedDefaults()->remove(std::string(orvessa::OrvessaKeys::currentPrayerKey));
  for (auto _ : state) {
    ios::ShieldConfigurationExtension extension;
    benchmark::DoNotOptimize(extension.configurationShieldingApplication());
  }
}
BENCHMARK(BM_ShieldConfigurationComputed)->Unit(benchmark::kMillisecond);

// --- the programs, one process per callback ---

// Starts the program with `args` (its output to /dev/null) and waits for it; false when it
// could not be run or did not end with 0. Its peak resident memory (KiB) goes to `rss` when
// /usr/bin/time is there to measure it: a child started from this process would count this
// process's pages before its exec as its own, a child of GNU time counts only the program's.
bool runProgram(const char* program, std::vector<std::string> args, long& rss, double& cpuMs) {
  static const bool measured = access("/usr/bin/time", X_OK) == 0;
  static const std::string rssFile =
      (std::filesystem::temp_directory_path() / ("screen-time-bench-rss-" + std::to_string(getpid()))).string();
  std::vector<std::string> command;
  if (measured) command = {"/usr/bin/time", "-f", "%M", "-o", rssFile};
  command.push_back(program);
  for (auto& a : args) command.push_back(std::move(a));
  std::vector<char*> argv;
  for (auto& a : command) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return false;
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  // The child's and its waited-for children's: the program's (and GNU time's few microseconds).
  cpuMs = (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
  rss = -1;
  if (measured) {
    if (FILE* f = std::fopen(rssFile.c_str(), "r")) {
      if (std::fscanf(f, "%ld", &rss) != 1) rss = -1;
      std::fclose(f);
    }
  }
  return true;
}

void runProcesses(benchmark::State& state, const char* program, const std::vector<std::string>& args,
                  void (*between)()) {
  prepare();
  long peak = -1;
  double cpu = 0;
  for (auto _ : state) {
    long rss = -1;
    double cpuMs = 0;
    if (!runProgram(program, args, rss, cpuMs)) {
      state.SkipWithError("the program failed");
      break;
    }
    peak = std::max(peak, rss);
    cpu += cpuMs;
    if (between) {
      state.PauseTiming();
      between();
      state.ResumeTiming();
    }
  }
  if (peak >= 0) state.counters["max_rss_kb"] = double(peak);
  if (state.iterations() > 0) state.counters["cpu_ms"] = cpu / double(state.iterations());
}

void BM_ProcessMonitorWindowStart(benchmark::State& state) {
  runProcesses(state, ZANDREL_MONITOR_PROGRAM, {"intervalDidStart", kWindow}, nullptr);
}
BENCHMARK(BM_ProcessMonitorWindowStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessMonitorWindowEnd(benchmark::State& state) {
  runProcesses(state, ZANDREL_MONITOR_PROGRAM, {"intervalDidEnd", kWindow},
               [] { ios::DeviceActivityMonitorExtension().intervalDidStart(kWindow); });
}
BENCHMARK(BM_ProcessMonitorWindowEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessShieldActionBypass(benchmark::State& state) {
  runProcesses(state, ZANDREL_SHIELD_ACTION_PROGRAM, {"secondary", "application", "mail"}, forgetBypasses);
}
BENCHMARK(BM_ProcessShieldActionBypass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessShieldActionClose(benchmark::State& state) {
  runProcesses(state, ZANDREL_SHIELD_ACTION_PROGRAM, {"primary", "application", "mail"}, nullptr);
}
BENCHMARK(BM_ProcessShieldActionClose)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessShieldConfiguration(benchmark::State& state) {
  runProcesses(state, ZANDREL_SHIELD_CONFIGURATION_PROGRAM, {"application"}, nullptr);
}
BENCHMARK(BM_ProcessShieldConfiguration)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
