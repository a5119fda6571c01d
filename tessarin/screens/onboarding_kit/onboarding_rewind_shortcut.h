#pragma once
// Whether the onboarding back button's long press rewinds to the first page (the v3, v4 and v8
// flows): never for an App Store install, always for TestFlight, otherwise only in the staging
// environment.

namespace tessarin {

class EnvironmentManager;

bool isOnboardingRewindShortcutEnabled(EnvironmentManager& environment);

}  // namespace tessarin
