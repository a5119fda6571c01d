// The tracker tab's full-screen surfaces after a celebrated day: the feedback prompt and the
// badge unlock screen, each in a fading route, and the flags that remember them.

#include <exception>

#include "core/json.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/screens/habits_screen/habits_screen.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace {

// A page that closes itself on a tap, until the real screens are plugged in.
ui::WidgetPtr standInSurface(std::function<void()> onDone) {
  return ui::GestureDetector({.onTap = std::move(onDone),
                              .behavior = ui::HitTestBehavior::opaque,
                              .child = ui::ColoredBox({.color = ui::Color(0xFF00193E), .child = ui::SizedBox::expand()})});
}

std::unique_ptr<ui::Route> fadingRoute(std::function<ui::WidgetPtr()> page) {
  return std::make_unique<ui::PageRouteBuilder>(ui::PageRouteBuilder::Args{
      .pageBuilder = [page](ui::BuildContext&, ui::AnimationPtr<double>, ui::AnimationPtr<double>) { return page(); },
      .transitionsBuilder = [](ui::BuildContext&, ui::AnimationPtr<double> a, ui::AnimationPtr<double>,
                               ui::WidgetPtr child) -> ui::WidgetPtr {
        return ui::FadeTransition({.opacity = a, .child = child});
      },
      .transitionDuration = core::Duration::milliseconds(400)});
}

}  // namespace

const std::vector<std::string>& HabitsScreenState::badgeSquareImages() {
  static const std::vector<std::string> images{
      "1_day_streak_shareable_element_square.png",  "5_day_streak_shareable_element_square.png",
      "14_day_streak_shareable_element_square.png", "30_day_streak_shareable_element_square.png",
      "100_day_streak_shareable_element_square.png", "6_month_streak_shareable_element_square.png"};
  return images;
}

const std::vector<std::string>& HabitsScreenState::badgeImages() {
  static const std::vector<std::string> images{
      "1_day_streak_shareable_element.png",  "5_day_streak_shareable_element.png",
      "14_day_streak_shareable_element.png", "30_day_streak_shareable_element.png",
      "100_day_streak_shareable_element.png", "6_month_streak_shareable_element.png"};
  return images;
}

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

void HabitsScreenState::showBadgeUnlockScreen(BadgeUnlock badge) {
  if (!mounted()) return;
  auto* nav = ui::Navigator::maybeOf(context());
  if (!nav) return;
  auto alive = lifetime();
  auto route = std::make_shared<ui::Route*>(nullptr);
  auto navAlive = nav->lifetime();
  auto onDismiss = [this, alive, badge, route, nav, navAlive] {
    if (!alive.expired()) runtime::unawaited(setBadgeModalShown(badge.badgeNumber), "badge flag");
    if (*route && !navAlive.expired() && nav->mounted()) nav->removeRoute(**route);
    *route = nullptr;
  };
  auto services = services_;
  auto page = [services, badge, onDismiss]() -> ui::WidgetPtr {
    if (services->badgeUnlockScreen) {
      return services->badgeUnlockScreen(badge.squareImagePath, badge.imagePath, badge.thresholdDays, onDismiss);
    }
    return standInSurface(onDismiss);
  };
  auto r = fadingRoute(page);
  *route = r.get();
  runtime::unawaited(nav->push(std::move(r)), "badge unlock");
}

void HabitsScreenState::showPostStreakIslandSurfaces(std::optional<BadgeUnlock> badge, int64_t streak, bool showFeedback) {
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
    if (*route && !navAlive.expired() && nav->mounted()) nav->removeRoute(**route);
    *route = nullptr;
    if (alive.expired()) return;
    runtime::unawaited(
        [](HabitsScreenState* self, std::weak_ptr<void> alive, std::optional<BadgeUnlock> badge) -> runtime::Future<void> {
          co_await self->markFeedbackModalShown();
          if (alive.expired() || !self->mounted() || !badge) co_return;
          self->showBadgeUnlockScreen(*badge);
        }(this, alive, badge),
        "feedback flag");
  };
  auto services = services_;
  auto r = fadingRoute([services, onComplete]() -> ui::WidgetPtr {
    return services->feedbackScreen ? services->feedbackScreen(onComplete) : standInSurface(onComplete);
  });
  *route = r.get();
  runtime::unawaited(nav->push(std::move(r)), "feedback screen");
}

}  // namespace tessarin
