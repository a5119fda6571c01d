// The previous tracker design on a phone (393 x 852 points) over both stores holding ten years of
// days, the last five of them excused: one build of the screen as every rebuild runs it (the
// shown day's five reads, the excused list over its five-year window asked for again, the trends
// card's 130 dot reads with their shadow reads, build, layout and paint into the frame's layers),
// and the screen opened and drawn at 3x once its loads have arrived (three frames: the first
// shows only the indicator).

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/phone_render_options.h"
#include "bench/tracker_store_bench.h"

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/repositories/dual_write_tracker_repository.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/previews/tracker/habits_screen_views.h"
#include "tessarin/screens/habits_screen_old/habits_old.h"
#include "tessarin/screens/habits_screen_old/prayer_trends_metric_old.h"
#include "tessarin/utils/day_key_helper.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/renderer.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace {

using core::DateTime;

// The coordinator and the database go with the loop they were opened on.
void closeStores() {
  tessarin::TrackerRepositoryProvider::setInstanceForTesting(nullptr);
  tessarin::TrackerDatabase::resetForTesting();
}

// The benchmark's own data directory, the stores closed and the preferences gone at its end.
class DataDir {
 public:
  ~DataDir() {
    closeStores();
    platform::SharedPrefs::reset();
  }

 private:
  bench::TrackerDataDir dir_;
};

// Ten years of days before the moment; every prayer of the last five (the excused list's
// window) excused, the older ones marked on time, late or not at all. Both stores hold them, as
// the app's dual writes leave them, so that the shadow reads (on by default) find them equal; the
// SQL store is the app's own in a data directory of the benchmark's.
void fillTenYearsLastFiveExcused(runtime::Loop& loop, DateTime now) {
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  tessarin::SharedPrefsTrackerRepository store;
  struct Slot {
    int64_t dayKey, prayer, status;
  };
  std::vector<Slot> slots;
  for (int d = 0; d < 3650; ++d) {
    DateTime day = tessarin::addCalendarDays(now, -d);
    for (int p = 0; p < 5; ++p) {
      int64_t status = d < 5 * 365 ? 3 : (d + p) % 3;
      runtime::unawaited(store.setPrayerStatus(day, tessarin::prayerNameFromInt(p), status, tessarin::PrayerSource::ui),
                         "bench");
      if (status != 0) slots.push_back({tessarin::DayKeyHelper::fromDate(day), p, status});
    }
  }
  auto copying = tessarin::TrackerDatabase::instance()->transaction([&slots](tessarin::TrackerTransaction& tx) {
    std::vector<runtime::Future<void>> writes;
    writes.reserve(slots.size());
    for (const auto& s : slots) writes.push_back(tx.upsertPrayerHabit(s.dayKey, s.prayer, s.status, 0));
    return runtime::waitAll(std::move(writes));
  });
  loop.runUntilIdle();
  copying.get();
  closeStores();  // the app's own coordinator over both, made again on the loop that reads next
}

tessarin::TrackerViewOptions oldDesign() {
  return {.writeStatuses = false, .screen = [](std::shared_ptr<tessarin::HabitsScreenServices> services) -> ui::WidgetPtr {
            return tessarin::HabitsScreenOld({.services = std::move(services)});
          }};
}

void BM_OldTrackerBuild(benchmark::State& state) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  DataDir dataDir;
  ui::WidgetTester tester;
  tester.setSurfaceSize({393, 852});
  DateTime at = DateTime::utc(2026, 3, 3, 13);
  tester.loop().setWallClock(at);
  fillTenYearsLastFiveExcused(tester.loop(), at);
  tester.pumpWidget(tessarin::trackerScreenView(oldDesign()));
  for (int i = 0; i < 10; ++i) tester.pump(core::Duration::milliseconds(50));
  auto& screen = tester.state<tessarin::HabitsScreenOldState>(ui::find::byType<tessarin::HabitsScreenOld>());
  // The strip on the trends card, so that every build reads its 130 dots.
  screen.trendsPageController().jumpToPage(1);
  for (int i = 0; i < 10; ++i) tester.pump(core::Duration::milliseconds(50));
  if (!tester.any(ui::find::byType<tessarin::PrayerTrendsMetricOld>())) state.SkipWithError("the trends card is not built");
  for (auto _ : state) {
    screen.rebuild();
    tester.pump(core::Duration::milliseconds(16));
    tester.loop().runUntilIdle();
    tester.pump(core::Duration::milliseconds(16));
  }
  if (screen.prayersCompleted().size() != 5) state.SkipWithError("the shown day's statuses did not arrive");
  tester.pumpWidget(ui::SizedBox({}));
  tester.loop().runUntilIdle();
  closeStores();
  tester.loop().runUntilIdle();
}
BENCHMARK(BM_OldTrackerBuild)->Unit(benchmark::kMillisecond);

void BM_OldTrackerFirstFrame(benchmark::State& state) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  auto options = phoneRenderOptions();
  options.at = DateTime::utc(2026, 3, 3, 13);
  options.advance = core::Duration::milliseconds(48);
  DataDir dataDir;
  {
    runtime::TestLoop loop;
    loop.setWallClock(*options.at);
    fillTenYearsLastFiveExcused(loop, *options.at);
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(ui::raster::renderToImage(tessarin::trackerScreenView(oldDesign()), options));
    state.PauseTiming();
    closeStores();  // each picture has a loop of its own
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OldTrackerFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
