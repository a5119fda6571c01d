#pragma once
// What follows a stored mark on the tracker: the progress ring for a hold (with the checkpoint
// animation on), the day's celebration once per calendar day when the fifth prayer is marked
// on time and the streak grew (the host's streak overlay or the in-app route), then a newly
// reached badge or the feedback prompt, and for every fully marked day its event, the feedback
// day counter and a reload 1,900 ms later.
//
// The celebration route, the badge and feedback screens and the host's overlay come in through
// `Faces` (the app gives the streaks' own; tests give fakes).
// "+ n days" here (the celebrated day, its week) are calendar days.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "runtime/future.h"
#include "runtime/scope.h"
#include "runtime/timer.h"
#include "tessarin/backend/managers/tracker_manager.h"
#include "tessarin/screens/habits_screen/badges.h"
#include "tessarin/screens/habits_screen/day_completion_celebration.h"
#include "tessarin/screens/habits_screen/widgets/prayer_time_slot_widget.h"
#include "tessarin/screens/habits_screen/widgets/review_availability.h"

namespace tessarin {

class TrackerRepository;

// "2025-3-7".
std::string celebrationDayText(const core::DateTime& day);

class PostCompletion : public std::enable_shared_from_this<PostCompletion> {
 public:
  struct Faces {
    // StreakNativeOverlayService.show: shown or not, false on any failure.
    std::function<runtime::Future<bool>(bool hapticsEnabled, int64_t previousStreak, int64_t streak)> showNativeOverlay{};
    // Pushes the in-app celebration route (not awaited).
    std::function<void(DayCompletionCelebration::Args)> pushCelebration{};
    // The feedback screen when due, the badge unlock after it or alone.
    std::function<void(std::optional<BadgeUnlockData>, int64_t streak, bool shouldShowFeedback)> showPostStreakSurfaces{};
  };
  struct Hooks {
    std::function<bool()> mounted{};
    std::function<int64_t()> shownPage{};
    std::function<bool()> vibrateEnabled{};
    std::function<bool()> cachedHaptics{};
    std::function<Availability()> reviewAvailability{};
    // The day progress last shown (the marking's).
    std::function<double()> lastShownProgress{};
    std::function<void(double)> setLastShownProgress{};
    // How many of the shown day's prayers are marked.
    std::function<runtime::Future<int64_t>()> completedPrayersCount{};
    // The ring dialog; `hapticsDone` is the progress haptics' end, when there are any.
    std::function<void(std::optional<runtime::Future<void>> hapticsDone, double from, double to)> showProgressDialog{};
    std::function<runtime::Future<void>()> setPrayerCompletionInts{};
    // Marks badge n or the feedback prompt shown (through the screen's persisting wrapper).
    std::function<void(int64_t)> setBadgeModalShown{};
    std::function<void()> markFeedbackModalShown{};
  };

  PostCompletion(Hooks hooks, Faces faces, TrackerRepository* repository, std::shared_ptr<TrackerManager> figures,
                 std::function<TrackerContext()> trackerContext);
  ~PostCompletion();

  // The marking's continuation: new status, interaction, the day's marked count (0-5), count/5
  // and the streak before the mark (none: not loaded).
  runtime::Future<void> afterMark(int64_t status, InteractionType interaction, int64_t count, double fraction,
                                  std::optional<int64_t> rememberedStreak);
  // The bookkeeping of a fully marked day (both modes).
  runtime::Future<void> dayCompletionStep();
  runtime::Future<bool> showCelebrationDialog();
  runtime::Future<bool> shouldShowFeedbackPrompt();
  runtime::Future<std::pair<std::optional<BadgeUnlockData>, bool>> preparePostStreakSurfaces(int64_t streak);
  runtime::Future<void> incrementFeedbackPrayerDayStreak();
  // The screen's teardown.
  void cancelTimers();

 private:
  runtime::Future<void> celebrate(std::optional<int64_t> rememberedStreak);
  // "badge_unlocked" with the badge's length, the streak and the all-time longest.
  runtime::Future<void> trackBadgeUnlocked(BadgeUnlockData badge, int64_t streak);
  runtime::Future<void> joinPostSurfaces(runtime::Future<std::pair<std::optional<BadgeUnlockData>, bool>> prepared, int64_t streak);
  core::DateTime shownDay(const core::DateTime& now) const;
  bool gone() const { return hooks_.mounted && !hooks_.mounted(); }

  Hooks hooks_;
  Faces faces_;
  TrackerRepository* repository_;
  std::shared_ptr<TrackerManager> figures_;
  std::function<TrackerContext()> trackerContext_{};
  runtime::Timer markingTimer_;
  runtime::Timer reloadTimer_;
  // Last, so it ends first: the delayed dialog and reload are cancelled at teardown or with this.
  runtime::Scope scope_;
};

}  // namespace tessarin
