// The widget extension: each provider's timeline as one run of the program makes it (the
// record read, the shared schedule made afresh, every entry), an entry drawn, and the program
// as the system starts it for a timeline and for a render, from its start to its exit (a render
// is the program the system starts handing the run to the one that draws).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/bench_environment.h"
#include "bench/bench_temp_dir.h"
#include "bench/first_frame_pairs.h"
#include "core/fixed_clock.h"
#include "core/json.h"
#include "core/time_zone.h"
#include "ios/Shared/Providers/current_prayer_widget_provider.h"
#include "ios/Shared/Providers/shared_prayer_time_manager.h"
#include "ios/Shared/View/widget_root.h"
#include "ios/Shared/app_group.h"
#include "ios/Shared/extension_process.h"
#include "ios/Zandrel widget/Providers/prayer_tracker_widget_provider.h"
#include "ios/Zandrel widget/Providers/zandrel_widget_provider.h"
#include "ios/Zandrel widget/View/FastingCountdownWidget/fasting_widget_provider.h"
#include "ios/Zandrel widget/widget_extension.h"
#include "ios/Zandrel widget/widget_render.h"
#include "platform/user_defaults.h"
#include "ui/raster/renderer.h"

namespace {

constexpr const char* kWidgetAt = "2026-06-10T09:00:00Z";

// A data directory of its own with the app's record for Makkah; the device in Riyadh, the
// system's time fixed: the benchmark's environment for its run, the record written at the first.
bench::ScopedEnvironment prepare() {
  static const std::string dir = bench::temporaryDirectory("widget-bench");
  bench::ScopedEnvironment environment{{"ZANDREL_HOME", dir}, {"TZ", "Asia/Riyadh"}, {ios::kSystemTimeVariable, kWidgetAt}};
  static bool done = false;
  if (done) return environment;
  done = true;
  core::TimeZone::setDevice(core::TimeZone::get("Asia/Riyadh"));
  static core::FixedClock clock(core::DateTime::parse(kWidgetAt).microsecondsSinceEpoch());
  core::setClock(&clock);
  const core::Json record{{"latitude", 21.4225},  {"longitude", 39.8262}, {"paramNum", 4},
                          {"cityName", "Makkah"}, {"prayerStreak", 9},    {"appLanguageCode", "en"}};
  platform::UserDefaults::suite("group.com.zandrel")->set("widgetData", platform::DefaultsValue(record.dump()));
  return environment;
}

template <class Provider>
void timeline(benchmark::State& state, const Provider& provider, ios::WidgetFamily family) {
  const auto environment = prepare();
  const ios::TimelineContext context{family, ios::defaultDisplaySize(family), false};
  size_t entries = 0;
  for (auto _ : state) {
    // Each run of the program starts without a schedule.
    ios::resetSharedPrayerTimeManagerForTesting();
    // The program holds the suite's writes until it answers.
    platform::UserDefaults::Batch batch(ios::sharedSuite());
    entries = provider.getTimeline(context).entries.size();
  }
  state.counters["entries"] = double(entries);
}

void BM_WidgetTimelineMain(benchmark::State& state) {
  timeline(state, ios::ZandrelWidgetProvider(), ios::WidgetFamily::systemMedium);
}
BENCHMARK(BM_WidgetTimelineMain)->Unit(benchmark::kMillisecond);

void BM_WidgetTimelineWave(benchmark::State& state) {
  timeline(state, ios::ExtraPrayersWidgetProvider(), ios::WidgetFamily::accessoryRectangular);
}
BENCHMARK(BM_WidgetTimelineWave)->Unit(benchmark::kMillisecond);

void BM_WidgetTimelineCurrentPrayer(benchmark::State& state) {
  timeline(state, ios::CurrentPrayerWidgetProvider(ios::ComplicationKind::currentPrayerCountdown),
           ios::WidgetFamily::accessoryCircular);
}
BENCHMARK(BM_WidgetTimelineCurrentPrayer)->Unit(benchmark::kMillisecond);

void BM_WidgetTimelineFasting(benchmark::State& state) {
  timeline(state, ios::FastingWidgetProvider(), ios::WidgetFamily::systemMedium);
}
BENCHMARK(BM_WidgetTimelineFasting)->Unit(benchmark::kMillisecond);

void BM_WidgetTimelineTracker(benchmark::State& state) {
  timeline(state, ios::PrayerTrackerWidgetProvider(), ios::WidgetFamily::systemMedium);
}
BENCHMARK(BM_WidgetTimelineTracker)->Unit(benchmark::kMillisecond);

// The entry of the program's timeline shown now.
core::Json entryShownNow(const char* kind, ios::WidgetFamily family) {
  ios::resetSharedPrayerTimeManagerForTesting();
  ios::WidgetRequest request;
  request.verb = ios::WidgetRequest::Verb::timeline;
  request.kind = kind;
  request.family = family;
  const auto answer = ios::answerWidgetRequest(request);
  core::Json entry = answer["entries"][0];
  for (const auto& e : answer["entries"]) {
    if (ios::dateFromJson(e["date"]) <= core::DateTime::now()) entry = e;
  }
  return entry;
}

// An entry drawn at 3x as the system shows it, for each kind and family: the entry the
// program's timeline gives at the moment. The system keeps the pixels; the PNG the host writes
// of them is timed apart ("png_ms", on average).
void render(benchmark::State& state, const char* kind, ios::WidgetFamily family, const char* at = kWidgetAt) {
  const auto environment = prepare();
  const auto config = *ios::widgetConfiguration(kind, 17);
  const core::FixedClock clock(core::DateTime::parse(at).microsecondsSinceEpoch());
  core::setClock(&clock);
  const core::Json entry = entryShownNow(kind, family);
  const auto env = ios::widgetEnvironment(config, family, ios::defaultDisplaySize(family), 17, core::DateTime::now(), {});
  ios::registerWidgetBundle();
  std::chrono::steady_clock::duration encoding{};
  for (auto _ : state) {
    try {
      auto image = ios::view::renderWidget(ios::widgetContent(config, family, entry), {.environment = env, .scale = 3});
      state.PauseTiming();
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(image.encodePng());
      encoding += std::chrono::steady_clock::now() - start;
      state.ResumeTiming();
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
  }
  if (state.iterations() > 0) {
    state.counters["png_ms"] = std::chrono::duration<double, std::milli>(encoding).count() / double(state.iterations());
  }
  static core::FixedClock fixed(core::DateTime::parse(kWidgetAt).microsecondsSinceEpoch());
  core::setClock(&fixed);
}

void BM_WidgetRenderMainMedium(benchmark::State& s) { render(s, "Zandrel_Widget", ios::WidgetFamily::systemMedium); }
BENCHMARK(BM_WidgetRenderMainMedium)->Unit(benchmark::kMillisecond);
void BM_WidgetRenderMainCircular(benchmark::State& s) { render(s, "Zandrel_Widget", ios::WidgetFamily::accessoryCircular); }
BENCHMARK(BM_WidgetRenderMainCircular)->Unit(benchmark::kMillisecond);
void BM_WidgetRenderCountdownMedium(benchmark::State& s) {
  render(s, "HomeScreenCountdownWidget", ios::WidgetFamily::systemMedium);
}
BENCHMARK(BM_WidgetRenderCountdownMedium)->Unit(benchmark::kMillisecond);
void BM_WidgetRenderWaveDay(benchmark::State& s) { render(s, "ZandrelWaveWidget", ios::WidgetFamily::accessoryRectangular); }
BENCHMARK(BM_WidgetRenderWaveDay)->Unit(benchmark::kMillisecond);
// At night the wave carries six markers.
void BM_WidgetRenderWaveNight(benchmark::State& s) {
  render(s, "ZandrelWaveWidget", ios::WidgetFamily::accessoryRectangular, "2026-06-10T20:00:00Z");
}
BENCHMARK(BM_WidgetRenderWaveNight)->Unit(benchmark::kMillisecond);
void BM_WidgetRenderCurrentPrayerRing(benchmark::State& s) {
  render(s, "CurrentPrayerProgressWidget", ios::WidgetFamily::accessoryCircular);
}
BENCHMARK(BM_WidgetRenderCurrentPrayerRing)->Unit(benchmark::kMillisecond);
void BM_WidgetRenderFastingMedium(benchmark::State& s) {
  render(s, "Zandrel_FastingCountdownWidget", ios::WidgetFamily::systemMedium);
}
BENCHMARK(BM_WidgetRenderFastingMedium)->Unit(benchmark::kMillisecond);
void BM_WidgetRenderTrackerGrid(benchmark::State& s) {
  render(s, "Prayer_Tracker_Grid_Widget", ios::WidgetFamily::systemMedium);
}
BENCHMARK(BM_WidgetRenderTrackerGrid)->Unit(benchmark::kMillisecond);
void BM_WidgetRenderHijriInline(benchmark::State& s) {
  render(s, "IslamicCalendarWidget", ios::WidgetFamily::accessoryInline);
}
BENCHMARK(BM_WidgetRenderHijriInline)->Unit(benchmark::kMillisecond);

// --- the program, one process per request ---

void BM_ProcessWidgetTimeline(benchmark::State& state) {
  const auto environment = prepare();
  bench::runProcesses(state, ZANDREL_WIDGET_EXTENSION_PROGRAM, {"timeline", "Zandrel_Widget", "systemMedium"}, nullptr);
}
BENCHMARK(BM_ProcessWidgetTimeline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessWidgetRender(benchmark::State& state) {
  const auto environment = prepare();
  bench::runProcesses(state, ZANDREL_WIDGET_EXTENSION_PROGRAM, {"render", "Zandrel_Widget", "accessoryCircular"},
                      nullptr);
}
BENCHMARK(BM_ProcessWidgetRender)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program that draws, started by the system's program for a medium widget (its text and
// images): the hand-over included.
void BM_ProcessWidgetRenderMedium(benchmark::State& state) {
  const auto environment = prepare();
  bench::runProcesses(state, ZANDREL_WIDGET_EXTENSION_PROGRAM, {"render", "Zandrel_Widget", "systemMedium"}, nullptr);
}
BENCHMARK(BM_ProcessWidgetRenderMedium)->Unit(benchmark::kMillisecond)->UseRealTime();

// The wave's timeline, the longest of the answers.
void BM_ProcessWidgetTimelineWave(benchmark::State& state) {
  const auto environment = prepare();
  bench::runProcesses(state, ZANDREL_WIDGET_EXTENSION_PROGRAM, {"timeline", "ZandrelWaveWidget", "accessoryRectangular"},
                      nullptr);
}
BENCHMARK(BM_ProcessWidgetTimelineWave)->Unit(benchmark::kMillisecond)->UseRealTime();

// The main widget's first frame in the program the system starts for a medium widget (as the
// program that draws reports it), beside the same entry drawn again in this process
// (first_frame_pairs.h).
void BM_ProcessFirstFrameMainWidget(benchmark::State& state) {
  const auto environment = prepare();
  const auto family = ios::WidgetFamily::systemMedium;
  const auto config = *ios::widgetConfiguration("Zandrel_Widget", 17);
  const core::Json entry = entryShownNow("Zandrel_Widget", family);
  const auto env = ios::widgetEnvironment(config, family, ios::defaultDisplaySize(family), 17, core::DateTime::now(), {});
  ios::registerWidgetBundle();
  ui::raster::RenderOptions o;  // as renderWidget draws a home-screen family
  o.view.size = {env.displaySize.width, env.displaySize.height};
  o.view.devicePixelRatio = 3;
  o.view.padding = {};
  o.at = env.now;
  bench::pairFirstFrames(state, ZANDREL_WIDGET_EXTENSION_PROGRAM, {"render", "Zandrel_Widget", "systemMedium"}, [&] {
    return bench::drawTimed(ios::view::widgetRoot(ios::widgetContent(config, family, entry), env), o);
  });
}
BENCHMARK(BM_ProcessFirstFrameMainWidget)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
