#pragma once
// The location autopilot set-up an onboarding always-location page starts when the user moves
// on: manual mode, autopilot and the in-app automatic location brought into line with what the
// system now grants. Each flow keeps its own instance, so each runs the set-up at most once per
// process however often its page is passed; every caller of a running set-up gets that run. A
// failing step ends the run and is logged ("Autopilot onboarding setup failed: ...").

#include <optional>

#include "runtime/future.h"

namespace tessarin {

class PrayerTimeManager;

class OnboardingAutopilotSetup {
 public:
  // The first call starts the set-up; later ones get the run in progress, or a done future.
  // The manager is the app's: it may outlive the page that asked, and a run that outlives the
  // manager (the app ended while a step waited) stops at its next step.
  runtime::Future<void> runOnce(PrayerTimeManager& manager);
  bool hasStarted() const { return started_; }
  // Tests: the next call runs again.
  void resetForTesting();

  // The steps themselves, in order; never fails.
  static runtime::Future<void> run(PrayerTimeManager& manager);

 private:
  bool started_ = false;
  std::optional<runtime::Future<void>> pending_;
};

}  // namespace tessarin
