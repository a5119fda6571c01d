/*
 * Carries out, for the v9 onboarding engine, its reads of the outside world and its writes to it.
 * The constructor fills unset options with production functions, and the methods then go through
 * those options or through the services handed in, so a test can replace single answers. Session
 * facts are gathered by a coroutine that works on its own copy of the options, while route facts
 * come from the store at each call. Resume point writes and analytics are started without waiting,
 * so the flow doesn't stall on them.
 */
#include "tessarin/screens/onboarding_v9/engine/onboarding_v9_effects.h"

#include <cstring>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/screens/onboarding_v9/exits/onboarding_v9_exits.h"
#include "tessarin/screens/onboarding_v9/onboarding_v9_page_rules.h"
#include "tessarin/services/onboarding/onboarding_v4_experiments.h"
#include "tessarin/services/onboarding/onboarding_v4_supporter_flow.h"
#include "tessarin/services/post_onboarding/post_onboarding_experience_gate.h"
#include "ui/widgets/navigator.h"

namespace tessarin {

using namespace onboarding_v9;

namespace {

// Fills just the empty functions, so a caller can override one and keep the rest. `complete` is
// left empty on purpose: OnboardingV9Effects::complete() takes emptiness as the sign to run the
// standard completion.
OnboardingV9EffectsOptions withDefaults(const OnboardingServices& services, OnboardingV9EffectsOptions o) {
  if (!o.watchPaired) o.watchPaired = [] { return ProductionWatchConnectivityChecker().isPaired(); };
  if (!o.cacheLiveActivityAvailability) o.cacheLiveActivityAvailability = [] { return OnboardingV4LaNudgeExperiment::cacheAvailability(); };
  if (!o.cacheAlarmAvailability) o.cacheAlarmAvailability = [] { return OnboardingV4SupporterFlow::cacheAlarmAvailability(); };
  if (!o.liveActivityEligible) o.liveActivityEligible = [] { return OnboardingV4LaNudgeExperiment::isEligible(); };
  if (!o.alarmAvailable) o.alarmAvailable = [] { return OnboardingV4SupporterFlow::isAlarmAvailable(); };
  if (!o.isEnabled) {
    // Two names are matched and any other string falls through to prayerLaNudge, so a new flag
    // needs its own line here or it would answer with that flag's state.
    o.isEnabled = [](const char* flag) {
      if (std::strcmp(flag, "mosquePlatform") == 0) return FeatureFlagManager::isEnabled(FeatureFlag::mosquePlatform);
      if (std::strcmp(flag, "fajrSmartAlarm") == 0) return FeatureFlagManager::isEnabled(FeatureFlag::fajrSmartAlarm);
      return FeatureFlagManager::isEnabled(FeatureFlag::prayerLaNudge);
    };
  }
  if (!o.startEarlyNotifications) {
    // Captures the services by value, because the function is kept and called long after this
    // parameter is gone.
    o.startEarlyNotifications = [services] { return startOnboardingV9EarlyNotifications(services); };
  }
  return o;
}

// Copies what it needs: the effects may be gone before the watch answers.
runtime::Future<SessionFacts> gatherSessionFacts(OnboardingV9EffectsOptions o) {
  const bool mosquePlatform = o.isEnabled("mosquePlatform");
  const bool fajrSmartAlarm = o.isEnabled("fajrSmartAlarm");
  // Both caching calls are made before the wait for the watch, so neither has to wait for its
  // answer to be started.
  auto liveActivityCaching = o.cacheLiveActivityAvailability();
  auto alarmCaching = o.cacheAlarmAvailability();
  const bool watchPaired = co_await onboarding_route::watchPairedWithin(o.watchPaired);
  // A failed caching is swallowed: it must not cost the flow its other facts, and the second one
  // is still awaited.
  try {
    co_await liveActivityCaching;
  } catch (...) {
  }
  try {
    co_await alarmCaching;
  } catch (...) {
  }
  // Eligibility and alarm availability are asked here, once both cachings have ended, since asking
  // earlier could miss what they store. The nudge needs both its eligibility and its flag:
  // eligible with the flag off gives false.
  co_return SessionFacts{.watchPaired = watchPaired,
                         .liveActivity = o.liveActivityEligible() && o.isEnabled("prayerLaNudge"),
                         .mosquePlatform = mosquePlatform,
                         .fajrSmartAlarm = fajrSmartAlarm,
                         .alarmAvailable = o.alarmAvailable()};
}

}  // namespace

// The base class is initialised before options_, so its argument works on a copy of the options;
// moving them there would leave the member with emptied functions.
OnboardingV9Effects::OnboardingV9Effects(std::function<ui::BuildContext*()> context,
                                         OnboardingServices services, OnboardingV9EffectsOptions options)
    : CommonFlowEffects(std::move(context), withDefaults(services, options).startEarlyNotifications,
                        services),
      options_(withDefaults(services, std::move(options))) {}

runtime::Future<SessionFacts> OnboardingV9Effects::environment() { return gatherSessionFacts(options_); }

// Just the session part is carried over; the permission and the date of birth are looked up in the
// store again, so a choice made on an earlier page counts at once. For the date, having one is
// enough, whatever its value.
RouteFacts OnboardingV9Effects::captureFacts(const SessionFacts& session) {
  return {.session = session,
          .notificationPermissionPending = onboardingV9NotificationPermissionPending(services().prefs()),
          .dateOfBirthGiven = savedDateOfBirthV9(services().prefs()).has_value()};
}

std::optional<std::string> OnboardingV9Effects::readLastStepId() {
  // A resume point of another type reads as absent, with one warning naming the key.
  return services().prefs().getString(kLastStepKey);
}

// Stores the step's wire form under the key that readLastStepId() reads.
void OnboardingV9Effects::saveLastStepId(StepId step) {
  runtime::unawaited(services().prefs().setString(kLastStepKey, wire(step)), "onboarding resume point");
}

void OnboardingV9Effects::trackStepPageViewed(StepId step, int pageIndex, int pageCount) {
  runtime::unawaited(services().analytics().trackWithMap(
                         AnalyticsEvent::onboardingV9StepPageViewed,
                         {{"step_id", wire(step)}, {"page_index", pageIndex}, {"page_count", pageCount}}),
                     "onboarding page viewed");
}

void OnboardingV9Effects::trackBack(StepId from, StepId to) {
  runtime::unawaited(services().analytics().trackWithMap(AnalyticsEvent::onboardingV9BackNavigated,
                                                         {{"step_id", wire(from)}, {"to_step_id", wire(to)}}),
                     "onboarding back");
}

// Any crossing has the same effect, so its value is ignored. The work itself is the
// startEarlyNotifications function the constructor gave to the base class.
void OnboardingV9Effects::crossed(Crossing) { scheduleEarlyNotifications(); }

runtime::Future<void> OnboardingV9Effects::complete() {
  // The standard completion gets the getter and not a context, so it can ask again after each wait
  // and notice that the screen has gone.
  if (!options_.complete) return completeOnboardingV9(contextGetter(), services());
  // A replacement completion is still called when the context is gone, with a null navigator it
  // has to handle.
  auto* context = this->context();
  return options_.complete(context ? ui::Navigator::maybeOf(*context, true) : nullptr);
}

}  // namespace tessarin
