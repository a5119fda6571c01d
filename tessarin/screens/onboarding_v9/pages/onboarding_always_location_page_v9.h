#pragma once
// The v9 always-location page: asks for while-in-use, then the upgrade to always, under a mock
// of the system's upgrade alert. When no system alert appears (the app does not turn inactive
// within 1.5 s), it points to the settings page and moves on by itself once "always" is
// granted there. Moving on starts the location autopilot set-up 1,200 ms later, once per
// process (the page is gone by then; the prayer-time manager is held, not the page).

#include <functional>

#include "core/duration.h"
#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class PrayerTimeManager;

class OnboardingAlwaysLocationPageV9 : public ui::StatefulWidget {
 public:
  explicit OnboardingAlwaysLocationPageV9(std::function<void()> next, ui::Key key = {})
      : StatefulWidget(std::move(key)), next(std::move(next)) {}
  std::function<void()> next;

  static constexpr core::Duration kAlertWait = core::Duration::milliseconds(1500);
  static constexpr core::Duration kAlertSettle = core::Duration::milliseconds(400);
  static constexpr core::Duration kAutopilotDelay = core::Duration::milliseconds(1200);
  std::unique_ptr<ui::StateBase> createState() const override;
};

namespace onboarding_v9 {
// The autopilot set-up (manual mode, autopilot and in-app automatic location following the
// permissions): the first call runs it, later ones get that same run. A failure is logged.
runtime::Future<void> runAutopilotSetupOnce(PrayerTimeManager& manager);
// Tests: the next call runs again.
void resetAutopilotSetupForTesting();
}  // namespace onboarding_v9

}  // namespace tessarin
