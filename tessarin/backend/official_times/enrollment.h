#pragma once
// Enrollment of new installs, through a remote experiment, into an official authority's
// timetable. Eligibility is judged once per install from a snapshot read at one moment; an
// install may wait up to a day for its authority to become known; the arm, once decided,
// persists and never changes. The owner carries out the effects (preference writes, the
// variant fetch, the exposure event) and applies an answer of "test" as EnrollmentAssigned.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/date_time.h"
#include "tessarin/backend/official_times/authority_registry.h"
#include "tessarin/backend/official_times/policy.h"
#include "tessarin/backend/official_times/transition.h"

namespace tessarin {

enum class InstallKind { freshInstall, existingInstall };
// existingInstall when the preference store holds "paramInt"; captured once at start-up,
// before the settings record writes that key.
InstallKind captureInstallKind(bool storeHoldsParamInt);

enum class Arm { control, test };
std::string_view name(Arm a);                       // "test"
Arm armOf(std::string_view variant);                // test for "test", control for anything else
std::optional<Arm> storedArm(std::optional<std::string_view> text);  // "test" or "control" only

enum class Ineligibility {
  untrustedStore,
  existingInstall,
  onboardingComplete,
  autoMethodOff,
  userChose,
  otherCountry,
  policyOff,
  killed,
  noExperiment,
};
std::string_view name(Ineligibility i);

struct PolicyNotLoaded {
  bool operator==(const PolicyNotLoaded&) const = default;
};
struct PolicyRead {
  AuthorityPolicy policy;  // of the covering authority
  bool anyPublishedEnabled = false;
  bool operator==(const PolicyRead&) const = default;
};
using PolicyInput = std::variant<PolicyNotLoaded, PolicyRead>;

struct NotBegun {
  bool operator==(const NotBegun&) const = default;
};
struct AwaitingAuthority {
  core::DateTime since;
  bool operator==(const AwaitingAuthority&) const = default;
};
struct Eligible {
  bool operator==(const Eligible&) const = default;
};
struct FetchingVariant {
  bool operator==(const FetchingVariant&) const = default;
};
struct Decided {
  Arm arm;
  bool operator==(const Decided&) const = default;
};
struct Ineligible {
  Ineligibility reason;
  bool operator==(const Ineligible&) const = default;
};
struct Abandoned {
  std::string reason;
  bool operator==(const Abandoned&) const = default;
};
using Enrollment = std::variant<NotBegun, AwaitingAuthority, Eligible, FetchingVariant, Decided, Ineligible, Abandoned>;

// What the owner reads at one moment to capture a snapshot.
struct EnrollmentContext {
  bool storeTrusted = true;  // false when the start-up preferences gate gave up on the store
  InstallKind installKind = InstallKind::freshInstall;
  bool onboardingComplete = false;
  bool autoMethod = true;
  std::optional<std::string> countryCode;
  const AuthorityRegistry* registry = nullptr;
  std::optional<OfficialTimesPolicy> loadedPolicy;
  OfficialTimesPolicy effectivePolicy;
  // For begin: the stored waiting start; for the re-evaluations: the current state's since.
  std::optional<core::DateTime> awaitingSince;
  core::DateTime now;
};

// Reads a text preference (the decision key of the covering authority).
using TextPrefReader = std::function<std::optional<std::string>(const std::string& key)>;

struct EligibilitySnapshot {
  bool storeTrusted = true;
  InstallKind installKind = InstallKind::freshInstall;
  bool onboardingComplete = false;
  bool autoMethod = true;
  std::optional<AuthorityEntry> covering;
  PolicyInput policyInput;
  std::optional<Arm> storedArm;
  bool registryHasPublished = false;
  std::optional<core::DateTime> awaitingSince;
  core::DateTime now;

  static EligibilitySnapshot capture(const EnrollmentContext& context, const TextPrefReader& readText);
  // The state this snapshot settles in; the first matching rule wins.
  Enrollment enrollment() const;
  // The experiment of the covering authority's policy, when there is a covering authority.
  std::optional<std::string> experiment() const;
};

struct Begin {
  EligibilitySnapshot snapshot;
};
struct ManifestAccepted {
  EligibilitySnapshot snapshot;
};
struct PolicyArrived {
  EligibilitySnapshot snapshot;
};
struct StartFetch {};
struct QaPinned {
  Arm arm;
};
struct VariantArrived {
  std::string variant;
};
struct NoVariant {
  std::string reason;
};
using EnrollmentEvent =
    std::variant<Begin, ManifestAccepted, PolicyArrived, StartFetch, QaPinned, VariantArrived, NoVariant>;

struct TrackExposure {
  std::string variant;
  bool operator==(const TrackExposure&) const = default;
};
struct PersistDecision {
  Arm arm;
  bool operator==(const PersistDecision&) const = default;
};
struct FetchVariant {
  bool operator==(const FetchVariant&) const = default;
};
struct ClearAwaiting {
  bool operator==(const ClearAwaiting&) const = default;
};
struct PersistAwaiting {
  core::DateTime since;
  bool operator==(const PersistAwaiting&) const = default;
};
using EnrollmentEffect = std::variant<TrackExposure, PersistDecision, FetchVariant, ClearAwaiting, PersistAwaiting>;

using EnrollmentTransition = Transition<Enrollment, EnrollmentEffect>;

EnrollmentTransition transitionEnrollment(const Enrollment& state, const EnrollmentEvent& event);

// The event that follows Eligible: QaPinned for a QA pin of "test" or "control" (the owner
// passes none outside internal builds), else StartFetch.
EnrollmentEvent experimentEvent(std::optional<std::string_view> qaPin);
// The event a variant fetch ends in: VariantArrived, or NoVariant when none came in time.
EnrollmentEvent variantEvent(std::optional<std::string> variant);
// The authority to switch to: the covering authority's identifier when the state is
// Decided(test) and the snapshot has a covering authority with an experiment; else none.
std::optional<std::string> enrollmentAnswer(const Enrollment& state, const EligibilitySnapshot& snapshot);

inline constexpr std::string_view kAwaitingSinceKey = "officialTimesEnrollmentAwaitingSince";
inline constexpr std::string_view kMalaysiaDecisionKey = "malaysiaOfficialTimetableDecision";
// "malaysiaOfficialTimetableDecision" for the built-in authority, "officialTimesDecision.<id>".
std::string decisionKey(const AuthorityEntry& authority);
// The stored waiting start (milliseconds since the epoch) as a UTC instant.
std::optional<core::DateTime> awaitingSinceFromStored(std::optional<int64_t> millis);
// PersistAwaiting's stored value: milliseconds since the epoch, rounded down.
inline int64_t storedAwaitingSince(const core::DateTime& since) { return since.millisecondsSinceEpoch(); }

// Class names for log lines and the owner's programming-error texts.
std::string_view kindName(const Enrollment& state);
std::string_view kindName(const EnrollmentEvent& event);
std::string_view kindName(const EnrollmentEffect& effect);

}  // namespace tessarin
