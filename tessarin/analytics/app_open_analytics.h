#pragma once
// AppOpenAnalytics turns the app's lifecycle into "Application Opened" (with "from_background":
// false the first time the app comes to the foreground in the process, true after) and
// "Application Backgrounded" (on the way out, at hidden or paused). The analytics client's own
// lifecycle capture is off, so these are the only ones. The entry point makes one and starts it
// before the start-up; it lives for the process.

#include <optional>

#include "platform/app_lifecycle.h"

namespace tessarin {

class AppOpenAnalytics {
 public:
  enum class Phase { awaitingFirstForeground, foreground, background };

  AppOpenAnalytics() = default;
  ~AppOpenAnalytics();
  AppOpenAnalytics(const AppOpenAnalytics&) = delete;
  AppOpenAnalytics& operator=(const AppOpenAnalytics&) = delete;

  // Observes the app's lifecycle and handles the current state when it is already known.
  void start();
  void didChangeAppLifecycleState(platform::AppLifecycleState state);
  Phase phase() const { return phase_; }

 private:
  Phase phase_ = Phase::awaitingFirstForeground;
  std::optional<platform::AppLifecycle::ListenerId> listener_;
};

}  // namespace tessarin
