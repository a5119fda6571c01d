// The tracker tab's surfaces around a mark: the trend carousel, what follows a mark (the
// progress ring, the day's celebration), the feedback prompt and the badge unlock screen after a
// celebrated day, each in a fading route, and the flags that remember them.

#include <exception>

#include "core/json.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/tracker_manager.h"
#include "tessarin/backend/managers/tracker_metrics_notifier.h"
#include "tessarin/components/mtn/mtn_banners.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/screens/habits_screen/badges.h"
#include "tessarin/screens/habits_screen/habits_feedback_screen.h"
#include "tessarin/screens/habits_screen/habits_screen.h"
#include "tessarin/screens/habits_screen/habits_screen_parts.h"
#include "tessarin/screens/habits_screen/post_completion.h"
#include "tessarin/screens/habits_screen/progress_dialog.h"
#include "tessarin/services/streak_native_overlay_service.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace {

// Builds the route that the badge and feedback screens share: a 400 ms transition around whatever
// `page` returns. `page` is copied into the builder and may run again on a rebuild, so it has to
// be repeatable and own what it captures.
std::unique_ptr<ui::Route> fadingRoute(std::function<ui::WidgetPtr()> page) {
  return std::make_unique<ui::PageRouteBuilder>(ui::PageRouteBuilder::Args{
      .pageBuilder = [page](ui::BuildContext&, ui::AnimationPtr<double>, ui::AnimationPtr<double>) { return page(); },
      .transitionsBuilder = [](ui::BuildContext&, ui::AnimationPtr<double> a, ui::AnimationPtr<double>,
                               ui::WidgetPtr child) -> ui::WidgetPtr {
        // Only the route's own animation drives the opacity; the secondary animation, for a route
        // pushed on top, is ignored.
        return ui::FadeTransition({.opacity = a, .child = child});
      },
      .transitionDuration = core::Duration::milliseconds(400)});
}

}  // namespace

// Runs one flag write and turns a thrown std::exception into a log entry, so a caller awaiting it
// carries on as if the write had succeeded. `action` is taken by value because the coroutine frame
// must keep the callable and its captures alive across the await.
runtime::Future<void> HabitsScreenState::persistTrackerPresentationState(std::function<runtime::Future<void>()> action) {
  try {
    co_await action();
  } catch (const std::exception& e) {
    ZandrelLogger::error(std::string("Failed to persist tracker presentation state: ") + e.what());
  }
}

runtime::Future<void> HabitsScreenState::setBadgeModalShown(int64_t badge) {
  return persistTrackerPresentationState(
      [badge] { return TrackerRepositoryProvider::instance().setBadgeModalShown(badge, true); });
}

runtime::Future<void> HabitsScreenState::markFeedbackModalShown() {
  return persistTrackerPresentationState([] { return TrackerRepositoryProvider::instance().setFeedbackModalShown(true); });
}

// Shows the badge screen, but records the badge as shown only when `onDismiss` runs, not when the
// route is pushed.
void HabitsScreenState::showBadgeUnlockScreen(BadgeUnlockData badge) {
  if (!mounted()) return;
  auto* nav = ui::Navigator::maybeOf(context());
  if (!nav) return;
  auto alive = lifetime();
  // `onDismiss` has to exist before the route that it removes, so both share this slot, which is
  // filled once the route is built. It goes back to null after a dismissal, so a second call finds
  // nothing to remove.
  auto route = std::make_shared<ui::Route*>(nullptr);
  auto navAlive = nav->lifetime();
  auto onDismiss = [this, alive, badge, route, nav, navAlive] {
    // The state and the navigator can go away independently, so each is checked on its own: the
    // flag needs this state, the removal needs the navigator. `navAlive` is tested before `nav` is
    // dereferenced, since `nav` is a raw pointer.
    if (!alive.expired()) runtime::unawaited(setBadgeModalShown(badge.badgeNumber), "badge flag");
    if (*route && !navAlive.expired() && nav->mounted()) nav->removeRoute(**route);
    *route = nullptr;
  };
  auto services = services_;
  auto page = [services, badge, onDismiss]() -> ui::WidgetPtr {
    // A builder supplied through the services replaces the built-in screen and gets the same
    // `onDismiss`, so the flag and the removal work alike for both.
    if (services->badgeUnlockScreen) {
      return services->badgeUnlockScreen(badge.squareArtPath, badge.stickerArtPath, badge.milestoneDays, onDismiss);
    }
    return BadgeUnlockScreen(BadgeUnlockScreen::fromData(badge, onDismiss));
  };
  auto r = fadingRoute(page);
  *route = r.get();
  runtime::unawaited(nav->push(std::move(r)), "badge unlock");
}

// Orders the two surfaces so that they never stack: with both a badge and feedback due, the
// feedback screen comes first and its completion opens the badge. With feedback off, a badge opens
// at once, and no badge means nothing is shown.
void HabitsScreenState::showPostStreakIslandSurfaces(std::optional<BadgeUnlockData> badge, int64_t streak, bool showFeedback) {
  if (!mounted()) return;
  if (!showFeedback) {
    if (badge) showBadgeUnlockScreen(*badge);
    return;
  }
  runtime::unawaited(AnalyticsService::instance().trackWithMap(
                         AnalyticsEvent::trackerFeedbackModalShown,
                         {{"current_streak", streak}, {"trigger_reason", "streak_milestone"}}),
                     "feedback event");
  auto* nav = ui::Navigator::maybeOf(context());
  if (!nav) return;
  auto alive = lifetime();
  auto route = std::make_shared<ui::Route*>(nullptr);
  auto navAlive = nav->lifetime();
  auto onComplete = [this, alive, badge, route, nav, navAlive]() {
    // The removal comes before the check of the state, so the feedback route still closes when the
    // tracker state is already gone.
    if (*route && !navAlive.expired() && nav->mounted()) nav->removeRoute(**route);
    *route = nullptr;
    if (alive.expired()) return;
    // The lambda is a coroutine and a temporary, so it captures nothing and takes its values as
    // parameters. Parameters are copied into the coroutine frame, while captures would die with
    // the lambda at the end of this statement, before the code after the await runs.
    runtime::unawaited(
        [](HabitsScreenState* self, std::weak_ptr<void> alive, std::optional<BadgeUnlockData> badge) -> runtime::Future<void> {
          // A failed write is logged inside the call rather than thrown, so the badge still
          // follows.
          co_await self->markFeedbackModalShown();
          // The state may have been disposed during the await, so it is checked again before
          // `self` is used; `alive` goes first because `mounted()` needs a living object.
          if (alive.expired() || !self->mounted() || !badge) co_return;
          self->showBadgeUnlockScreen(*badge);
        }(this, alive, badge),
        "feedback flag");
  };
  auto services = services_;
  auto r = fadingRoute([services, onComplete]() -> ui::WidgetPtr {
    return services->feedbackScreen ? services->feedbackScreen(onComplete) : HabitsFeedbackScreen({.onComplete = onComplete});
  });
  *route = r.get();
  runtime::unawaited(nav->push(std::move(r)), "feedback screen");
}

}  // namespace tessarin

namespace tessarin {

// Gathers the inputs for the trend cards afresh on each build. Without a metrics notifier, or
// before it has a streak, the streak counts as 0.
ui::WidgetPtr HabitsScreenState::buildTrendCarousel(ui::BuildContext& context) {
  auto* metrics = ui::maybeRead<TrackerMetricsNotifier>(context);
  TrendItemsInput in{
      .showMtnBanner = showMtnBanner_,
      .analyticsDot = showNewFeatureIndicatorFor("analytics"),
      .fastingTallyDot = showNewFeatureIndicatorFor("fasting_tally"),
      .shownPage = shownPage(),
      .streak = metrics && metrics->currentStreak() ? *metrics->currentStreak() : 0,
      .openFromCard = [this](const std::string& cardId) { activityCentreHandoff_->openFromTrend(cardId); },
      .openFromStreakBanner = [this] { activityCentreHandoff_->openFromStreakBanner(); },
      .fastingTallySeen = [this] { handleIconVisibility("fasting_tally"); },
      .mtnBanner = [] { return ui::WidgetPtr(MtnBannerLaylatulQadr({.showCloseButton = true, .placement = "tracker"})); },
      .duaaCard = [this, &context] { return duaaReminderWidget(*this, context); }};
  // The selection belongs to this state and is only lent to the carousel, so it outlasts the
  // widget made here.
  return TrendCarousel({.selection = trendSelection_.get(),
                        .items = buildTrendItems(in),
                        .bottomGap = Dimensions::dynamicSizeOf(trendsBottomGap(context)),
                        .rebuild = [this] {
                          if (mounted()) setState();
                        }});
}

// Wires PostCompletion to this screen through callbacks, so that it reads current values when it
// runs instead of copies taken here.
void HabitsScreenState::installPostCompletion() {
  auto alive = lifetime();
  // The lifetime is tested first: once the state is destroyed, even `mounted()` may not be called.
  auto here = [this, alive] { return !alive.expired() && mounted(); };
  PostCompletion::Hooks h;
  h.mounted = here;
  h.shownPage = [this] { return shownPage(); };
  h.vibrateEnabled = [this, here] {
    auto* m = here() ? prayers() : nullptr;
    // Vibration counts as enabled when the screen is gone or has no prayer manager.
    return m ? m->vibrateEnabled() : true;
  };
  h.cachedHaptics = [this] { return cachedHapticsEnabled_; };
  h.reviewAvailability = [this] { return reviewAvailability_; };
  h.lastShownProgress = [this] { return marking_->lastShownProgress; };
  h.setLastShownProgress = [this](double p) { marking_->lastShownProgress = p; };
  // The date is looked up on each call, so the count follows the day in view at that moment.
  h.completedPrayersCount = [this] { return marking_->getCompletedPrayersCountForDate(getCurrentViewDate()); };
  h.showProgressDialog = [this, here](std::optional<runtime::Future<void>> hapticsDone, double from, double to) {
    if (!here()) return;
    showProgressDialog(context(), std::move(hapticsDone), from, to, here);
  };
  h.setPrayerCompletionInts = [this] { return setPrayerCompletionInts(); };
  h.setBadgeModalShown = [this, here](int64_t n) {
    if (here()) runtime::unawaited(setBadgeModalShown(n), "badge flag");
  };
  h.markFeedbackModalShown = [this, here] {
    if (here()) runtime::unawaited(markFeedbackModalShown(), "feedback flag");
  };
  PostCompletion::Faces f;
  f.showNativeOverlay = [](bool haptics, int64_t previous, int64_t streak) {
    return StreakNativeOverlayService::kShared.show(haptics, previous, streak);
  };
  f.pushCelebration = [this, here](DayCompletionCelebration::Args args) {
    auto* nav = here() ? ui::Navigator::maybeOf(context()) : nullptr;
    // The arguments are moved only once a navigator is found; otherwise the celebration is
    // skipped.
    if (nav) runtime::unawaited(nav->push(dayCompletionCelebrationRoute(std::move(args))), "day celebration");
  };
  f.showPostStreakSurfaces = [this, here](std::optional<BadgeUnlockData> badge, int64_t streak, bool feedback) {
    if (here()) showPostStreakIslandSurfaces(std::move(badge), streak, feedback);
  };
  auto metrics = std::make_shared<TrackerManager>();
  postCompletion_ = std::make_shared<PostCompletion>(std::move(h), std::move(f), &TrackerRepositoryProvider::instance(),
                                                     std::move(metrics), [this, here] {
                                                       // The tracker context is built on demand from the
                                                       // current prayer manager, with a default one
                                                       // standing in when the screen or the manager is
                                                       // absent.
                                                       auto* m = here() ? prayers() : nullptr;
                                                       return m ? TrackerContext::of(*m) : TrackerContext{};
                                                     });
}

}  // namespace tessarin
