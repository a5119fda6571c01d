/*
 * Runs what follows a stored mark as a chain of coroutines. afterMark chooses between the
 * celebration, the progress ring and a plain progress update, and the paths that are not cut short
 * end in dayCompletionStep. celebrate works out the streak, compares it with the remembered one
 * and the stored day, and goes on to the native overlay or the in-app route. Several coroutines
 * keep the object alive through shared_from_this, so it must be owned by a shared_ptr; they ask
 * gone() after waits because the screen may have been left meanwhile. Timer callbacks hold a bare
 * this and rely on cancellation.
 */
#include "tessarin/screens/habits_screen/post_completion.h"

#include <algorithm>

#include "core/json.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/haptic_experiment_manager.h"
#include "tessarin/backend/managers/tracker_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/repositories/tracker_repository.h"
#include "tessarin/screens/habits_screen/habits_feedback_screen.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/zandrel_logger.h"
#include "platform/shared_preferences.h"

namespace tessarin {

namespace {

constexpr const char* kLastCelebratedKey = "lastCelebratedStreakDay";
constexpr const char* kCelebration = "🎉 [CELEBRATION] ";

int64_t millisSince(const core::DateTime& start) { return (core::DateTime::now() - start).inMilliseconds(); }

std::string orNull(const std::optional<int64_t>& v) { return v ? std::to_string(*v) : "null"; }

}  // namespace

// Written without zero padding. The text is stored and compared for equality, so another format
// would no longer match a day that is already stored.
std::string celebrationDayText(const core::DateTime& day) {
  return std::to_string(day.year()) + "-" + std::to_string(day.month()) + "-" + std::to_string(day.day());
}

PostCompletion::PostCompletion(Hooks hooks, Faces faces, TrackerRepository* repository, std::shared_ptr<TrackerManager> figures,
                               std::function<TrackerContext()> trackerContext)
    : hooks_(std::move(hooks)),
      faces_(std::move(faces)),
      repository_(repository),
      figures_(std::move(figures)),
      trackerContext_(std::move(trackerContext)) {}

PostCompletion::~PostCompletion() = default;

// The marking timer is held outside the scope, so both have to be stopped here.
void PostCompletion::cancelTimers() {
  markingTimer_.cancel();
  scope_.end();
}

// The page's distance from the start index is the distance in days: a page two below it gives the
// date two days before now, at the same time of day. Without a shownPage hook the distance is zero
// and the result is now.
core::DateTime PostCompletion::shownDay(const core::DateTime& now) const {
  int64_t page = hooks_.shownPage ? hooks_.shownPage() : AdditionalPrayersService::calendarStartIndex();
  return addCalendarDaysKeepingTime(now, page - AdditionalPrayersService::calendarStartIndex());
}

// Status 1 with a count of 5 goes to celebrate, which runs the completion step itself, hence the
// early return. Status 1 with a lower count may show the ring. Any other status just records the
// fraction but still reaches the completion step, since a day can also become full through such a
// mark.
runtime::Future<void> PostCompletion::afterMark(int64_t status, InteractionType interaction, int64_t count, double fraction,
                                                std::optional<int64_t> rememberedStreak) {
  auto self = shared_from_this();
  auto& haptics = HapticExperimentManager::instance();
  if (status == 1 && count == 5) {
    auto celebrating = celebrate(rememberedStreak);
    co_await celebrating;
    co_return;
  }
  if (status == 1 && count < 5) {
    std::optional<runtime::Future<void>> hapticsDone;
    // Without a ring the new fraction still becomes the next ring's starting point: a tap to two
    // prayers records 0.4, and a hold that makes it three then animates from 0.4 to 0.6.
    if (!haptics.checkpointAnimationEnabled() || interaction == InteractionType::tap) {
      hooks_.setLastShownProgress(fraction);
    } else {
      hapticsDone = haptics.triggerProgressHaptic(count, hooks_.vibrateEnabled ? hooks_.vibrateEnabled() : true);
      if (haptics.delayProgressDialog()) {
        // The callback does not keep this object alive; the scope owns the timer and cancels it
        // first.
        scope_.add(runtime::Timer::run(core::Duration::milliseconds(300), [this, hapticsDone, fraction] {
          if (gone()) return;
          // The old progress has to be read before the next line replaces it, or the ring would
          // run from the new fraction to itself.
          hooks_.showProgressDialog(hapticsDone, hooks_.lastShownProgress(), fraction);
          hooks_.setLastShownProgress(fraction);
        }));
      } else {
        hooks_.showProgressDialog(hapticsDone, hooks_.lastShownProgress(), fraction);
        hooks_.setLastShownProgress(fraction);
      }
    }
    // Holds back the completion step until the progress haptics have ended; the dialog itself is
    // not waited for.
    if (hapticsDone) {
      auto done = *hapticsDone;
      co_await done;
    }
  } else if (status != 1) {
    hooks_.setLastShownProgress(fraction);
  }
  if (gone()) co_return;
  auto completing = dayCompletionStep();
  co_await completing;
}

runtime::Future<void> PostCompletion::celebrate(std::optional<int64_t> remembered) {
  auto self = shared_from_this();
  core::DateTime start = core::DateTime::now();
  // The day is full, so the next ring starts from empty.
  hooks_.setLastShownProgress(0.0);
  if (HapticExperimentManager::instance().delayProgressDialog()) {
    auto waiting = runtime::delay(core::Duration::milliseconds(300));
    co_await waiting;
    if (gone()) co_return;
  }
  core::DateTime calcStart = core::DateTime::now();
  auto streakReading = figures_->calculateCurrentPrayerStreak(core::DateTime::now(), trackerContext_ ? trackerContext_() : TrackerContext{});
  int64_t streak = co_await streakReading;
  int64_t calcMs = millisSince(calcStart);
  if (gone()) co_return;
  // With no remembered streak the earlier one is taken as one less, but not below zero: a streak
  // of 8 gives 7, and a streak of 0 gives 0.
  int64_t previous = remembered ? *remembered : std::max<int64_t>(0, streak - 1);
  ZandrelLogger::debug(std::string(kCelebration) + "streak calc: " + std::to_string(calcMs) + "ms (streak=" + std::to_string(streak) +
                       ", was=" + orNull(remembered) + ")");
  core::DateTime now = core::DateTime::now();
  // This is the day of the shown page, which need not be today. The stored key, the event's date
  // and the week below all follow it.
  core::DateTime day = shownDay(now);
  std::string dayText = celebrationDayText(day);
  auto& prefs = platform::SharedPrefs::instance();
  bool alreadyCelebrated = prefs.getString(kLastCelebratedKey) == dayText;
  // An unknown earlier streak counts as growth. A remembered 4 with a streak of 4 does not, so
  // re-marking a prayer without lengthening the streak shows nothing.
  bool grew = !remembered || *remembered < streak;
  if (alreadyCelebrated || !grew) {
    ZandrelLogger::debug(std::string(kCelebration) + "skipped for " + dayText + ": alreadyCelebrated=" +
                         (alreadyCelebrated ? "true" : "false") + ", streak=" + std::to_string(streak) + " was=" + orNull(remembered));
    co_return;  // no day-completion step either
  }
  // Stored before anything is shown, so another mark on the same day finds it while the
  // celebration is still up.
  auto storing = prefs.setString(kLastCelebratedKey, dayText);
  co_await storing;
  if (gone()) co_return;
  runtime::unawaited(AnalyticsService::instance().trackWithMap(
      AnalyticsEvent::celebrationShown,
      core::Json{{"date", day.toIso8601String()}, {"streak_calc_ms", calcMs}, {"current_streak", streak}}));
  if (gone()) co_return;

  if (FeatureFlagManager::isEnabled(FeatureFlag::dynamicIslandStreakCelebration)) {
    bool shown = false;
    // A missing face leaves shown false, just as a refused overlay does, and the post surfaces
    // then follow with no delay.
    if (faces_.showNativeOverlay) {
      auto showing = faces_.showNativeOverlay(hooks_.cachedHaptics ? hooks_.cachedHaptics() : true, previous, streak);
      shown = co_await showing;
    }
    if (gone()) co_return;
    ZandrelLogger::debug(std::string(kCelebration) + "total prep: " + std::to_string(millisSince(start)) + "ms, " +
                         (shown ? "native overlay presented" : "native overlay unavailable, skipping straight to post surfaces"));
    // Started here but not awaited, so the badge and feedback reads can go on while the overlay is
    // up. The timer's callback hands the same future to joinPostSurfaces.
    auto prepared = preparePostStreakSurfaces(streak);
    // A member handle: cancelled at teardown and with this object.
    markingTimer_ = runtime::Timer::run(
        shown ? core::Duration::seconds(3) : core::Duration::zero(), [this, prepared, streak] {
          runtime::unawaited(joinPostSurfaces(prepared, streak), "post-streak surfaces");
        });
  } else {
    // The in-app route takes the badge, the feedback flag and the week's fractions in its
    // arguments, so all three must be known before it is pushed.
    auto badgeReading = calculateBadgeUnlockData(*repository_, streak);
    auto badge = co_await badgeReading;
    auto feedbackReading = shouldShowFeedbackPrompt();
    bool feedback = co_await feedbackReading;
    if (gone()) co_return;
    if (badge) {
      auto tracking = trackBadgeUnlocked(*badge, streak);
      co_await tracking;
    }
    // Goes back to the first day of the week: a day whose weekday() is 3 goes back two days. The
    // seven reads then run forward from there, and their order matters because result i fills
    // weekFractions[i].
    core::DateTime weekStart = subtractCalendarDays(day, day.weekday() - 1);
    std::vector<runtime::Future<double>> reads;
    for (int i = 0; i < 7; ++i) reads.push_back(figures_->getDayMetricPercentage(addCalendarDays(weekStart, i)));
    auto weekReading = runtime::waitAll(std::move(reads));
    auto week = co_await weekReading;
    if (gone()) co_return;
    ZandrelLogger::debug(std::string(kCelebration) + "total prep: " + std::to_string(millisSince(start)) +
                         "ms, pushing celebration screen");
    DayCompletionCelebration::Args args;
    args.streakDays = streak;
    args.previousStreakDays = previous;
    args.badgeToUnlock = badge;
    if (badge) {
      // Captures copies of the hook and the badge number instead of this, so the route may call it
      // after this object has gone.
      args.onBadgeModalShown = [setShown = hooks_.setBadgeModalShown, n = badge->badgeNumber] {
        if (setShown) setShown(n);
      };
    }
    args.offerFeedback = feedback;
    if (feedback) args.onFeedbackModalShown = hooks_.markFeedbackModalShown;
    args.celebratedDay = day;
    // Bounded by both lengths, so a shorter result leaves the remaining fractions at their
    // defaults.
    for (size_t i = 0; i < args.weekFractions.size() && i < week.size(); ++i) args.weekFractions[i] = week[i];
    if (faces_.pushCelebration) faces_.pushCelebration(std::move(args));
  }
  auto completing = dayCompletionStep();
  co_await completing;
}

// Called when the marking timer fires. If the preparation is still running, the surfaces wait for
// it, so they appear after whichever of the two takes longer.
runtime::Future<void> PostCompletion::joinPostSurfaces(runtime::Future<std::pair<std::optional<BadgeUnlockData>, bool>> prepared,
                                                       int64_t streak) {
  auto self = shared_from_this();
  auto [badge, feedback] = co_await prepared;
  if (gone()) co_return;
  if (faces_.showPostStreakSurfaces) faces_.showPostStreakSurfaces(badge, streak, feedback);
}

// Takes the badge by value so that it stays in the coroutine's frame across the wait for the
// longest streak. The event itself is sent without waiting.
runtime::Future<void> PostCompletion::trackBadgeUnlocked(BadgeUnlockData badge, int64_t streak) {
  auto self = shared_from_this();
  auto longestReading =
      figures_->calculateAllTimeLongestPrayerStreak(core::DateTime::now(), trackerContext_ ? trackerContext_() : TrackerContext{});
  int64_t longest = co_await longestReading;
  runtime::unawaited(AnalyticsService::instance().trackWithMap(
      AnalyticsEvent::badgeUnlocked,
      core::Json{{"badge_level", badge.milestoneDays}, {"current_streak", streak}, {"longest_streak", longest}}));
}

// Counts the day's marks again instead of relying on the count given to afterMark, and stops
// unless the day is full. The counter is written before the reload is scheduled.
runtime::Future<void> PostCompletion::dayCompletionStep() {
  auto self = shared_from_this();
  auto checking = showCelebrationDialog();
  bool complete = co_await checking;
  if (!complete) co_return;
  runtime::unawaited(AnalyticsService::instance().trackWithMap(
      AnalyticsEvent::allPrayersCompletedDaily, core::Json{{"date", shownDay(core::DateTime::now()).toIso8601String()}}));
  auto counting = incrementFeedbackPrayerDayStreak();
  co_await counting;
  scope_.add(runtime::Timer::run(core::Duration::milliseconds(1900), [this] {
    if (gone() || !hooks_.setPrayerCompletionInts) return;
    runtime::unawaited(hooks_.setPrayerCompletionInts(), "day reload");
  }));
}

// Opens nothing itself: it answers whether the shown day has five marked prayers, and answers
// false when there is no counting hook.
runtime::Future<bool> PostCompletion::showCelebrationDialog() {
  auto self = shared_from_this();
  if (!hooks_.completedPrayersCount) co_return false;
  auto counting = hooks_.completedPrayersCount();
  co_return (co_await counting) == 5;
}

// Reads the counter and writes it back one higher. A failure is logged and goes no further, so
// dayCompletionStep still schedules its reload.
runtime::Future<void> PostCompletion::incrementFeedbackPrayerDayStreak() {
  auto self = shared_from_this();
  try {
    auto reading = repository_->getFeedbackPrayerDayStreak();
    int64_t days = co_await reading;
    auto writing = repository_->setFeedbackPrayerDayStreak(days + 1);
    co_await writing;
  } catch (...) {
    ZandrelLogger::error("Failed to persist tracker presentation state: " + describeError(std::current_exception()));
  }
}

// A missing availability hook counts as unavailable.
runtime::Future<bool> PostCompletion::shouldShowFeedbackPrompt() {
  return feedbackPromptDue(*repository_, hooks_.reviewAvailability ? hooks_.reviewAvailability() : Availability::unavailable);
}

// A failure on the way ends as no badge and no feedback, so the waiting joinPostSurfaces can still
// finish. The badge event is sent from here on the overlay path, while celebrate sends it on the
// in-app path.
runtime::Future<std::pair<std::optional<BadgeUnlockData>, bool>> PostCompletion::preparePostStreakSurfaces(int64_t streak) {
  auto self = shared_from_this();
  try {
    auto badgeReading = calculateBadgeUnlockData(*repository_, streak);
    auto badge = co_await badgeReading;
    ZandrelLogger::debug(std::string(kCelebration) + "badge prep done during celebration");
    auto feedbackReading = shouldShowFeedbackPrompt();
    bool feedback = co_await feedbackReading;
    if (badge && !gone()) {
      auto tracking = trackBadgeUnlocked(*badge, streak);
      co_await tracking;
    }
    co_return std::pair{badge, feedback};
  } catch (...) {
    ZandrelLogger::warning(std::string(kCelebration) + "post-surface prep failed: " + describeError(std::current_exception()));
  }
  co_return std::pair<std::optional<BadgeUnlockData>, bool>{std::nullopt, false};
}

}  // namespace tessarin
