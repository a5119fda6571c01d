#pragma once
// The onboarding generation a new user gets (v3, v4 or v5) and, for the v4 group, the engine
// that runs it (the v4 pager or the declarative v8 engine); both stored by name.
//
// OnboardingVersionDecider chooses the generation once and stores it: a stored decision decides
// alone; an internal build previews v4 without storing it; a foldable device is held out (v4,
// stored); otherwise the v5 experiment, then the v4 experiment (5 s each, one shared flag
// reload). An unresolved v4 read gives v3 without storing it, so the next start asks again.
//
// Static members only; loop-bound. Fails with "SharedPrefs not initialized" before the store is
// ready.

#include <optional>
#include <string_view>

#include "core/duration.h"
#include "runtime/future.h"

namespace tessarin {

enum class OnboardingVersion { v3, v4, v5 };
enum class OnboardingEngine { v4, v8 };

// "v3", "v4", "v5"; "v4", "v8".
std::string_view name(OnboardingVersion version);
std::string_view name(OnboardingEngine engine);
std::optional<OnboardingVersion> onboardingVersionFromName(std::string_view name);

class OnboardingVersionDecider {
 public:
  static constexpr const char* kDecisionKey = "onboardingVersionDecision";
  static constexpr const char* kV5AssignmentKey = "onboardingV5ExperimentAssignment";
  static constexpr const char* kV5Experiment = "onboarding-v5";
  static constexpr const char* kV4Experiment = "onboarding-v4";
  static constexpr core::Duration kReadDeadline = core::Duration::seconds(5);

  static runtime::Future<OnboardingVersion> decide();
  // The stored generation; other texts count as none.
  static std::optional<OnboardingVersion> persistedDecision();
};

}  // namespace tessarin
