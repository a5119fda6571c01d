#include "tessarin/services/onboarding/onboarding_experiments_preview.h"

#include "platform/shared_preferences.h"
#include "tessarin/utils/environment.h"

namespace tessarin {

std::string OnboardingExperimentsPreview::prefsKeyFor(const std::string& experiment) {
  return kKeyPrefix + experiment;
}

std::optional<std::string> OnboardingExperimentsPreview::armFor(const std::string& experiment,
                                                                std::optional<bool> isInternalBuild) {
  bool internal = isInternalBuild.value_or(currentEnvironment() == Environment::staging);
  if (!internal) return std::nullopt;
  return platform::SharedPrefs::instance().getString(prefsKeyFor(experiment));
}

bool OnboardingExperimentsPreview::isControlActive(const std::string& experiment, std::optional<bool> isInternalBuild) {
  return armFor(experiment, isInternalBuild) == "control";
}

runtime::Future<void> OnboardingExperimentsPreview::setArm(std::string experiment, std::optional<std::string> arm) {
  auto& prefs = platform::SharedPrefs::instance();
  auto writing = arm ? prefs.setString(prefsKeyFor(experiment), *arm) : prefs.remove(prefsKeyFor(experiment));
  co_await writing;
}

runtime::Future<void> OnboardingExperimentsPreview::setArmForAll(std::vector<std::string> experiments,
                                                                 std::optional<std::string> arm) {
  for (const auto& experiment : experiments) {
    auto setting = setArm(experiment, arm);
    co_await setting;
  }
}

}  // namespace tessarin
