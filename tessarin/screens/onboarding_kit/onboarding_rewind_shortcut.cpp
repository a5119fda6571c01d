/*
 * Decides by install source first, so an App Store install is refused even in staging; the
 * environment counts only for other sources.
 */
#include "tessarin/screens/onboarding_kit/onboarding_rewind_shortcut.h"

#include "tessarin/utils/environment_manager.h"

namespace tessarin {

bool isOnboardingRewindShortcutEnabled(EnvironmentManager& environment) {
  const auto source = environment.installReferrer();
  if (source == platform::InstallSource::appStore) return false;
  if (source == platform::InstallSource::testFlight) return true;
  return environment.isStaging();
}

}  // namespace tessarin
