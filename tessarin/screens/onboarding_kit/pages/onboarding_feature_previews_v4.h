#pragma once
// The v4 feature previews for a busy day and for the tracker: the widgets (a still; the v5 flow
// a looping animation), the Apple Watch demo (played once at 1.5 times its speed while the step
// is current, then looped; its last frame under reduced motion; one outcome per page state as
// "apple_watch_upsell"), the tracker's cards and its lock-screen streak (looping by itself,
// whatever the motion setting), and the prayer Live Activity (looping, or its still under reduced
// motion, read at every build). None stores anything; each ends with "Next". `flow` v5 selects the
// v5 flow's differences.

#include <functional>

#include "tessarin/screens/onboarding_kit/onboarding_animation_outcome_tracker.h"
#include "ui/widgets/framework.h"

namespace tessarin {

namespace onboarding_v4 {
inline constexpr const char* kWatchDemoAsset = "assets/onboarding/apple_watch_onboarding_demo.json";
inline constexpr const char* kWatchStillAsset = "assets/onboarding/busy_schedule_apple_watch_preview.webp";
inline constexpr const char* kWidgetStillAsset = "assets/onboarding/busy_schedule_widget_preview.webp";
inline constexpr const char* kWidgetAnimationAsset = "assets/premium/lock_screen_widget_animation.json";
inline constexpr const char* kStreakAnimationAsset = "assets/premium/day_streak_lockscreen_notification.json";
inline constexpr const char* kStreakStillAsset = "assets/onboarding/tracker_streak_widget_preview.webp";
inline constexpr const char* kLaNudgeAnimationAsset = "assets/onboarding/live-activity-lockscreen.json";
inline constexpr const char* kLaNudgeStillAsset = "assets/onboarding/la_nudge_dhuhr_snapshot.png";
}  // namespace onboarding_v4

// "widget_upsell": preloads the watch demo on its first dependency change.
class OnboardingWidgetPreviewPageV4 : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<void()> onNext{};
    OnboardingAnimationOutcomeTracker::Flow flow = OnboardingAnimationOutcomeTracker::Flow::v4;
    ui::Key key{};
  };
  explicit OnboardingWidgetPreviewPageV4(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// "apple_watch_upsell" and "supporter_watch_upsell".
class OnboardingAppleWatchPreviewPageV4 : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<void()> onNext{};
    bool isActive = false;
    OnboardingAnimationOutcomeTracker::Flow flow = OnboardingAnimationOutcomeTracker::Flow::v4;
    ui::Key key{};
  };
  explicit OnboardingAppleWatchPreviewPageV4(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class OnboardingTrackerIntroPageV4 : public ui::StatelessWidget {
 public:
  explicit OnboardingTrackerIntroPageV4(std::function<void()> onNext, ui::Key key = {})
      : StatelessWidget(std::move(key)), onNext(std::move(onNext)) {}
  std::function<void()> onNext;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The v5 flow's streak plays at twice its speed.
class OnboardingTrackerStreakWidgetPageV4 : public ui::StatelessWidget {
 public:
  struct Args {
    std::function<void()> onNext{};
    OnboardingAnimationOutcomeTracker::Flow flow = OnboardingAnimationOutcomeTracker::Flow::v4;
    ui::Key key{};
  };
  explicit OnboardingTrackerStreakWidgetPageV4(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class OnboardingLaNudgePreviewPageV4 : public ui::StatelessWidget {
 public:
  explicit OnboardingLaNudgePreviewPageV4(std::function<void()> onNext, ui::Key key = {})
      : StatelessWidget(std::move(key)), onNext(std::move(onNext)) {}
  std::function<void()> onNext;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
