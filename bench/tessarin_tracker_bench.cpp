// The tracker's analytics sheet and its progress ring on a phone (393 x 852 at 3x): the
// sheet's first frame over loaded metrics (build, layout and software paint of a new sheet),
// and a frame of the ring dialog, whose panel blurs the cards behind it at sigma 10.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/fasting_tracker_manager.h"
#include "tessarin/backend/managers/tracker_metrics_notifier.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/components/analytics_modal/analytics_modal.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/screens/habits_screen/progress_dialog.h"
#include "tessarin/screens/habits_screen/trends/day_view_metric.h"
#include "tessarin/screens/habits_screen/trends/fasting_tracker_tally.h"
#include "tessarin/screens/habits_screen/trends/prayer_trends_metric.h"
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

// A tester on a phone with 26 days of marks loaded into the metrics and the fasting model.
class TrackerBench {
 public:
  // The steps depend on their order: the in-memory preferences are installed before the tester and
  // the store are made, and the wall clock is set to noon on 4 March 2026 before today's midnight
  // is taken as the newest marked day.
  TrackerBench() {
    ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    ZandrelLogger::setConsole([](std::string_view) {});
    tester = std::make_unique<ui::WidgetTester>();
    tester->setSurfaceSize({393, 852});
    tester->loop().setWallClock(DateTime::local(2026, 3, 4, 12));
    store = std::make_shared<SharedPrefsTrackerRepository>();
    DateTime today = localMidnightOf(DateTime::now());
    // Marks today and the 25 days before it, each prayer of a day alike: d = 0, 4, 8 and so on to
    // 24 get status 2 (7 days), the other 19 get status 1.
    for (int d = 0; d < 26; ++d)
      for (PrayerName p : kAllPrayerNames) runtime::unawaited(store->setPrayerStatus(subtractCalendarDays(today, d), p, d % 4 == 0 ? 2 : 1));
    // The writes above are not awaited, so the loop has to run them out here, before the metrics
    // load from the same store.
    tester->loop().runUntilIdle();
    metrics = std::make_shared<TrackerMetricsNotifier>(store.get());
    runtime::unawaited(metrics->load({}));
    fasting = std::make_shared<FastingTrackerManager>(store.get());
    tester->loop().runUntilIdle();
  }
  // The empty box replaces the app first, so the widgets listening to the two notifiers are gone
  // before those are disposed. The tester then ends while the store still exists, and the
  // process-wide preferences and console are put back last, for the next benchmark.
  ~TrackerBench() {
    tester->pumpWidget(ui::SizedBox({}));
    tester->loop().runUntilIdle();
    fasting->dispose();
    metrics->dispose();
    tester.reset();
    platform::SharedPrefs::reset();
    ZandrelLogger::setConsole(nullptr);
  }
  // Wraps a page in the providers it reads. Each call hands over the same two notifiers, so an app
  // built anew for every frame still shows the loaded data, and disposing them stays with the
  // destructor.
  ui::WidgetPtr app(ui::WidgetPtr home) {
    return ui::ChangeNotifierProvider<TrackerMetricsNotifier>::value(
        metrics, ui::ChangeNotifierProvider<FastingTrackerManager>::value(
                     fasting, ui::App({.home = std::move(home),
                                       .locale = ui::Locale("en"),
                                       .supportedLocales = {ui::Locale("en")},
                                       .localizationsDelegates = {ArabicDigitLocalizations::delegate()}})));
  }
  // Held by pointer so that the constructor can make it after the preferences are in place and the
  // destructor can end it at a chosen point.
  std::unique_ptr<ui::WidgetTester> tester;
  // Declared before the two notifiers, which are given its raw pointer: members are destroyed in
  // reverse order, so the store outlives them.
  std::shared_ptr<SharedPrefsTrackerRepository> store;
  std::shared_ptr<TrackerMetricsNotifier> metrics;
  std::shared_ptr<FastingTrackerManager> fasting;
};

// The number goes into the key ("sheet0", "sheet1"), since a sheet with an unchanged key would
// keep its state and be updated instead of made afresh.
ui::WidgetPtr sheet(int n) {
  return ui::Align({.alignment = ui::Alignment::bottomCenter(),
                    .child = AnalyticsModal(AdditionalPrayersService::calendarStartIndex(), false, ui::Key("sheet" + std::to_string(n)))});
}

void BM_TrackerAnalyticsSheetFirstFrame(benchmark::State& state) {
  TrackerBench b;
  // Sheet 0 is built and drawn untimed, which keeps one-time costs out of the loop; the loop's
  // keys start at 1.
  b.tester->pumpWidget(b.app(sheet(0)));
  (void)b.tester->renderToImage(3);
  int n = 0;
  for (auto _ : state) {
    b.tester->pumpWidget(b.app(sheet(++n)));  // a new sheet: its state, build and layout
    benchmark::DoNotOptimize(b.tester->renderToImage(3));
  }
}
BENCHMARK(BM_TrackerAnalyticsSheetFirstFrame)->Unit(benchmark::kMillisecond);

void BM_TrackerProgressRingDialogFrame(benchmark::State& state) {
  TrackerBench b;
  // Built once and shared by every frame, so the cards are the same widget each time while the
  // panel over them changes.
  auto cards = ui::Column({.children = {DayViewMetric({}), ui::SizedBox({.height = 16}), PrayerTrendsMetric({}), ui::SizedBox({.height = 16}),
                                        FastingTallyTracker({.dayPageIndex = AdditionalPrayersService::calendarStartIndex()})},
                           .mainAxisAlignment = ui::MainAxisAlignment::center});
  int n = 0;
  // Reads n by reference: raising it before a call gives the panel a new key. The cards come first
  // in the stack because the panel blurs what is already painted beneath it.
  auto frame = [&] {
    return b.app(ui::ColoredBox({.color = ui::Color(0xFF002449),
                                 .child = ui::Stack({.children = {cards, ProgressRingPanel({.from = 0.4, .to = 0.6, .key = ui::Key("ring" + std::to_string(n))})},
                                                     .fit = ui::StackFit::expand})}));
  };
  b.tester->pumpWidget(frame());
  b.tester->loop().runUntilIdle();
  (void)b.tester->renderToImage(3);
  for (auto _ : state) {
    ++n;
    b.tester->pumpWidget(frame());  // the ring's new frame over the blurred cards
    benchmark::DoNotOptimize(b.tester->renderToImage(3));
  }
}
BENCHMARK(BM_TrackerProgressRingDialogFrame)->Unit(benchmark::kMillisecond);

}  // namespace
