#include "tessarin/services/onboarding/onboarding_rollouts.h"

#include <utility>

#include "core/date_time.h"
#include "core/json.h"
#include "foldable/src/platform/foldable_platform.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/services/onboarding/experiment_reads.h"
#include "tessarin/services/onboarding/onboarding_experiments_preview.h"
#include "tessarin/utils/environment.h"
#include "tessarin/utils/foreground_gate.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

// The v4 and v8 flows' resume point: a value other than "salaam" means a flow is under way.
constexpr const char* kV4LastStepIdKey = "onboardingV4LastStepId";
constexpr const char* kFirstStep = "salaam";

// The options with every empty effect filled with its production default.
struct Effects {
  bool internal = false;
  ExperimentVariantFetcher::FlagFetcher fetcher;
  ExperimentVariantFetcher::FlagReloader reload;  // not yet shared
  std::function<runtime::Future<void>()> foreground;
  std::function<runtime::Future<bool>()> isFoldable;
  std::function<runtime::Future<void>(std::string)> tagger;
  OnboardingRolloutOptions::ExposureTracker exposure;
};

Effects effectsOf(const OnboardingRolloutOptions& o) {
  Effects e;
  e.internal = o.isInternalBuild.value_or(currentEnvironment() == Environment::staging);
  e.fetcher = o.flagFetcher;
  if (o.flagReloader) {
    e.reload = o.flagReloader;
  } else if (!o.flagFetcher) {
    e.reload = [] { return ExperimentVariantFetcher::reloadAndRecord(); };
  }
  e.foreground = o.foregroundWaiter ? o.foregroundWaiter : [] { return ForegroundGate::whenForeground(); };
  e.isFoldable = o.isFoldableDevice ? o.isFoldableDevice : [] { return foldable::FoldableDevice::isFoldable(); };
  e.tagger = o.tagger ? o.tagger : [](std::string engine) { return tagOnboardingEngine(std::move(engine)); };
  e.exposure = o.exposureTracker ? o.exposureTracker
                                 : [](std::string experiment, std::string variant,
                                      std::shared_ptr<const core::Json> extra) {
                                     return ExperimentVariantFetcher::trackExposure(std::move(experiment),
                                                                                    std::move(variant), std::move(extra));
                                   };
  return e;
}

bool isArm(const std::optional<std::string>& pin) { return pin == "control" || pin == "test"; }

bool flowUnderWay() {
  auto step = platform::SharedPrefs::instance().getString(kV4LastStepIdKey);
  return step && *step != kFirstStep;
}

}  // namespace

runtime::Future<void> tagOnboardingEngine(std::string engine) {
  auto registering = AnalyticsService::instance().registerSuperProperty(engine);
  co_await registering;
  platform::Vendors::crashReporter().setTag("onboarding_engine", engine);
}

// --- v9 ---

runtime::Future<std::string> OnboardingV9Rollout::routeFor(OnboardingVersion version, OnboardingRolloutOptions options) {
  if (version == OnboardingVersion::v4) {
    try {
      auto selecting = selects(options);
      if (co_await selecting) co_return kRoute;
    } catch (...) {
      onboarding_reads::logAndReport("Onboarding v9 rollout failed, using v4", std::current_exception());
    }
  }
  if (options.baselineRoute) {
    auto routing = options.baselineRoute(version);
    co_return co_await routing;
  }
  // The same world for the baseline; the pin and the tagger are the v9 rollout's own.
  OnboardingRolloutOptions baseline = options;
  baseline.qaPin.reset();
  baseline.tagger = nullptr;
  baseline.baselineRoute = nullptr;
  auto routing = OnboardingV8Rollout::routeFor(version, std::move(baseline));
  co_return co_await routing;
}

runtime::Future<bool> OnboardingV9Rollout::selects(OnboardingRolloutOptions options) {
  Effects e = effectsOf(options);
  auto foreground = e.foreground();
  co_await foreground;

  if (e.internal) {
    std::optional<std::string> pin = options.qaPin ? options.qaPin : OnboardingExperimentsPreview::armFor(kExperiment, true);
    if (isArm(pin)) co_return *pin == "test";
  }

  auto reload = onboarding_reads::startedOnce(e.reload);
  auto& prefs = platform::SharedPrefs::instance();
  std::optional<std::string> stored = e.internal ? std::nullopt : prefs.getString(kDecisionKey);
  const bool underWay = !e.internal && flowUnderWay();

  if (!stored) {
    if (underWay) co_return false;
    auto asking = e.isFoldable();
    if (co_await asking) co_return false;
  }

  bool answer = false;
  std::optional<std::string> readVariant;
  auto killing = ExperimentVariantFetcher::fetchVariant(kKillSwitch, kReadDeadline, e.fetcher, reload);
  std::optional<std::string> kill = co_await killing;
  if (kill == "true") {
    ZandrelLogger::debug("Onboarding v9 killed, using the baseline");
  } else if (e.internal) {
    answer = true;
  } else if (stored) {
    answer = *stored == "test";
  } else {
    auto reading = ExperimentVariantFetcher::fetchVariant(kExperiment, kReadDeadline, e.fetcher, reload);
    readVariant = co_await reading;
    if (!readVariant) {
      ZandrelLogger::debug("PostHog experiment onboarding-v9 unresolved, using v4 (not persisted)");
    } else {
      answer = *readVariant == "test";
      auto storing = prefs.setString(kDecisionKey, answer ? "test" : "control");
      co_await storing;
      onboarding_reads::logResolved(kExperiment, *readVariant, answer ? "v9" : "v4");
    }
  }

  if (answer) {
    try {
      auto tagging = e.tagger("v9");
      co_await tagging;
    } catch (...) {
      onboarding_reads::logAndReport("Tagging onboarding v9 failed", std::current_exception());
    }
  }
  if (readVariant) runtime::unawaited(e.exposure(kExperiment, *readVariant, nullptr), "v9 exposure");
  co_return answer;
}

// --- v8 ---

std::string OnboardingV8Rollout::routeForEngine(OnboardingEngine engine) {
  return engine == OnboardingEngine::v8 ? "/onboarding_v8" : "/onboarding_v4";
}

ExperimentVariantFetcher::FlagReloader OnboardingV8Rollout::reloadUnlessFresh(ExperimentVariantFetcher::FlagReloader reload) {
  if (!reload) return nullptr;
  return [reload = std::move(reload)]() -> runtime::Future<void> {
    if (auto last = platform::SharedPrefs::instance().getInt(PosthogFlagRefreshService::kLastRefreshKey)) {
      int64_t age = core::DateTime::now().millisecondsSinceEpoch() - *last;
      if (age >= 0 && age < kFreshReloadMs) return runtime::Future<void>::done();
    }
    return reload();
  };
}

runtime::Future<std::string> OnboardingV8Rollout::routeFor(OnboardingVersion version, OnboardingRolloutOptions options) {
  switch (version) {
    case OnboardingVersion::v5: co_return "/onboarding_v5";
    case OnboardingVersion::v3: co_return "/onboarding_v3";
    case OnboardingVersion::v4: break;
  }
  try {
    auto selecting = select(std::move(options));
    OnboardingEngine engine = co_await selecting;
    co_return routeForEngine(engine);
  } catch (...) {
    onboarding_reads::logAndReport("Onboarding v8 rollout failed, using v4", std::current_exception());
  }
  co_return routeForEngine(OnboardingEngine::v4);
}

runtime::Future<OnboardingEngine> OnboardingV8Rollout::select(OnboardingRolloutOptions options) {
  Effects e = effectsOf(options);
  auto foreground = e.foreground();
  co_await foreground;

  std::optional<std::string> pin = options.qaPin ? options.qaPin : OnboardingExperimentsPreview::armFor(kExperiment, e.internal);
  auto reload = onboarding_reads::startedOnce(reloadUnlessFresh(e.reload));
  auto& prefs = platform::SharedPrefs::instance();
  std::optional<std::string> stored = prefs.getString(kDecisionKey);
  const bool fresh = !flowUnderWay();

  OnboardingEngine engine = OnboardingEngine::v4;
  std::optional<std::string> readVariant;
  bool decided = false;
  if (isArm(pin)) {
    engine = *pin == "test" ? OnboardingEngine::v8 : OnboardingEngine::v4;
    ZandrelLogger::debug("Onboarding engine pinned to " + std::string(name(engine)));
    decided = true;
  }
  if (!decided && (e.internal || (!stored && fresh))) {
    auto asking = e.isFoldable();
    if (co_await asking) {
      ZandrelLogger::debug("Foldable device held out of onboarding v8, using v4");
      engine = OnboardingEngine::v4;
      decided = true;
    }
  }
  if (!decided) {
    auto killing = ExperimentVariantFetcher::fetchVariant(kKillSwitch, kReadDeadline, e.fetcher, reload);
    std::optional<std::string> kill = co_await killing;
    if (kill == "true") {
      ZandrelLogger::debug("Onboarding v8 killed, using v4");
      engine = OnboardingEngine::v4;
    } else if (e.internal || stored == "test") {
      engine = OnboardingEngine::v8;
    } else if (stored == "control") {
      engine = OnboardingEngine::v4;
    } else if (fresh) {
      auto reading = ExperimentVariantFetcher::fetchVariant(kExperiment, kReadDeadline, e.fetcher, reload);
      readVariant = co_await reading;
      if (!readVariant) {
        ZandrelLogger::debug("PostHog experiment onboarding-v8 unresolved, using v8 (not persisted)");
        engine = OnboardingEngine::v8;
      } else {
        engine = *readVariant == "test" ? OnboardingEngine::v8 : OnboardingEngine::v4;
        auto storing = prefs.setString(kDecisionKey, *readVariant == "test" ? "test" : "control");
        co_await storing;
        onboarding_reads::logResolved(kExperiment, *readVariant, std::string(name(engine)));
      }
    } else {
      engine = prefs.getString(kLastEngineKey) == "v8" ? OnboardingEngine::v8 : OnboardingEngine::v4;
    }
  }

  auto storing = prefs.setString(kLastEngineKey, std::string(name(engine)));
  co_await storing;
  try {
    auto tagging = e.tagger(std::string(name(engine)));
    co_await tagging;
  } catch (...) {
    onboarding_reads::logAndReport("Tagging onboarding engine failed", std::current_exception());
  }
  if (readVariant) {
    auto extra = std::make_shared<const core::Json>(core::Json{{"onboarding_engine", std::string(name(engine))}});
    runtime::unawaited(e.exposure(kExperiment, *readVariant, std::move(extra)), "v8 exposure");
  }
  co_return engine;
}

}  // namespace tessarin
