#pragma once
// The v4 exits, which the v4 pager and the v8 engine share: the early start of the prayer
// notifications once location, permission and madhab are known, and the completion that hands
// the user to the app.
//
// Contexts are getters that answer none once their screen is gone: the completion looks again
// after each wait and stops while a stop still leaves the onboarding incomplete.

#include <functional>
#include <memory>
#include <optional>

#include "runtime/future.h"
#include "tessarin/analytics/analytics_event.h"
// The app's navigator context and the early scheduling work are the v9 exits', shared.
#include "tessarin/screens/onboarding_kit/exits/onboarding_v9_exits.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"

namespace ui {
class BuildContext;
}

namespace tessarin {

class NotificationManager;
class PrayerTimeManager;
class OrvessaStateManager;

using OnboardingContextGetter = std::function<ui::BuildContext*()>;

// The app-wide managers as the exits find them from a context; replaceable in tests.
struct OnboardingV4ExitServices {
  std::function<NotificationManager*(ui::BuildContext&)> notifications;
  std::function<PrayerTimeManager*(ui::BuildContext&)> prayers;
  std::function<OrvessaStateManager*(ui::BuildContext&)> orvessa;
  static OnboardingV4ExitServices& current();  // providers of the context by default
};

// Work when it started scheduling (location, permission and "earlierAsrTime" known, an app
// navigator, notifications allowed); none otherwise. Throws "SharedPrefs not initialized"
// before the store.
std::optional<runtime::Future<void>> startOnboardingV4EarlyNotifications(const OnboardingServices& services);

// The early start at most once per flow: a request that started no work (a prerequisite
// missing, notifications not allowed) leaves the next one free to try again.
std::function<runtime::Future<void>()> onboardingEarlyNotificationsOnce(
    std::function<std::optional<runtime::Future<void>>()> start);

// Finishes the onboarding; `screenContext` serves only when the app has no navigator context.
runtime::Future<void> completeOnboardingV4(OnboardingContextGetter screenContext);

// The completion's part the v4 and v5 flows share, from the prayer switches on: the switches off
// unless notifications were turned on, "onboardingComplete", the flow's resume point cleared,
// the post-onboarding marks, the completion events, the splash, then (under the splash) the app
// group, the shortcuts and, with a mounted app navigator, the notifications and the watch.
struct OnboardingCompletionTail {
  AnalyticsEvent completedEvent;
  const char* version;  // "onboarding_completed"'s "version"
  std::function<runtime::Future<void>()> clearProgress;
  OnboardingServices services;  // the store, analytics and session replay
};
runtime::Future<void> finishOnboardingCompletion(OnboardingContextGetter context, OnboardingContextGetter navigator,
                                                 NotificationManager* notifications, PrayerTimeManager* prayers,
                                                 OnboardingCompletionTail tail);
// The app's navigator context as a getter that answers none until the app has set it.
OnboardingContextGetter onboardingAppNavigatorGetter();
// The completion's context: the app's navigator context, else the screen's.
OnboardingContextGetter onboardingNavigatorOrScreen(OnboardingContextGetter navigator, OnboardingContextGetter screen);

// One completion at a time: a run while one is under way waits for that one instead of
// starting a second (events twice, two splashes); once it has ended, the next call runs again,
// or, with `oncePerSuccess` (the v5 flow), only when it failed.
class OnboardingV4CompletionGuard {
 public:
  explicit OnboardingV4CompletionGuard(std::function<runtime::Future<void>()> complete, bool oncePerSuccess = false);
  runtime::Future<void> run();
  bool running() const { return state_->running; }
  bool succeeded() const { return state_->succeeded; }

 private:
  struct State {
    bool running = false;
    bool succeeded = false;
    runtime::Future<void> current;
  };
  std::function<runtime::Future<void>()> complete_;
  bool oncePerSuccess_ = false;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace tessarin
