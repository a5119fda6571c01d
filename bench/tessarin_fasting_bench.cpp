// Menstruation mode's coverage run on the real SQL store (a data directory of its own): an open
// period of 61 days, from the first day's Fajr to the last day's Isha, 305 unmarked slots, each
// read again and marked excused. And one tick of the Ramadan tab on a phone (393 x 852 points):
// the one-second redraw's build, layout and paint after the first frame.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/tracker_store_bench.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/backend/managers/menstruation_coverage_sync.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/repositories/sqlite_tracker_repository.h"
#include "tessarin/previews/prayers/prayer_screen_views.h"
#include "tessarin/screens/ramadan_screen/ramadan_screen.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/app.h"
#include "ui/painting/asset_bundle.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace {

using namespace tessarin;
using core::DateTime;

// The SQL store's bench with in-memory preferences and a quiet log, which the sync reads.
class StoreBench : public bench::TrackerStoreBench {
 public:
  StoreBench() {
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    ZandrelLogger::setConsole([](std::string_view) {});
  }
  ~StoreBench() {
    MenstruationCoverageSync::setRepositoryForTesting(nullptr);
    TrackerDatabase::resetForTesting();
    loop.runUntilIdle();
    platform::SharedPrefs::reset();
    ZandrelLogger::setConsole(nullptr);
  }
};

void BM_MenstruationCoverageRun305Slots(benchmark::State& state) {
  StoreBench bench;
  SqliteTrackerRepository store;
  MenstruationCoverageSync::setRepositoryForTesting(&store);
  auto db = TrackerDatabase::instance();
  const DateTime first = DateTime::local(2025, 3, 1);
  const DateTime last = addCalendarDays(first, 60);
  int64_t marked = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench.await(db->clearAllTables());
    bench.await(store.setIsMenstruating(true));
    (void)bench.await(store.addMenstruationPeriod(first, PrayerName::fajr));
    state.ResumeTiming();
    // After Isha of the last day: every slot of the 61 days is before the current prayer.
    bench.await(MenstruationCoverageSync::sync(5, last + core::Duration::hours(23)));
    state.PauseTiming();
    auto statuses = bench.await(store.getPrayerStatusesForDateRange(first, last));
    marked = 0;
    for (const auto& [day, prayers] : statuses)
      for (const auto& [prayer, status] : prayers) marked += status == 3;
    state.ResumeTiming();
  }
  state.counters["slots"] = double(marked);
}
BENCHMARK(BM_MenstruationCoverageRun305Slots)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RamadanTabTick(benchmark::State& state) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  ZandrelLogger::setConsole([](std::string_view) {});
  {
    ui::WidgetTester tester;
    tester.setSurfaceSize({393, 852});
    tester.loop().setWallClock(DateTime::local(2026, 3, 1, 12));
    PrayerScreenFixture fixture;
    tester.pumpWidget(ui::ChangeNotifierProvider<PrayerTimeManager>::value(
        fixture.prayers, ui::App({.home = RamadanScreen(),
                                  .locale = ui::Locale("en"),
                                  .supportedLocales = {ui::Locale("en")},
                                  .localizationsDelegates = {ArabicDigitLocalizations::delegate()}})));
    tester.pump(core::Duration::seconds(1));
    for (auto _ : state) {
      tester.pump(core::Duration::seconds(1));  // the timer's redraw: build and layout
      benchmark::DoNotOptimize(tester.paint());
    }
    tester.pumpWidget(ui::SizedBox({}));
    tester.loop().runUntilIdle();
  }
  platform::SharedPrefs::reset();
  ZandrelLogger::setConsole(nullptr);
}
BENCHMARK(BM_RamadanTabTick)->Unit(benchmark::kMillisecond);

}  // namespace
