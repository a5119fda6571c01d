/*
 * Connects the v8 engine to the v4 flow's storage, experiments and completion through a set of
 * replaceable callables, with the gaps filled in at construction. The engine first awaits the
 * environment, which asks about the watch, resolves the v4 configuration and keeps the outcome in
 * shared state. The session facts it returns are later passed back in and combined with stored
 * answers to make the route facts. The remaining operations hand over directly to the matching
 * callable.
 */
#include "tessarin/screens/onboarding_v8/engine/onboarding_v8_effects.h"

#include <stdexcept>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_kit/exits/onboarding_v4_exits.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_flow_config.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_progress_storage.h"
#include "tessarin/services/onboarding/onboarding_v4_experiments.h"
#include "tessarin/services/onboarding/onboarding_v4_supporter_flow.h"
#include "ui/widgets/navigator.h"

namespace tessarin {

using namespace onboarding_v8;

namespace {

// Reduces the v4 configuration to the three booleans v8 uses. The stored step is taken by value
// because the coroutine may suspend while it is still needed.
runtime::Future<OnboardingV8Configuration> v4Configuration(bool watchPaired, std::optional<std::string> storedStep) {
  auto config = co_await OnboardingV4FlowConfig::resolve({.isWatchPaired = watchPaired, .resumedStepId = storedStep});
  co_return onboardingV8Configuration(config);
}

// Fills only the empty entries, so a caller can replace one callable and keep the rest. Afterwards
// each entry is set, which is why the methods below call them without checking.
OnboardingV8EffectsOptions withDefaults(const OnboardingServices& services, OnboardingV8EffectsOptions o) {
  if (!o.watchPaired) o.watchPaired = [] { return ProductionWatchConnectivityChecker().isPaired(); };
  if (!o.resolveConfiguration) o.resolveConfiguration = v4Configuration;
  if (!o.readResumePoint)
    o.readResumePoint = [services] { return OnboardingV4ProgressStorage::readLastStepId(services); };
  if (!o.saveResumePoint) {
    o.saveResumePoint = [services](const std::string& wire) {
      // Nobody waits for this write; the label identifies it if it fails.
      runtime::unawaited(OnboardingV4ProgressStorage::saveLastStepId(services, wire),
                         "onboarding resume point");
    };
  }
  if (!o.alarmAvailable) o.alarmAvailable = [] { return OnboardingV4SupporterFlow::isAlarmAvailable(); };
  if (!o.ageEligible) o.ageEligible = [] { return OnboardingV4SupporterFlow::isAgeEligible(); };
  if (!o.laNudgeOptIn) {
    // Eligibility is asked first, and the active variant is not looked up for a user who is not
    // eligible.
    o.laNudgeOptIn = [] {
      return OnboardingV4LaNudgeExperiment::isEligible() &&
             OnboardingV4LaNudgeExperiment::activeVariant() == OnboardingV4LaNudgeVariant::optIn;
    };
  }
  if (!o.cross) {
    o.cross = [](Crossing c) {
      // Any crossing other than the hero exposure counts as the nudge fork, so a new `Crossing`
      // value would land there unless it gets its own branch.
      if (c == Crossing::heroExposure) {
        OnboardingV4HeroFlowExperiment::trackExposureAtFork();
      } else {
        OnboardingV4LaNudgeExperiment::crossFork();
      }
    };
  }
  if (!o.startEarlyNotifications) {
    o.startEarlyNotifications = [services] { return startOnboardingV4EarlyNotifications(services); };
  }
  if (!o.complete) o.complete = completeOnboardingV4;
  return o;
}

}  // namespace

OnboardingV8Configuration onboardingV8Configuration(const OnboardingV4FlowConfig& config) {
  bool heroExcluded = true;
  // One hero page in the flow is enough to make this false. With two ids of which only the second
  // is contained, it stays true after the first and turns false at the second.
  for (const auto& id : OnboardingV4FlowConfig::heroStepIds()) heroExcluded = heroExcluded && !config.contains(id);
  return {.heroPagesExcluded = heroExcluded,
          .watchSteps = config.contains("apple_watch_question"),
          .smartAlarmTreatment = config.usesFajrSmartAlarmTreatment()};
}

// The base is initialised before `options_`, so the first `withDefaults` call gets a copy and only
// the second may move `options` away.
OnboardingV8Effects::OnboardingV8Effects(std::function<ui::BuildContext*()> context,
                                         OnboardingServices services, OnboardingV8EffectsOptions options)
    : CommonFlowEffects(std::move(context), withDefaults(services, options).startEarlyNotifications,
                        services),
      options_(withDefaults(services, std::move(options))) {}

runtime::Future<SessionFacts> OnboardingV8Effects::environment() {
  // Copies only: the effects may be gone before the watch answers.
  auto o = options_;
  // Shares ownership of the state, so the writes after the waits land in live memory even if this
  // object has been destroyed.
  auto state = state_;
  const bool paired = co_await onboarding_route::watchPairedWithin(o.watchPaired);
  auto configuration = co_await o.resolveConfiguration(paired, o.readResumePoint());
  // Checked after the waits, so overlapping calls are caught too: the first to finish keeps its
  // result and the later one throws before overwriting it.
  if (state->configuration) throw core::StateError("The v8 flow configuration was resolved twice");
  state->configuration = configuration;
  state->watchPaired = paired;
  co_return SessionFacts{.heroPagesExcluded = configuration.heroPagesExcluded,
                         .watchSteps = configuration.watchSteps,
                         .smartAlarmTreatment = configuration.smartAlarmTreatment,
                         .alarmAvailable = o.alarmAvailable()};
}

// Reads the answers afresh on each call, so one given since the last call counts. A missing gender
// is not female, and a missing athan answer is not a refusal.
RouteFacts OnboardingV8Effects::captureFacts(const SessionFacts& session) {
  const auto services = this->services();
  auto& prefs = services.prefs();
  return {.session = session,
          .female = prefs.getString(fullStorageKey(OnboardingQuestionKey::genderQuestion)) == "Female",
          .ageEligible = options_.ageEligible(),
          .athanDeclined = prefs.getString("onboarding_v4_athan_upsell") == "No",
          .laNudgeOptIn = options_.laNudgeOptIn()};
}

std::optional<std::string> OnboardingV8Effects::readLastStepId() { return options_.readResumePoint(); }

// Stores the step in its wire form, the same kind of string that `readLastStepId` gives back.
void OnboardingV8Effects::saveLastStepId(StepId step) { options_.saveResumePoint(wire(step)); }

void OnboardingV8Effects::crossed(Crossing crossing) { options_.cross(crossing); }

// Hands over the getter and not a context, so the completion looks the screen up when it needs it.
runtime::Future<void> OnboardingV8Effects::complete() { return options_.complete(contextGetter()); }

}  // namespace tessarin
