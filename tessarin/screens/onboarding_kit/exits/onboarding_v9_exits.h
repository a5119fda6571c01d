#pragma once
// The v9 flow's two exits. `startOnboardingV9EarlyNotifications` schedules the prayer
// notifications as soon as the location, the notification permission and the madhab are known
// (so they work even when the user leaves before the end); `completeOnboardingV9` applies the
// flow's choices, marks the onboarding complete and hands the user to the app. The early
// scheduling work (`scheduleOnboardingEarlyNotifications`) is the one the v4 exits share.
// Loop-bound; both read the preference store and fail with "SharedPrefs not initialized"
// before it exists.

#include <functional>
#include <optional>

#include "core/json.h"
#include "runtime/future.h"
#include "tessarin/analytics/analytics_event.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"

namespace ui {
class BuildContext;
}

namespace tessarin {

class NotificationManager;
class PrayerTimeManager;

// What the exits do through the app-wide managers of a context (read without listening).
struct OnboardingExitServices {
  std::function<runtime::Future<void>()> settleAthanSetup;        // the recorded athan answer
  std::function<runtime::Future<bool>()> reschedulePrayerAlarms;  // on the scheduling queue
  std::function<runtime::Future<void>()> ensureOrvessaLoaded;
  std::function<runtime::Future<void>()> optInLaNudge;
  std::function<void()> laNudgeAppActive;                         // not awaited
  std::function<void()> commitAddedMosques;                       // not awaited; empty without a mosque manager
  std::function<std::optional<bool>()> notificationsAllowed;
  std::function<runtime::Future<bool>()> resetAndScheduleNotifications;
  std::function<runtime::Future<bool>()> resetAndScheduleLocalNotifications;
  std::function<runtime::Future<void>()> scheduleOnboardingReminder;
  std::function<runtime::Future<void>()> cancelOnboardingReminder;
  std::function<void()> sendDataToWatch;                          // not awaited
};

// The services of the managers above `context`.
OnboardingExitServices onboardingExitServicesOf(ui::BuildContext& context);

// The app's navigator context, which every flow's exits use: the app sets it (empty before;
// none while the app has no navigator).
std::function<ui::BuildContext*()>& onboardingAppNavigatorContext();

struct OnboardingV9ExitOptions {
  std::function<ui::BuildContext*()> navigatorContext{};                          // default: the app's
  std::function<OnboardingExitServices(ui::BuildContext&)> services{};            // default: the managers'
  std::function<bool()> laNudgeFlag{};                                            // default: the feature flag
  std::function<runtime::Future<void>(AnalyticsEvent, core::Json)> track{};       // default: analytics
  std::function<runtime::Future<void>()> refreshShortcuts{};                      // default: ShortcutsManager
};

// The scheduling work: every prayer notification cancelled and rescheduled, then, while the
// context is mounted and the onboarding is not complete, the reminder 24 hours later.
runtime::Future<void> scheduleOnboardingEarlyNotifications(ui::BuildContext& context, OnboardingExitServices services);

// Yields the scheduling work when it started it, nothing (with the reason logged) otherwise.
// `onboarding`: the services the flow was handed (the store, analytics and session replay).
std::optional<runtime::Future<void>> startOnboardingV9EarlyNotifications(
    OnboardingServices onboarding, OnboardingV9ExitOptions options = {});

// The completion; the screen's context (none once it is gone) is used only when the app has no
// navigator context. An error of an awaited step ends it there and reaches the caller.
runtime::Future<void> completeOnboardingV9(std::function<ui::BuildContext*()> screenContext,
                                           OnboardingServices onboarding,
                                           OnboardingV9ExitOptions options = {});

}  // namespace tessarin
