#pragma once
// The records the v9 onboarding flow shares with the rest of the app. So far the mosques
// picked on its mosque page (`OnboardingV9AddedMosques`), held in "onboardingV9AddedMosques"
// (one JSON mosque per text) until the mosque platform can take them; the flow's tab-bar
// choice, Hijri age facts and London sample times join here with the flow.

#include <vector>

#include "runtime/future.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/services/masjid/masjid_records.h"

namespace tessarin {

class MasjidManager;

class OnboardingV9AddedMosques {
 public:
  static constexpr const char* kKey = "onboardingV9AddedMosques";

  // In stored order; entries that do not read as a mosque are skipped.
  static std::vector<MasjidSummary> read(platform::SharedPreferences& prefs);
  // An empty list removes the key.
  static runtime::Future<bool> write(platform::SharedPreferences& prefs, const std::vector<MasjidSummary>& mosques);
  // Adds the stored mosques to the manager once it can accept them (its access epoch is
  // present), then removes the key; until then it watches the manager's changes. Nothing is
  // added twice; one manager is watched at a time.
  static void commitWhenAccessible(const OnboardingServices& services, MasjidManager& manager);

  static void resetForTesting();
};

}  // namespace tessarin
