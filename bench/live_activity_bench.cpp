// The Live Activities: each presentation of the prayer reminder and of the Ramadan activity
// drawn at 3× as the widget extension draws it for the system (view built, laid out, painted,
// PNG written), from the system's record at a fixed moment.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/bench_environment.h"
#include "bench/bench_temp_dir.h"
#include "core/fixed_clock.h"
#include "core/json.h"
#include "core/time_zone.h"
#include "ios/Zandrel widget/LiveActivity/live_activity_render.h"
#include "platform/live_activities.h"
#include "platform/user_defaults.h"

namespace {

// Noon in Riyadh (UTC+3). The activities' times and the drawing clock both come from it, so they
// agree whatever the real date.
constexpr const char* kAt = "2026-03-02T09:00:00Z";

struct Activities {
  platform::LiveActivityRecord reminder, ramadan;
};

// A data directory of its own, each benchmark's for its run.
bench::ScopedEnvironment activityHome() {
  // One directory serves all these benchmarks, while each call returns a new guard whose end puts
  // ZANDREL_HOME back.
  static const std::string dir = bench::temporaryDirectory("activity-bench");
  return {{"ZANDREL_HOME", dir}};
}

// Made at the first benchmark, in its data directory.
const Activities& activities() {
  static const Activities a = [] {
    core::TimeZone::setDevice(core::TimeZone::get("Asia/Riyadh"));
    // Whole seconds, the unit of all the times below.
    const int64_t at = core::DateTime::parse(kAt).microsecondsSinceEpoch() / 1'000'000;
    // The window runs from 08:50 to 09:20 UTC, so at kAt 10 of its 30 minutes are gone. Its end
    // goes into both objects and must be the same in each.
    auto reminder = *platform::LiveActivitySystem::start(
        "PrayerReminderAttributes", core::Json{{"prayer", "dhuhr"}, {"day", "2026-03-02"}, {"windowStartEpoch", at - 600}, {"windowEndEpoch", at + 1200}},
        core::Json{{"logged", false}, {"windowEndEpoch", at + 1200}});
    // Started from an empty object: its times and city go into the shared suite instead, under
    // keys that begin with the returned value.
    auto ramadan = *platform::LiveActivitySystem::create("{}", false);
    auto suite = platform::UserDefaults::suite("group.com.zandrel");
    auto put = [&](const char* k, int64_t v) { suite->set(ramadan + "_" + k, platform::DefaultsValue(std::to_string(v))); };
    // In UTC these are 19:00 the day before, 04:00 and 16:00 on the day, and 05:00 the day after.
    // The drawn moment thus falls between today's two times, 5 hours into a span of 12.
    put("yesterdayMaghribTime", at - 14 * 3600);
    put("todayFajrTime", at - 5 * 3600);
    put("todayMaghribTime", at + 7 * 3600);
    put("tomorrowFajrTime", at + 20 * 3600);
    suite->set(ramadan + "_cityName", platform::DefaultsValue("Riyadh"));
    suite->set(ramadan + "_hijriOffset", platform::DefaultsValue("0"));
    return Activities{*platform::LiveActivitySystem::find(reminder), *platform::LiveActivitySystem::find(ramadan)};
  }();
  return a;
}

// The home guard comes first because the first call to activities() creates the records, which
// must land in that directory. Declared first, it is also destroyed last, after the clock is
// reset. All this setup stays outside the timed loop.
void draw(benchmark::State& state, bool reminder, ios::ActivityView view) {
  const auto home = activityHome();
  const auto& a = activities();
  static core::FixedClock clock(core::DateTime::parse(kAt).microsecondsSinceEpoch());
  core::setClock(&clock);
  const auto& record = reminder ? a.reminder : a.ramadan;
  for (auto _ : state) benchmark::DoNotOptimize(ios::renderActivityPng(record, view, core::DateTime::now(), 3));
  // Withdrawn here so that later benchmarks do not run at the fixed moment.
  core::setClock(nullptr);
}

// True draws the reminder's record and false, further down, the Ramadan one.
void BM_LiveActivityReminderLock(benchmark::State& s) { draw(s, true, ios::ActivityView::lock); }
BENCHMARK(BM_LiveActivityReminderLock)->Unit(benchmark::kMillisecond);
void BM_LiveActivityReminderExpanded(benchmark::State& s) { draw(s, true, ios::ActivityView::expanded); }
BENCHMARK(BM_LiveActivityReminderExpanded)->Unit(benchmark::kMillisecond);
void BM_LiveActivityReminderCompact(benchmark::State& s) { draw(s, true, ios::ActivityView::compact); }
BENCHMARK(BM_LiveActivityReminderCompact)->Unit(benchmark::kMillisecond);
void BM_LiveActivityReminderMinimal(benchmark::State& s) { draw(s, true, ios::ActivityView::minimal); }
BENCHMARK(BM_LiveActivityReminderMinimal)->Unit(benchmark::kMillisecond);
void BM_LiveActivityRamadanLock(benchmark::State& s) { draw(s, false, ios::ActivityView::lock); }
BENCHMARK(BM_LiveActivityRamadanLock)->Unit(benchmark::kMillisecond);
void BM_LiveActivityRamadanExpanded(benchmark::State& s) { draw(s, false, ios::ActivityView::expanded); }
BENCHMARK(BM_LiveActivityRamadanExpanded)->Unit(benchmark::kMillisecond);
void BM_LiveActivityRamadanCompact(benchmark::State& s) { draw(s, false, ios::ActivityView::compact); }
BENCHMARK(BM_LiveActivityRamadanCompact)->Unit(benchmark::kMillisecond);
void BM_LiveActivityRamadanMinimal(benchmark::State& s) { draw(s, false, ios::ActivityView::minimal); }
BENCHMARK(BM_LiveActivityRamadanMinimal)->Unit(benchmark::kMillisecond);

}  // namespace
