#pragma once
// OnboardingExperimentsPreview: the test pins of the onboarding experiments on internal builds
// (the staging environment). A tester pins an experiment's arm in the experiments sheet; the
// rollouts, the v4 flow's experiments and the official-times enrollment read the pin in place
// of the remote answer. Other builds never read a pin, whatever is stored.
//
// Static members only; loop-bound. Fails with "SharedPrefs not initialized" before the store is
// ready.

#include <optional>
#include <string>
#include <vector>

#include "runtime/future.h"

namespace tessarin {

class OnboardingExperimentsPreview {
 public:
  static constexpr const char* kKeyPrefix = "onboardingExperimentArm_";

  // "onboardingExperimentArm_" + the experiment's key.
  static std::string prefsKeyFor(const std::string& experiment);
  // The pinned arm; none off internal builds (`isInternalBuild`, else the environment) without
  // reading the store.
  static std::optional<std::string> armFor(const std::string& experiment,
                                           std::optional<bool> isInternalBuild = std::nullopt);
  // armFor answers "control".
  static bool isControlActive(const std::string& experiment, std::optional<bool> isInternalBuild = std::nullopt);
  // Stores the arm, or removes the pin for none.
  static runtime::Future<void> setArm(std::string experiment, std::optional<std::string> arm);
  // setArm for each experiment in order, each awaited before the next.
  static runtime::Future<void> setArmForAll(std::vector<std::string> experiments, std::optional<std::string> arm);
};

}  // namespace tessarin
