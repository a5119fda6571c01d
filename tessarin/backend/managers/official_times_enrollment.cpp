/*
 * Moves an install through official-times enrollment and answers with the authority to switch to,
 * or none. The three entry points share settleWith, which captures the current settings, registry
 * and policies in one snapshot, turns it into an event and lets apply advance the state. The
 * effects that come back are performed one at a time in their given order. If the state is then
 * Eligible, run takes it on through the experiment's arm, and the answer is read from the state
 * reached. Errors from any of these steps end in settleWith's catch.
 */
#include "tessarin/backend/managers/official_times_enrollment.h"

#include <string_view>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/services/onboarding/onboarding_experiments_preview.h"
#include "tessarin/services/telemetry/experiment_variant_fetcher.h"
#include "tessarin/utils/onboarding_guard.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

// Fills in only the dependencies left empty. registry, loadedPolicy and effectivePolicy get no
// default, so the caller must supply them; calling an empty one throws, and settleWith would turn
// that into no answer.
OfficialTimesEnrollment::OfficialTimesEnrollment(Dependencies dependencies) : deps_(std::move(dependencies)) {
  if (!deps_.fetchVariant) {
    deps_.fetchVariant = [](std::string experiment, core::Duration deadline) {
      return ExperimentVariantFetcher::fetchVariant(std::move(experiment), deadline);
    };
  }
  if (!deps_.trackExposure) {
    deps_.trackExposure = [](std::string experiment, std::string variant) {
      // The report is not awaited, so a slow or failed one neither delays nor changes the
      // enrollment.
      runtime::unawaited(ExperimentVariantFetcher::trackExposure(std::move(experiment), std::move(variant)),
                         "experiment exposure");
    };
  }
  if (!deps_.qaPin) deps_.qaPin = [](const std::string& experiment) { return OnboardingExperimentsPreview::armFor(experiment); };
  if (!deps_.storeTrusted) deps_.storeTrusted = [] { return true; };
  if (!deps_.now) deps_.now = [] { return core::DateTime::now(); };
}

std::optional<core::DateTime> OfficialTimesEnrollment::awaitingSince(const platform::SharedPreferences& prefs) {
  return awaitingSinceFromStored(prefs.getInt(std::string(kAwaitingSinceKey)));
}

runtime::Future<std::optional<std::string>> OfficialTimesEnrollment::begin(bool autoMethod,
                                                                            std::optional<std::string> countryCode) {
  return settleWith(Kind::begin, autoMethod, std::move(countryCode));
}
runtime::Future<std::optional<std::string>> OfficialTimesEnrollment::manifestAccepted(
    bool autoMethod, std::optional<std::string> countryCode) {
  return settleWith(Kind::manifestAccepted, autoMethod, std::move(countryCode));
}
runtime::Future<std::optional<std::string>> OfficialTimesEnrollment::policyArrived(
    bool autoMethod, std::optional<std::string> countryCode) {
  return settleWith(Kind::policyArrived, autoMethod, std::move(countryCode));
}

// The only place where state_ changes. A rejected event leaves both the state and effects as they
// were and is logged at debug level, since an event that does not fit the current state is
// ordinary here. On success the state has already moved when the caller starts on the effects.
bool OfficialTimesEnrollment::apply(const EnrollmentEvent& event, std::vector<EnrollmentEffect>& effects) {
  EnrollmentTransition t = transitionEnrollment(state_, event);
  if (const auto* r = std::get_if<Rejected>(&t)) {
    ZandrelLogger::debug("Official times enrollment ignored " + std::string(kindName(event)) + ": " + r->reason);
    return false;
  }
  auto& moved = std::get<Moved<Enrollment, EnrollmentEffect>>(t);
  state_ = moved.next;
  effects = std::move(moved.effects);
  return true;
}

runtime::Future<std::optional<std::string>> OfficialTimesEnrollment::settleWith(Kind kind, bool autoMethod,
                                                                                 std::optional<std::string> countryCode) {
  try {
    platform::SharedPreferences& prefs = platform::SharedPrefs::instance();
    // The context holds only a raw pointer to the registry, so this shared pointer keeps it alive.
    std::shared_ptr<const AuthorityRegistry> registry = deps_.registry();
    EnrollmentContext context;
    context.storeTrusted = deps_.storeTrusted();
    context.installKind = deps_.installKind;
    context.onboardingComplete = OnboardingGuard::isOnboardingComplete(prefs);
    context.autoMethod = autoMethod;
    context.countryCode = countryCode;
    context.registry = registry.get();
    context.loadedPolicy = deps_.loadedPolicy();
    context.effectivePolicy = deps_.effectivePolicy();
    // begin takes the waiting start from the store, where an earlier process may have left it.
    // Later events take it from the state in memory, and outside AwaitingAuthority it stays unset.
    if (kind == Kind::begin) {
      context.awaitingSince = awaitingSince(prefs);
    } else if (const auto* a = std::get_if<AwaitingAuthority>(&state_)) {
      context.awaitingSince = a->since;
    }
    context.now = deps_.now();
    // Everything is captured before the first co_await, so settings that change during a write
    // cannot mix into this decision.
    EligibilitySnapshot snapshot = EligibilitySnapshot::capture(
        context, [&prefs](const std::string& key) { return prefs.getString(key); });
    EnrollmentEvent event = kind == Kind::begin              ? EnrollmentEvent(Begin{snapshot})
                            : kind == Kind::manifestAccepted ? EnrollmentEvent(ManifestAccepted{snapshot})
                                                             : EnrollmentEvent(PolicyArrived{snapshot});
    std::vector<EnrollmentEffect> effects;
    if (!apply(event, effects)) co_return std::nullopt;
    for (const EnrollmentEffect& e : effects) {
      if (std::holds_alternative<ClearAwaiting>(e)) {
        co_await scope_.bind(prefs.remove(std::string(kAwaitingSinceKey)));
      } else if (const auto* p = std::get_if<PersistAwaiting>(&e)) {
        co_await scope_.bind(prefs.setInt(std::string(kAwaitingSinceKey), storedAwaitingSince(p->since)));
      } else {
        // Only the two waiting effects belong to these events. Another kind throws, and the catch
        // below logs it and answers none.
        throw core::StateError(std::string(kindName(e)) + " cannot follow " + std::string(kindName(event)));
      }
    }
    std::optional<std::string> experiment = snapshot.experiment();
    // Without a covering authority and its experiment there is no arm to ask for. The waiting
    // effects above have been stored by then.
    if (!snapshot.covering || !experiment) co_return std::nullopt;
    if (std::holds_alternative<Eligible>(state_)) {
      std::optional<std::string> pin = deps_.qaPin(*experiment);
      // A pinned arm, if there is one, travels inside the event. The decision key comes from the
      // covering authority, so the arm is stored under that authority's key.
      co_await scope_.bind(run(experimentEvent(pin ? std::optional<std::string_view>(*pin) : std::nullopt),
                               decisionKey(*snapshot.covering), *experiment));
    }
    co_return enrollmentAnswer(state_, snapshot);
  } catch (...) {
    ZandrelLogger::error("Official times enrollment failed, staying calculated: " + describeError(std::current_exception()));
    co_return std::nullopt;
  }
}

// Applies one event and performs its effects. A FetchVariant effect feeds the reply back through
// this same method as a new event, and that event's effects finish before the remaining ones of
// the first. Nothing is caught here, so a failed write or fetch reaches settleWith and yields no
// answer.
runtime::Future<void> OfficialTimesEnrollment::run(EnrollmentEvent event, std::string decisionKey,
                                                   std::string experiment) {
  std::vector<EnrollmentEffect> effects;
  if (!apply(event, effects)) co_return;
  for (const EnrollmentEffect& e : effects) {
    if (const auto* t = std::get_if<TrackExposure>(&e)) {
      deps_.trackExposure(experiment, t->variant);
    } else if (const auto* p = std::get_if<PersistDecision>(&e)) {
      co_await scope_.bind(
          platform::SharedPrefs::instance().setString(decisionKey, std::string(name(p->arm))));
    } else if (std::holds_alternative<FetchVariant>(e)) {
      std::optional<std::string> variant =
          co_await scope_.bind(deps_.fetchVariant(experiment, deps_.variantDeadline));
      // A fetch that brings no variant is still passed on as an event, so the state machine
      // decides what that means. The key and experiment are copied because later effects in this
      // loop may need them.
      co_await scope_.bind(run(variantEvent(std::move(variant)), decisionKey, experiment));
    } else {
      throw core::StateError(std::string(kindName(e)) + " cannot follow " + std::string(kindName(event)));
    }
  }
}

}  // namespace tessarin
