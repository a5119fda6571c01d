/*
 * Builds a temporary prayer-time manager from the stored settings record, pushes the place and the
 * madhab through it, then marks the onboarding complete and exports the widget record. The manager
 * lives only for this call and is disposed after the preferences are flushed.
 */
#include "tessarin/app/headless/finished_onboarding.h"

#include "platform/shared_preferences.h"
#include "runtime/change_notifier.h"
#include "tessarin/app/headless/headless_manager.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_answer_storage.h"
#include "tessarin/services/post_onboarding/post_onboarding_experience_gate.h"

namespace tessarin {

runtime::Future<void> writeFinishedOnboarding(FinishedOnboardingPlace place) {
  co_await platform::SharedPrefs::init();
  platform::SharedPreferences& prefs = platform::SharedPrefs::instance();
  AppData record = co_await initializeAppData(AppDataStartupSteps{});
  // The manager keeps a pointer to this notifier, so it is declared first and destroyed last.
  runtime::ValueNotifier<int64_t> revision(0);
  std::unique_ptr<PrayerTimeManager> manager = makeHeadlessPrayerTimeManager(record, revision);
  co_await ZandrelLocationManager().applyAutomaticLocationData(place.cityName, place.countryCode, place.countryName,
                                                               *manager, place.latitude, place.longitude);
  // The madhab page's default answer when the user only taps Next: the onboarding's choice now,
  // whatever the settings sheet chose before.
  manager->setMadhab(mirvex::Madhab::shafi, false, false);
  co_await prefs.setString(kOnboardingV4MadhabKey, kOnboardingV4EarlierAsrAnswer);
  co_await prefs.setBool("onboardingComplete", true);
  co_await PostOnboardingExperienceGate::markOnboardingCompleted();
  co_await WidgetDataManager::syncOnboardingState(true);
  // Exported after the place, the madhab and the completion are set, so the widget record
  // describes all three.
  co_await manager->refreshWidget();
  co_await prefs.flush();
  manager->dispose();
}

}  // namespace tessarin
