// The watch widget extension as the watch starts it: a complication's timeline, and a render,
// from the program's start to its exit, the watch's location denied so no request waits for a fix.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_environment.h"
#include "bench/bench_temp_dir.h"
#include "bench/program_runs.h"
#include "core/json.h"
#include "platform/user_defaults.h"

namespace {

constexpr const char* kAt = "2026-06-10T09:00:00Z";

// A watch data directory of its own holding the phone's record for Makkah; the device is in
// Riyadh for each benchmark's run.
const std::string& watchDirectory() {
  static const std::string dir = [] {
    std::string d = bench::temporaryDirectory("watch-bench");
    const auto prefs = std::filesystem::path(d) / "AppGroups" / "group.com.zandrel.watchapp" / "Library" / "Preferences";
    std::filesystem::create_directories(prefs);
    const core::Json record{{"latitude", 21.4225},  {"longitude", 39.8262}, {"paramNum", 4},
                            {"cityName", "Makkah"}, {"prayerStreak", 9},    {"appLanguageCode", "en"}};
    platform::UserDefaults(prefs / "group.com.zandrel.watchapp.json")
        .set("SharedDefaults", platform::DefaultsValue(record.dump()));
    return d;
  }();
  return dir;
}

// What is wrong with the program's answer to `args` (empty when nothing): a refusal, no
// answer, a timeline without entries, a render without a picture. Timing any of those would
// time nothing worth knowing.
std::string answerFault(const std::vector<std::string>& args) {
  std::string command = std::string("'") + ZANDREL_WATCH_WIDGET_EXTENSION_PROGRAM + "'";
  for (const auto& a : args) command += " '" + a + "'";
  std::string out;
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return "the program could not be started";
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = pclose(p);
  if (args[0] == "render") {
    if (status == 0 && out.starts_with("\x89PNG\r\n\x1a\n")) return {};
  }
  const auto answer = core::Json::parse(out, nullptr, false);
  if (!answer.is_object()) return "the program gave no answer (status " + std::to_string(status) + ")";
  if (answer.contains("error")) return "the program refused: " + answer["error"].dump();
  if (args[0] == "render") return "the render gave no picture";
  if (status != 0) return "the program ended with status " + std::to_string(status);
  if (!answer.contains("entries") || answer["entries"].empty()) return "the timeline has no entry";
  return {};
}

void run(benchmark::State& state, const char* verb, const char* kind, const char* family) {
  const bench::ScopedEnvironment riyadh{{"TZ", "Asia/Riyadh"}};
  const std::vector<std::string> args{verb, kind, family, "--at", kAt, "--data-dir", watchDirectory()};
  if (const auto fault = answerFault(args); !fault.empty()) {
    state.SkipWithError((std::string(kind) + " " + family + ": " + fault).c_str());
    return;
  }
  bench::runProcesses(state, ZANDREL_WATCH_WIDGET_EXTENSION_PROGRAM, args, nullptr);
}
void timeline(benchmark::State& state, const char* kind, const char* family) { run(state, "timeline", kind, family); }

void BM_ProcessWatchTimelineNextPrayer(benchmark::State& s) { timeline(s, "NextPrayerTimeWidget", "accessoryCircular"); }
BENCHMARK(BM_ProcessWatchTimelineNextPrayer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessWatchTimelineTodaysPrayers(benchmark::State& s) {
  timeline(s, "TodaysPrayersWidget", "accessoryRectangular");
}
BENCHMARK(BM_ProcessWatchTimelineTodaysPrayers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessWatchTimelineCurrentPrayer(benchmark::State& s) {
  timeline(s, "CurrentPrayerCountdownWidget", "accessoryCircular");
}
BENCHMARK(BM_ProcessWatchTimelineCurrentPrayer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessWatchTimelineWave(benchmark::State& s) { timeline(s, "ZandrelWaveWatchWidget", "accessoryRectangular"); }
BENCHMARK(BM_ProcessWatchTimelineWave)->Unit(benchmark::kMillisecond)->UseRealTime();

// A render, handed by the program the watch starts to the one that draws (its text and the
// wave's picture).
void BM_ProcessWatchRenderWave(benchmark::State& s) { run(s, "render", "ZandrelWaveWatchWidget", "accessoryRectangular"); }
BENCHMARK(BM_ProcessWatchRenderWave)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
