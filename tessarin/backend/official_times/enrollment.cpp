/*
 * Runs enrollment as a state machine that performs no effects itself but returns them for the
 * owner. EligibilitySnapshot::capture freezes the inputs, enrollment() turns them into a state,
 * and transitionEnrollment settles on that state at Begin and again whenever a manifest or policy
 * reaches a waiting install. From Eligible, experimentEvent supplies the next event: a QA pin
 * decides at once, while StartFetch leads to FetchingVariant, whose outcome variantEvent wraps.
 * Decided, Ineligible and Abandoned reject every further event.
 */
#include "tessarin/backend/official_times/enrollment.h"

#include "core/duration.h"
#include "tessarin/backend/official_times/authority_id.h"

namespace tessarin {

namespace {

constexpr std::string_view kNoVariant = "no variant within the timeout";

EnrollmentTransition moved(Enrollment next, std::vector<EnrollmentEffect> effects = {}) {
  return Moved<Enrollment, EnrollmentEffect>{std::move(next), std::move(effects)};
}

// Keeps the stored waiting start in step with the new state: written while waiting, cleared when a
// wait ends in another state, untouched when there was no wait. A repeated wait writes the same
// start again, because enrollment() carries awaitingSince over, so re-evaluations do not extend
// the day.
EnrollmentTransition settle(const EligibilitySnapshot& s) {
  Enrollment next = s.enrollment();
  std::vector<EnrollmentEffect> effects;
  if (const auto* awaiting = std::get_if<AwaitingAuthority>(&next)) {
    effects.push_back(PersistAwaiting{awaiting->since});
  } else if (s.awaitingSince) {
    effects.push_back(ClearAwaiting{});
  }
  return moved(std::move(next), std::move(effects));
}

// Begin also carries a snapshot but is absent here, because transitionEnrollment handles or
// rejects it before asking.
const EligibilitySnapshot* snapshotOf(const EnrollmentEvent& e) {
  if (const auto* m = std::get_if<ManifestAccepted>(&e)) return &m->snapshot;
  if (const auto* p = std::get_if<PolicyArrived>(&e)) return &p->snapshot;
  return nullptr;
}

}  // namespace

InstallKind captureInstallKind(bool storeHoldsParamInt) {
  return storeHoldsParamInt ? InstallKind::existingInstall : InstallKind::freshInstall;
}

std::string_view name(Arm a) { return a == Arm::test ? "test" : "control"; }

Arm armOf(std::string_view variant) { return variant == "test" ? Arm::test : Arm::control; }

// Unlike armOf, unknown text gives none instead of control, so an unreadable stored value counts
// as no decision. Absent text compares unequal to both literals and ends the same way.
std::optional<Arm> storedArm(std::optional<std::string_view> text) {
  if (text == "test") return Arm::test;
  if (text == "control") return Arm::control;
  return std::nullopt;
}

std::string_view name(Ineligibility i) {
  switch (i) {
    case Ineligibility::untrustedStore: return "untrustedStore";
    case Ineligibility::existingInstall: return "existingInstall";
    case Ineligibility::onboardingComplete: return "onboardingComplete";
    case Ineligibility::autoMethodOff: return "autoMethodOff";
    case Ineligibility::userChose: return "userChose";
    case Ineligibility::otherCountry: return "otherCountry";
    case Ineligibility::policyOff: return "policyOff";
    case Ineligibility::killed: return "killed";
    case Ineligibility::noExperiment: return "noExperiment";
  }
  return "unknown";
}

EligibilitySnapshot EligibilitySnapshot::capture(const EnrollmentContext& c, const TextPrefReader& readText) {
  // Used for a null registry. It has no published entries, yet its covering() still finds the
  // built-in authority for "my".
  static const AuthorityRegistry noAuthorities;
  const AuthorityRegistry& registry = c.registry ? *c.registry : noAuthorities;
  EligibilitySnapshot s;
  s.storeTrusted = c.storeTrusted;
  s.installKind = c.installKind;
  s.onboardingComplete = c.onboardingComplete;
  s.autoMethod = c.autoMethod;
  s.covering = registry.covering(c.countryCode);
  if (!c.loadedPolicy) {
    // Before a policy has loaded, only the built-in authority can be judged, from the effective
    // policy. The false is never consulted, since enrollment() looks at anyPublishedEnabled only
    // when nothing covers the country.
    if (s.covering && s.covering->isBundled()) {
      s.policyInput = PolicyRead{c.effectivePolicy[AuthorityId::kBundled], false};
    } else {
      s.policyInput = PolicyNotLoaded{};
    }
  } else {
    // Without a covering authority the default policy is a mere filler: both enrollment() and
    // experiment() check covering before they use it.
    AuthorityPolicy policy = s.covering ? (*c.loadedPolicy)[s.covering->id()] : AuthorityPolicy{};
    s.policyInput = PolicyRead{policy, !c.loadedPolicy->enabledPublished().empty()};
  }
  if (s.covering) {
    std::optional<std::string> text = readText(decisionKey(*s.covering));
    // The qualified name is needed because the member storedArm hides the free function here. The
    // view into text lasts only for the call, and the result is a plain Arm.
    s.storedArm = tessarin::storedArm(text ? std::optional<std::string_view>(*text) : std::nullopt);
  }
  s.registryHasPublished = !registry.published.empty();
  s.awaitingSince = c.awaitingSince;
  s.now = c.now;
  return s;
}

Enrollment EligibilitySnapshot::enrollment() const {
  if (!storeTrusted) return Ineligible{Ineligibility::untrustedStore};
  // Once a wait has begun, installKind and onboardingComplete no longer count, so finishing
  // onboarding while waiting does not disqualify the install. Turning autoMethod off still does,
  // under the reason userChose.
  if (!awaitingSince) {
    if (installKind == InstallKind::existingInstall) return Ineligible{Ineligibility::existingInstall};
    if (onboardingComplete) return Ineligible{Ineligibility::onboardingComplete};
    if (!autoMethod) return Ineligible{Ineligibility::autoMethodOff};
  } else {
    // Exactly 24 hours still counts as waiting; anything longer is abandoned, even if the policy
    // is now there to judge. No timer runs here, so expiry shows only when a snapshot is next
    // settled.
    if (now - *awaitingSince > core::Duration::hours(24)) return Abandoned{"awaitExpired"};
    if (!autoMethod) return Ineligible{Ineligibility::userChose};
  }
  core::DateTime since = awaitingSince.value_or(now);
  const auto* read = std::get_if<PolicyRead>(&policyInput);
  if (!read) return AwaitingAuthority{since};
  if (!covering) {
    // Waiting makes sense only while the registry has no published entries and the policy enables
    // a published authority, because a manifest may then bring one for this country. With
    // published entries present, or none enabled, the answer is final.
    if (registryHasPublished || !read->anyPublishedEnabled) return Ineligible{Ineligibility::otherCountry};
    return AwaitingAuthority{since};
  }
  if (!read->policy.enabled) return Ineligible{Ineligibility::policyOff};
  if (read->policy.kill) return Ineligible{Ineligibility::killed};
  if (!read->policy.experiment) return Ineligible{Ineligibility::noExperiment};
  // Reached only after the policy checks, so a kill or a missing experiment outranks a stored arm.
  // Settling as Decided this way emits neither PersistDecision nor TrackExposure, so a restored
  // arm is not reported again.
  if (storedArm) return Decided{*storedArm};
  return Eligible{};
}

std::optional<std::string> EligibilitySnapshot::experiment() const {
  const auto* read = std::get_if<PolicyRead>(&policyInput);
  if (!covering || !read) return std::nullopt;
  return read->policy.experiment;
}

EnrollmentTransition transitionEnrollment(const Enrollment& state, const EnrollmentEvent& event) {
  if (std::holds_alternative<NotBegun>(state)) {
    if (const auto* begin = std::get_if<Begin>(&event)) return settle(begin->snapshot);
    return Rejected{"enrollment has not begun"};
  }
  // Placed ahead of the branches per state, so a second Begin is rejected in whatever state the
  // first one led to.
  if (std::holds_alternative<Begin>(event)) return Rejected{"an install enrolls at most once"};
  if (std::holds_alternative<AwaitingAuthority>(state)) {
    if (const EligibilitySnapshot* s = snapshotOf(event)) return settle(*s);
    return Rejected{"an install awaiting an authority only takes a manifest or a policy"};
  }
  if (std::holds_alternative<Eligible>(state)) {
    if (std::holds_alternative<StartFetch>(event)) return moved(FetchingVariant{}, {FetchVariant{}});
    if (const auto* pin = std::get_if<QaPinned>(&event)) {
      return moved(Decided{pin->arm}, {PersistDecision{pin->arm}, TrackExposure{std::string(name(pin->arm))}});
    }
  }
  if (std::holds_alternative<FetchingVariant>(state)) {
    if (const auto* v = std::get_if<VariantArrived>(&event)) {
      Arm arm = armOf(v->variant);
      // The exposure carries the variant text as it arrived, while the stored decision is the arm
      // it maps to: a variant "b" persists control but is tracked as "b".
      return moved(Decided{arm}, {PersistDecision{arm}, TrackExposure{v->variant}});
    }
    if (std::holds_alternative<NoVariant>(event)) return moved(Abandoned{std::string(kNoVariant)});
  }
  if (std::holds_alternative<Decided>(state)) return Rejected{"a decided arm never changes"};
  if (std::holds_alternative<Ineligible>(state)) return Rejected{"an ineligible install never enrolls"};
  if (std::holds_alternative<Abandoned>(state)) return Rejected{"an abandoned enrollment stays abandoned"};
  // Only Eligible and FetchingVariant get this far, with an event they do not take, for example
  // "VariantArrived is illegal in Eligible".
  return Rejected{std::string(kindName(event)) + " is illegal in " + std::string(kindName(state))};
}

EnrollmentEvent experimentEvent(std::optional<std::string_view> qaPin) {
  if (std::optional<Arm> arm = storedArm(qaPin)) return QaPinned{*arm};
  return StartFetch{};
}

EnrollmentEvent variantEvent(std::optional<std::string> variant) {
  if (variant) return VariantArrived{std::move(*variant)};
  return NoVariant{std::string(kNoVariant)};
}

std::optional<std::string> enrollmentAnswer(const Enrollment& state, const EligibilitySnapshot& snapshot) {
  const auto* decided = std::get_if<Decided>(&state);
  if (!decided || decided->arm != Arm::test || !snapshot.covering || !snapshot.experiment()) return std::nullopt;
  return snapshot.covering->id();
}

std::string decisionKey(const AuthorityEntry& authority) {
  if (authority.isBundled()) return std::string(kMalaysiaDecisionKey);
  return "officialTimesDecision." + authority.id();
}

std::optional<core::DateTime> awaitingSinceFromStored(std::optional<int64_t> millis) {
  // Beyond about 30,000 years the value is damage, not a time; differences of instants
  // within that range cannot overflow.
  constexpr int64_t kLimit = 1'000'000'000'000'000;
  if (!millis || *millis > kLimit || *millis < -kLimit) return std::nullopt;
  return core::DateTime::fromMillisecondsSinceEpoch(*millis, /*isUtc=*/true);
}

std::string_view kindName(const Enrollment& state) {
  // Indexed by the variant's position, so the order must match the alternatives of Enrollment:
  // index 2 is Eligible. A new alternative needs its name at the same place, or later states are
  // mislabelled or read past the end. The two tables below follow the same rule for their own
  // variants.
  static constexpr std::string_view names[] = {"NotBegun", "AwaitingAuthority", "Eligible", "FetchingVariant",
                                               "Decided",  "Ineligible",        "Abandoned"};
  return names[state.index()];
}

std::string_view kindName(const EnrollmentEvent& event) {
  static constexpr std::string_view names[] = {"Begin",   "ManifestAccepted", "PolicyArrived", "StartFetch",
                                               "QaPinned", "VariantArrived",   "NoVariant"};
  return names[event.index()];
}

std::string_view kindName(const EnrollmentEffect& effect) {
  static constexpr std::string_view names[] = {"TrackExposure", "PersistDecision", "FetchVariant", "ClearAwaiting",
                                               "PersistAwaiting"};
  return names[effect.index()];
}

}  // namespace tessarin
