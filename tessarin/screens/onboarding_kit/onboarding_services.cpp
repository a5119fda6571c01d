/*
 * Bundles ten process-wide services as callables, so onboarding code can use a service without
 * naming its singleton. A set goes down the widget tree through provide() and comes back out
 * through of(), which falls back to the singletons where none was handed down. Building or copying
 * a set looks nothing up, so a service that is not ready fails at the call, and loadedPrefs()
 * turns that failure into a null pointer for the preference store.
 */
#include "tessarin/screens/onboarding_kit/onboarding_services.h"

#include <memory>

#include "core/errors.h"
#include "platform/app_lifecycle.h"
#include "platform/haptics.h"
#include "platform/in_app_review.h"
#include "platform/local_notifications.h"
#include "platform/shared_preferences.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/analytics/session_replay_manager.h"
#include "tessarin/services/prayer_la_nudge/prayer_la_nudge_service.h"
#include "tessarin/services/ramadan_live_activity/ramadan_live_activity_service.h"
#include "tessarin/utils/environment_manager.h"
#include "ui/widgets/provider.h"

namespace tessarin {

OnboardingServices OnboardingServices::process() {
  // The reference return types are spelled out because a lambda without one would deduce a plain
  // value and try to return a copy of the service.
  return {.analytics = []() -> AnalyticsService& { return AnalyticsService::instance(); },
          .prefs = []() -> platform::SharedPreferences& { return platform::SharedPrefs::instance(); },
          .notifications = []() -> platform::LocalNotifications& { return platform::LocalNotifications::instance(); },
          .haptics = []() -> platform::Haptics& { return platform::Haptics::instance(); },
          .lifecycle = []() -> platform::AppLifecycle& { return platform::AppLifecycle::instance(); },
          .liveActivity = []() -> RamadanLiveActivityService& { return RamadanLiveActivityService::instance(); },
          .sessionReplay = []() -> SessionReplayManager& { return SessionReplayManager::instance(); },
          .laNudge = []() -> PrayerLaNudgeService& { return PrayerLaNudgeService::instance(); },
          .review = []() -> platform::InAppReview& { return platform::InAppReview::instance(); },
          .environment = []() -> EnvironmentManager& { return EnvironmentManager::instance(); }};
}

const OnboardingServices& OnboardingServices::of(ui::BuildContext& context) {
  // Reached lazily, so the one set outlives every case of a test that swaps the services.
  static const auto* own = new OnboardingServices(process());
  // A handed-down set replaces the fallback whole; the two are not merged member by member.
  auto* handed = ui::maybeRead<OnboardingServices>(context);
  return handed ? *handed : *own;
}

ui::WidgetPtr OnboardingServices::provide(OnboardingServices services, ui::WidgetPtr child) {
  return ui::Provider<OnboardingServices>::value(std::make_shared<OnboardingServices>(std::move(services)),
                                                 std::move(child));
}

platform::SharedPreferences* OnboardingServices::loadedPrefs() const {
  try {
    // StateError alone means not loaded yet; another exception passes through to the caller.
    return &prefs();
  } catch (const core::StateError&) {
    return nullptr;  // the store throws until it has loaded
  }
}

}  // namespace tessarin
