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
// The app's navigator context and the early scheduling work are the v9 exits', shared.
#include "tessarin/screens/onboarding_v9/exits/onboarding_v9_exits.h"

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
std::optional<runtime::Future<void>> startOnboardingV4EarlyNotifications();

// Finishes the onboarding; `screenContext` serves only when the app has no navigator context.
runtime::Future<void> completeOnboardingV4(OnboardingContextGetter screenContext);

// One completion at a time: a run while one is under way waits for that one instead of
// starting a second (events twice, two splashes); once it has ended, the next call runs again.
class OnboardingV4CompletionGuard {
 public:
  explicit OnboardingV4CompletionGuard(std::function<runtime::Future<void>()> complete);
  runtime::Future<void> run();
  bool running() const { return state_->running; }

 private:
  struct State {
    bool running = false;
    runtime::Future<void> current;
  };
  std::function<runtime::Future<void>()> complete_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace tessarin
