#pragma once
// TrackerMetricsNotifier: the tracker tab's figures (current streak, this week's completion
// Monday to Sunday, the last 30 days' statuses, the 30-day percentage), loaded on request. At
// most one load runs; requests during it fold into one more load with the newest view that is
// still there, and every caller waits for the same run. nudgeStreak shifts the shown streak at
// once, before the reload that follows a status change. One per process; loop-bound.

#include <functional>
#include <optional>
#include <vector>

#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "tessarin/backend/managers/tracker_manager.h"

namespace tessarin {

// The view that asked: whether it is still mounted, and the figures' context.
struct TrackerViewContext {
  std::function<bool()> mounted;  // none: always mounted
  TrackerContext tracker;
  std::function<int()> currentTrackerSlot;  // the current prayer's tracker slot 0-4
  std::function<core::DateTime()> currentTrackerDay;  // the day of that slot; none: today
  bool isMounted() const { return !mounted || mounted(); }
};

class TrackerMetricsNotifier : public runtime::ChangeNotifier {
 public:
  // Keeps the menstruation period's excused statuses up to date before the figures are read
  // (the menstruation coverage sync sets it).
  using CoverageSync = std::function<runtime::Future<void>(int slot, core::DateTime now)>;

  explicit TrackerMetricsNotifier(TrackerRepository* repository = nullptr);

  const std::optional<std::vector<double>>& weeklyCompletion() const { return weeklyCompletion_; }
  const std::optional<DayPrayerStatuses>& recentStatuses() const { return recentStatuses_; }
  const std::optional<std::vector<int64_t>>& completionSummary() const { return completionSummary_; }
  const std::optional<int64_t>& currentStreak() const { return currentStreak_; }
  bool isLoading() const { return isLoading_; }

  runtime::Future<void> load(TrackerViewContext context);
  // The screens' reload after a status change (no loading flag).
  runtime::Future<void> runLoad(TrackerViewContext context);
  // One load; never fails (logged).
  runtime::Future<void> doLoad(TrackerViewContext context);
  void nudgeStreak(int64_t delta);

  static void setCoverageSync(CoverageSync sync);

 private:
  runtime::Future<void> drain(TrackerViewContext context);
  TrackerRepository& repo() const;

  TrackerRepository* repository_;
  std::optional<std::vector<double>> weeklyCompletion_;
  std::optional<DayPrayerStatuses> recentStatuses_;
  std::optional<std::vector<int64_t>> completionSummary_;
  std::optional<int64_t> currentStreak_;
  bool isLoading_ = true;
  bool isRunning_ = false;
  std::optional<TrackerViewContext> pendingContext_;
  std::optional<runtime::Future<void>> inFlight_;
};

}  // namespace tessarin
