// The tracker preferences viewer's load (the scan of every key, the lines of each group, the
// newest 100 statuses) over a store of N habit keys beside a few of every other group, with
// its pair at a tenth of the keys: the load must stay under 50 ms at 5,000.

#include <benchmark/benchmark.h>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "tessarin/components/developer_tools/tracker_migration_model.h"

namespace {

std::shared_ptr<platform::SharedPreferences> storeOf(int habitKeys) {
  std::map<std::string, platform::PrefValue> values;
  const char* prayers[] = {"Fajr", "Dhuhr", "Asr", "Maghrib", "Isha"};
  for (int i = 0; i < habitKeys; ++i) {
    int day = i / 5;
    std::string key = "habit," + std::to_string(2020 + day / 365) + "," + std::to_string(1 + (day / 28) % 12) + "," +
                      std::to_string(1 + day % 28) + "," + prayers[i % 5];
    values[key] = int64_t(i % 4);
  }
  values["menstruationDates"] = std::string("habit,2025,1,9,Dhuhr|habit,2025,1,15,Isha");
  values["badge_1"] = true;
  values["badge_modal_shown_1"] = true;
  values["tracker_stats_longest"] = int64_t(40);
  values["missed_fasting_days"] = std::vector<std::string>{
      R"({"id":null,"date":"2025-03-12 00:00:00.000","reason":"Travel","isMadeUp":"false","dateTimeMadeUp":"null"})"};
  for (int i = 0; i < 200; ++i) values["setting_" + std::to_string(i)] = int64_t(i);
  return platform::SharedPreferences::inMemory(std::move(values));
}

void BM_TrackerPrefsViewerLoad(benchmark::State& state) {
  auto prefs = storeOf(int(state.range(0)));
  size_t shown = 0;
  for (auto _ : state) {
    auto data = tessarin::loadTrackerSharedPrefsData(*prefs);
    shown = data.at("prayer_habits").size();
    benchmark::DoNotOptimize(data);
  }
  state.counters["shown"] = double(shown);
}
BENCHMARK(BM_TrackerPrefsViewerLoad)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
