/*
 * Settles which variant an installation gets. decide() takes the first source that has an answer:
 * staging, then the stored decision, then the remote experiment. Only a remote answer is written
 * and tracked, so later calls stop at the stored one. resolvedSync() looks at the first two
 * sources alone.
 */
#include "tessarin/services/settings_setup_carousel_experiment.h"

#include <string>

#include "platform/shared_preferences.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/foreground_gate.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

// These names are also the stored form that persistedDecision() compares against; changing one
// would make decisions already stored unreadable.
std::string_view name(SettingsSetupCarouselVariant variant) {
  return variant == SettingsSetupCarouselVariant::test ? "test" : "control";
}

std::optional<SettingsSetupCarouselVariant> SettingsSetupCarouselExperiment::persistedDecision() {
  auto stored = platform::SharedPrefs::instance().getString(kDecisionKey);
  if (stored == "test") return SettingsSetupCarouselVariant::test;
  if (stored == "control") return SettingsSetupCarouselVariant::control;
  return std::nullopt;
}

std::optional<SettingsSetupCarouselVariant> SettingsSetupCarouselExperiment::resolvedSync() {
  if (EnvironmentManager::instance().isStaging()) return SettingsSetupCarouselVariant::test;
  return persistedDecision();
}

runtime::Future<SettingsSetupCarouselVariant> SettingsSetupCarouselExperiment::decide(
    ExperimentVariantFetcher::FlagFetcher fetcher, ExperimentVariantFetcher::FlagReloader reloader) {
  if (EnvironmentManager::instance().isStaging()) {
    ZandrelLogger::debug("Settings setup carousel forced to test (debug/TestFlight)");
    co_return SettingsSetupCarouselVariant::test;
  }
  if (auto stored = persistedDecision()) co_return *stored;
  // Waiting comes before the fetch, so time spent in the background does not use up the read
  // deadline.
  co_await ForegroundGate::whenForeground();
  std::optional<std::string> answer = co_await ExperimentVariantFetcher::fetchVariant(
      kExperiment, kReadDeadline, std::move(fetcher), std::move(reloader));
  if (!answer) {
    ZandrelLogger::debug(
        "PostHog experiment settings-setup-carousel unresolved, falling back to control (not persisted)");
    co_return SettingsSetupCarouselVariant::control;
  }
  // An answer such as "variant-b" is stored as "control" but tracked below as "variant-b".
  auto decision =
      *answer == "test" ? SettingsSetupCarouselVariant::test : SettingsSetupCarouselVariant::control;
  co_await platform::SharedPrefs::instance().setString(kDecisionKey, std::string(name(decision)));
  co_await ExperimentVariantFetcher::trackExposure(kExperiment, *answer);
  ZandrelLogger::debug("PostHog experiment " + std::string(kExperiment) + ": variant=" + *answer + " -> " +
                       std::string(name(decision)));
  co_return decision;
}

}  // namespace tessarin
