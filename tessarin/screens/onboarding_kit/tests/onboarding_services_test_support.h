#pragma once
// The onboarding services a test hands its pages and stores: the process's own, but for the
// preference store, which is the test's.

#include <memory>
#include <utility>

#include "platform/shared_preferences.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"

namespace tessarin::testing {

inline OnboardingServices onboardingServicesOver(std::shared_ptr<platform::SharedPreferences> prefs) {
  auto services = OnboardingServices::process();
  services.prefs = [prefs = std::move(prefs)]() -> platform::SharedPreferences& { return *prefs; };
  return services;
}

}  // namespace tessarin::testing
