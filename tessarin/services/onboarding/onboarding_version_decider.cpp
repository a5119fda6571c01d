/*
 * Picks the onboarding generation by going through the sources from cheapest to slowest and
 * returning at the first that settles it: the stored decision, the staging preview, the foldable
 * check, then two remote reads. The v5 result is kept under a key of its own, apart from the final
 * decision, so a v5 control survives a start on which the v4 read fails.
 */
#include "tessarin/services/onboarding/onboarding_version_decider.h"

#include <string>

#include "foldable/src/platform/foldable_platform.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/services/onboarding/experiment_reads.h"
#include "tessarin/utils/environment.h"
#include "tessarin/utils/foreground_gate.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

std::string_view name(OnboardingVersion version) {
  switch (version) {
    case OnboardingVersion::v3: return "v3";
    case OnboardingVersion::v4: return "v4";
    case OnboardingVersion::v5: return "v5";
  }
  return "v3";
}

std::string_view name(OnboardingEngine engine) { return engine == OnboardingEngine::v8 ? "v8" : "v4"; }

std::optional<OnboardingVersion> onboardingVersionFromName(std::string_view text) {
  // Compares with name(), so the texts written and the texts accepted cannot drift apart; a new
  // generation must be added to this list as well.
  for (auto v : {OnboardingVersion::v3, OnboardingVersion::v4, OnboardingVersion::v5}) {
    if (name(v) == text) return v;
  }
  return std::nullopt;
}

std::optional<OnboardingVersion> OnboardingVersionDecider::persistedDecision() {
  auto stored = platform::SharedPrefs::instance().getString(kDecisionKey);
  return stored ? onboardingVersionFromName(*stored) : std::nullopt;
}

runtime::Future<OnboardingVersion> OnboardingVersionDecider::decide() {
  auto& prefs = platform::SharedPrefs::instance();
  // Comes before the staging check, so a staging install that already has a stored generation
  // keeps it. Unknown stored text gives none here, and the decision is made again.
  if (auto stored = persistedDecision()) co_return *stored;

  if (currentEnvironment() == Environment::staging) {
    ZandrelLogger::debug("TestFlight install previews onboarding v4 (not persisted)");
    co_return OnboardingVersion::v4;
  }

  auto asking = foldable::FoldableDevice::isFoldable();
  if (co_await asking) {
    ZandrelLogger::debug("Foldable device held out of onboarding experiments, using v4");
    auto storing = prefs.setString(kDecisionKey, std::string(name(OnboardingVersion::v4)));
    co_await storing;
    co_return OnboardingVersion::v4;
  }

  // Only the remote reads wait for the foreground; the answers above return without it.
  auto foreground = ForegroundGate::whenForeground();
  co_await foreground;
  // Both reads share one reload: the first starts it, the second waits on the same one.
  auto reload = onboarding_reads::startedOnce([] { return ExperimentVariantFetcher::reloadAndRecord(); });

  std::optional<std::string> assignment = prefs.getString(kV5AssignmentKey);
  // Covers a start that ended after the assignment was stored but before the decision was: v5
  // still holds, without another read.
  if (assignment == "test") co_return OnboardingVersion::v5;
  if (!assignment) {
    auto reading = ExperimentVariantFetcher::fetchVariant(kV5Experiment, kReadDeadline, nullptr, reload);
    std::optional<std::string> variant = co_await reading;
    if (variant) {
      // Any resolved value other than "test" counts as control. An unresolved read stores no
      // assignment, so v5 is asked again on a later start that gets this far.
      const bool test = *variant == "test";
      auto storing = prefs.setString(kV5AssignmentKey, test ? "test" : "control");
      co_await storing;
      // Sent after the assignment is stored and not awaited, so telemetry does not delay the
      // route. It carries the variant as received, not the control it may have been mapped to.
      runtime::unawaited(ExperimentVariantFetcher::trackExposure(kV5Experiment, *variant), "v5 exposure");
      onboarding_reads::logResolved(kV5Experiment, *variant, test ? "v5" : "v3/v4 assignment");
      if (test) {
        auto deciding = prefs.setString(kDecisionKey, std::string(name(OnboardingVersion::v5)));
        co_await deciding;
        co_return OnboardingVersion::v5;
      }
    }
  }

  auto reading = ExperimentVariantFetcher::fetchVariant(kV4Experiment, kReadDeadline, nullptr, reload);
  std::optional<std::string> variant = co_await reading;
  if (!variant) {
    ZandrelLogger::debug("PostHog experiment onboarding-v4 unresolved, falling back to v3 (not persisted)");
    co_return OnboardingVersion::v3;
  }
  // The same rule as for v5: "bogus" gives v3, and that is stored as final.
  OnboardingVersion generation = *variant == "test" ? OnboardingVersion::v4 : OnboardingVersion::v3;
  auto storing = prefs.setString(kDecisionKey, std::string(name(generation)));
  co_await storing;
  runtime::unawaited(ExperimentVariantFetcher::trackExposure(kV4Experiment, *variant), "v4 exposure");
  onboarding_reads::logResolved(kV4Experiment, *variant, std::string(name(generation)));
  co_return generation;
}

}  // namespace tessarin
