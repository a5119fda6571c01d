// The tracker tab on a phone (393 x 852 points at 3x) over a store holding ten years of days:
// its first frame (the managers, the status reads, build, layout and the paint), and one page
// change (the day before or after, its five reads, the rebuild and the paint at 3x).

#include <benchmark/benchmark.h>

#include "bench/phone_render_options.h"

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/screens/habits_screen/habits_screen.h"
#include "tessarin/previews/tracker/habits_screen_views.h"
#include "tessarin/utils/day_key_helper.h"
#include "ui/painting/asset_bundle.h"
#include "ui/widgets/basic.h"
#include "ui/raster/renderer.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"

namespace {

// Ten years of marked days before the moment, in a store in memory.
void fillTenYears(runtime::Loop& loop, core::DateTime now) {
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  tessarin::SharedPrefsTrackerRepository store;
  for (int d = 0; d < 3650; ++d) {
    core::DateTime day = tessarin::addCalendarDays(now, -d);
    for (int p = 0; p < 5; ++p) {
      runtime::unawaited(store.setPrayerStatus(day, tessarin::prayerNameFromInt(p), (d + p) % 3, tessarin::PrayerSource::ui),
                         "bench");
    }
  }
  loop.runUntilIdle();
}

void BM_TrackerScreenFirstFrame(benchmark::State& state) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  auto options = phoneRenderOptions();
  options.at = core::DateTime::utc(2026, 3, 3, 13);
  {
    runtime::TestLoop loop;
    loop.setWallClock(*options.at);
    fillTenYears(loop, *options.at);
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        ui::raster::renderToImage(tessarin::trackerScreenView({.writeStatuses = false}), options));
  }
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_TrackerScreenFirstFrame)->Unit(benchmark::kMillisecond);

// Alternates between yesterday and today: the jump, the reads that follow it, the frame and
// its paint at 3x.
void BM_TrackerScreenPageChange(benchmark::State& state) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  ui::WidgetTester tester;
  tester.setSurfaceSize({393, 852});
  core::DateTime at = core::DateTime::utc(2026, 3, 3, 13);
  tester.loop().setWallClock(at);
  fillTenYears(tester.loop(), at);
  tester.pumpWidget(tessarin::trackerScreenView({.writeStatuses = false}));
  for (int i = 0; i < 10; ++i) tester.pump(core::Duration::milliseconds(50));
  auto& screen = tester.state<tessarin::HabitsScreenState>(ui::find::byType<tessarin::HabitsScreen>());
  int64_t today = tessarin::AdditionalPrayersService::calendarStartIndex();
  benchmark::DoNotOptimize(tester.renderToImage(3));
  bool back = true;
  for (auto _ : state) {
    screen.dayPageController().jumpToPage(int(back ? today - 1 : today));
    back = !back;
    tester.loop().runUntilIdle();
    tester.pump(core::Duration::milliseconds(16));
    tester.loop().runUntilIdle();
    tester.pump(core::Duration::milliseconds(16));
    benchmark::DoNotOptimize(tester.renderToImage(3));
  }
  if (screen.prayersCompleted().size() != 5) state.SkipWithError("the shown day's statuses did not arrive");
  tester.pumpWidget(ui::SizedBox({}));
  tester.loop().runUntilIdle();
  platform::SharedPrefs::reset();
}
BENCHMARK(BM_TrackerScreenPageChange)->Unit(benchmark::kMillisecond);

}  // namespace
