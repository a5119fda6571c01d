/*
 * Shows tracker widgets over a store that the test fills and can make fail. prepareTracker has to
 * come first, because it creates the tester and puts the flaky store in place before the fasting
 * model and the metrics start. Tests then write rows to that store, call loadMetrics to have them
 * counted, and use showTracker to pump a widget beneath the metrics provider. Teardown removes the
 * widgets before the metrics they listen to.
 */
#pragma once
// What the tracker's view tests share beyond the fasting views' fixture: a store whose reads
// can be made to fail, the tracker metrics over it, and the analytics events recorded.

#include <stdexcept>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/testing/recording_vendors.h"
#include "tessarin/backend/managers/tracker_metrics_notifier.h"
#include "tessarin/components/tests/fasting_view_test_support.h"
#include "tessarin/testing/test_environment.h"

namespace tessarin::testing {

class FlakyTrackerStore : public SharedPrefsTrackerRepository {
 public:
  bool failCount = false;
  // Counts reads of the white fasting days, so a test can tell whether they were fetched again.
  int whiteReads = 0;
  runtime::Future<std::vector<SunnahFastingDay>> getWhiteFastingDays(int64_t hijriMonth, int64_t hijriYear) override {
    ++whiteReads;
    return SharedPrefsTrackerRepository::getWhiteFastingDays(hijriMonth, hijriYear);
  }
  runtime::Future<int64_t> getMissedFastingDaysCounter() override {
    // Thrown at the call itself, not through the future, since this is no coroutine.
    if (failCount) throw std::runtime_error("store unavailable");
    return SharedPrefsTrackerRepository::getMissedFastingDaysCounter();
  }
};

class TrackerViewTest : public FastingViewTest {
 protected:
  std::shared_ptr<FlakyTrackerStore> flaky;
  std::shared_ptr<TrackerMetricsNotifier> metrics;
  std::optional<TestEnvironment> env;
  std::shared_ptr<platform::testing::RecordingAnalyticsClient> analytics;

  void SetUp() override {
    FastingViewTest::SetUp();
    env.emplace(TestEnvironmentOptions{.prefs = std::nullopt, .freshSingletons = false});
    analytics = env->analytics;
  }
  void TearDown() override {
    // An empty box replaces the tree, so its widgets let go of the metrics before those are
    // disposed.
    if (tester) {
      tester->pumpWidget(ui::SizedBox({}));
      tester->loop().runUntilIdle();
    }
    // A test may have disposed the metrics already.
    if (metrics && !metrics->isDisposed()) metrics->dispose();
    metrics.reset();
    FastingViewTest::TearDown();
    flaky.reset();
    env.reset();
  }

  // The tester at `at`, the store that can fail, the fasting model, the metrics and analytics.
  void prepareTracker(core::DateTime at) {
    // Analytics later runs on the loop of the tester made here.
    prepare(at);
    flaky = std::make_shared<FlakyTrackerStore>();
    store = flaky;
    startFasting();
    metrics = std::make_shared<TrackerMetricsNotifier>(store.get());
    env->startAnalytics(tester->loop());
  }
  void loadMetrics() {
    // The future is dropped, and settle is what drives the load on.
    runtime::unawaited(metrics->load({}));
    settle();
  }
  ui::WidgetPtr trackerApp(ui::WidgetPtr home, const std::string& lang = "en") {
    return ui::ChangeNotifierProvider<TrackerMetricsNotifier>::value(metrics, app(std::move(home), lang));
  }
  void showTracker(ui::WidgetPtr home, const std::string& lang = "en") {
    tester->pumpWidget(trackerApp(std::move(home), lang));
    settle();
  }
  void setStatuses(core::DateTime day, std::vector<int64_t> five) {
    for (size_t i = 0; i < five.size(); ++i) await(store->setPrayerStatus(day, kAllPrayerNames[i], five[i]));
  }
  void addMissedFasts(int n) {
    for (int i = 0; i < n; ++i) {
      FastingDay f;
      // Dates run on from 2 March at noon, so n = 3 gives 2, 3 and 4 March.
      f.date = core::DateTime::local(2025, 3, 2 + i, 12);
      f.reason = "Travel";
      await(store->addMissedFastingDay(f));
    }
  }
  void addSunnahFast(int64_t year, int month, int day) {
    SunnahFastingDay d;
    d.year = std::to_string(year);
    d.month = std::to_string(month);
    d.day = std::to_string(day);
    // Month 10 of the Hijri year is Shawwal.
    d.sunnahFast = month == 10 ? "Shawwal" : "WhiteDays";
    await(store->addSunnahFastingDay(d));
  }
  std::vector<core::Json> events(const std::string& name) {
    // Runs queued work first, so events still on their way are included.
    tester->loop().runUntilIdle();
    return env->captured(name);
  }
};

}  // namespace tessarin::testing
