#pragma once
// The services the onboarding pages, stores and exits reach: the analytics, the preference
// store, notifications, haptics, the app's lifecycle, the Live Activities, session replay, the
// Live Activity nudge, the store review prompt and the environment. Made once where a flow is
// opened (process(): the process's own) and handed down (provide()); a page reads
// of(context), a part without a view takes them from whoever makes it.
//
// Each one is reached when it is called, not when the set is made: the preference store throws
// until it has loaded, and tests put fresh services in place between cases.

#include <functional>

#include "ui/widgets/framework.h"

namespace platform {
class AppLifecycle;
class Haptics;
class InAppReview;
class LocalNotifications;
class SharedPreferences;
}  // namespace platform

namespace tessarin {

class AnalyticsService;
class EnvironmentManager;
class PrayerLaNudgeService;
class RamadanLiveActivityService;
class SessionReplayManager;

struct OnboardingServices {
  std::function<AnalyticsService&()> analytics;
  std::function<platform::SharedPreferences&()> prefs;
  std::function<platform::LocalNotifications&()> notifications;
  std::function<platform::Haptics&()> haptics;
  std::function<platform::AppLifecycle&()> lifecycle;
  std::function<RamadanLiveActivityService&()> liveActivity;
  std::function<SessionReplayManager&()> sessionReplay;
  std::function<PrayerLaNudgeService&()> laNudge;
  std::function<platform::InAppReview&()> review;
  std::function<EnvironmentManager&()> environment;

  // The process's own services.
  static OnboardingServices process();
  // The set handed down to `context`, else the process's own.
  static const OnboardingServices& of(ui::BuildContext& context);
  // Hands `services` down to `child`.
  static ui::WidgetPtr provide(OnboardingServices services, ui::WidgetPtr child);

  // This set's preference store, or nullptr while it has not loaded (a view drawn before it,
  // which shows what it shows with nothing stored).
  platform::SharedPreferences* loadedPrefs() const;
};

}  // namespace tessarin
