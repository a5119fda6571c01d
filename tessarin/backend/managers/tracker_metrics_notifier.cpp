/*
 * Loads the tracker tab's figures through TrackerManager and the repository, and tells listeners
 * when they change. A request passes from load through runLoad and drain to doLoad, which fills
 * the fields but does not notify; drain does that once no further load is due. The flag
 * isRunning_, the waiting context and the shared future together keep loads from overlapping. None
 * of this is locked, so calls must stay on one loop.
 */
#include "tessarin/backend/managers/tracker_metrics_notifier.h"

#include <algorithm>

#include "runtime/future_utils.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

// One callback shared by every notifier in the process; while it is empty, doLoad skips the sync.
TrackerMetricsNotifier::CoverageSync& coverageSync() {
  static TrackerMetricsNotifier::CoverageSync sync;
  return sync;
}

}  // namespace

TrackerMetricsNotifier::TrackerMetricsNotifier(TrackerRepository* repository) : repository_(repository) {}

TrackerRepository& TrackerMetricsNotifier::repo() const {
  return repository_ ? *repository_ : static_cast<TrackerRepository&>(TrackerRepositoryProvider::instance());
}

void TrackerMetricsNotifier::setCoverageSync(CoverageSync sync) { coverageSync() = std::move(sync); }

runtime::Future<void> TrackerMetricsNotifier::load(TrackerViewContext context) {
  // The loading flag is raised only while no week has been loaded yet. Later loads leave the old
  // figures on show until new ones replace them.
  if (!weeklyCompletion_) {
    isLoading_ = true;
    notifyListeners();
    auto running = runLoad(std::move(context));
    co_await running;
    isLoading_ = false;
    notifyListeners();
    co_return;
  }
  auto running = runLoad(std::move(context));
  co_await running;
}

runtime::Future<void> TrackerMetricsNotifier::runLoad(TrackerViewContext context) {
  if (isRunning_) {
    // Only the newest waiting context is kept: three requests during one load lead to a single
    // further load, with the third one's view.
    pendingContext_ = std::move(context);
    return inFlight_ ? *inFlight_ : runtime::Future<void>::done();
  }
  isRunning_ = true;
  auto run = drain(std::move(context));
  // drain may finish before it returns, and isRunning_ is then already false. Storing its future
  // at that point would leave a finished run behind as the one in flight.
  if (isRunning_) inFlight_ = run;
  return run;
}

runtime::Future<void> TrackerMetricsNotifier::drain(TrackerViewContext context) {
  TrackerViewContext current = std::move(context);
  while (true) {
    // Cleared before each load, so a context found afterwards means a request came in during it.
    // Without this, the context just taken over would count as new and the loop would not end.
    pendingContext_.reset();
    try {
      auto loading = doLoad(current);
      co_await loading;
    } catch (...) {
      isRunning_ = false;
      pendingContext_.reset();
      inFlight_.reset();
      notifyListeners();
      throw;
    }
    if (!pendingContext_) break;
    if (pendingContext_->isMounted()) {
      // If the waiting view is gone but the current one is still mounted, the load is repeated
      // with the current view, because the request may stand for changed statuses.
      current = std::move(*pendingContext_);
    } else if (!current.isMounted()) {
      break;
    }
  }
  // The running state is reset before listeners are told, so a listener that asks for a reload
  // starts a new run.
  isRunning_ = false;
  pendingContext_.reset();
  inFlight_.reset();
  notifyListeners();
}

runtime::Future<void> TrackerMetricsNotifier::doLoad(TrackerViewContext context) {
  try {
    auto now = core::DateTime::now();
    // The sync may change excused statuses, so it has to finish before the reads below begin.
    if (auto& sync = coverageSync()) {
      int slot = context.currentTrackerSlot ? context.currentTrackerSlot() : 0;
      auto syncing = sync(slot, context.currentTrackerDay ? context.currentTrackerDay() : now);
      co_await syncing;
    }
    core::DateTime today = localMidnightOf(now);
    core::DateTime start = subtractCalendarDays(today, 29);
    std::vector<PrayerName> prayers(std::begin(kAllPrayerNames), std::end(kAllPrayerNames));
    TrackerManager streaks(repository_), summary(repository_);
    auto statusesReading = repo().getPrayerStatusesWithMenstruationInfo(start, today, prayers);
    auto streakReading = streaks.calculateCurrentPrayerStreak(now, context.tracker);
    auto summaryReading = summary.getAllTimeMetricPercentage(now);
    auto statuses = co_await statusesReading;
    auto streak = co_await streakReading;
    auto percentage = co_await summaryReading;
    // Fields are set only after all three reads are back. If the status read or the sync throws,
    // the previous figures stay.
    currentStreak_ = streak;
    completionSummary_ = percentage;
    // Steps back to Monday: weekday 3 gives 9 % 7 = 2 days, weekday 7 gives 13 % 7 = 6. That is at
    // most 6 days, well within the 30 that were read. Days after today have no entry and stay at
    // 0.
    core::DateTime monday = subtractCalendarDays(today, (today.weekday() + 6) % 7);
    std::vector<double> week;
    for (int i = 0; i < 7; ++i) {
      core::DateTime day = addCalendarDays(monday, i);
      auto d = statuses.find(day);
      double value = 0.0;
      if (d != statuses.end()) {
        for (PrayerName p : prayers) {
          auto s = d->second.find(p);
          if (s != d->second.end() && (s->second == 1 || s->second == 3)) value += 0.2;
        }
      }
      week.push_back(std::clamp(value, 0.0, 1.0));
    }
    weeklyCompletion_ = std::move(week);
    recentStatuses_ = std::move(statuses);
  } catch (...) {
    ZandrelLogger::error(
        "[TrackerMetricsNotifier] Failed to load metrics: " + describeError(std::current_exception()),
        ZandrelLogger::kErrorCategory, std::string());
  }
}

// Does nothing before the first streak is known, and never goes below 0. The next load overwrites
// the shifted value.
void TrackerMetricsNotifier::nudgeStreak(int64_t delta) {
  if (!currentStreak_ || delta == 0) return;
  currentStreak_ = std::max<int64_t>(0, *currentStreak_ + delta);
  notifyListeners();
}

}  // namespace tessarin
