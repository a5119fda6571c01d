// The watch widget extension as the watch starts it: a complication's timeline, and a render,
// from the program's start to its exit, the watch's location denied so no request waits for a fix.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/program_runs.h"
#include "core/json.h"
#include "platform/user_defaults.h"

namespace {

constexpr const char* kAt = "2026-06-10T09:00:00Z";

// A watch data directory of its own holding the phone's record for Makkah; the device in Riyadh.
const std::string& watchDirectory() {
  static const std::string dir = [] {
    std::string d = (std::filesystem::temp_directory_path() / "watch-bench-XXXXXX").string();
    if (!mkdtemp(d.data())) std::abort();
    setenv("TZ", "Asia/Riyadh", 1);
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

void run(benchmark::State& state, const char* verb, const char* kind, const char* family) {
  bench::runProcesses(state, ZANDREL_WATCH_WIDGET_EXTENSION_PROGRAM,
                      {verb, kind, family, "--at", kAt, "--data-dir", watchDirectory()}, nullptr);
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
