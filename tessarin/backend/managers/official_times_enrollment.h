#pragma once
// The owner of official-times enrollment: runs the pure machine of official_times/enrollment.h
// against the live registry, policies and preference store, asks the experiment service for the
// arm and reports the exposure. The prayer-time manager owns one and applies its answer (an
// authority to switch to) as EnrollmentAssigned. The state lives in memory for the process;
// the arm and the waiting start persist in the preference store.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "core/duration.h"
#include "runtime/future.h"
#include "runtime/scope.h"
#include "tessarin/backend/official_times/authority_registry.h"
#include "tessarin/backend/official_times/enrollment.h"
#include "tessarin/backend/official_times/policy.h"

namespace platform {
class SharedPreferences;
}

namespace tessarin {

class OfficialTimesEnrollment {
 public:
  static constexpr core::Duration kVariantDeadline = core::Duration::seconds(3);

  struct Dependencies {
    std::function<std::shared_ptr<const AuthorityRegistry>()> registry;
    std::function<std::optional<OfficialTimesPolicy>()> loadedPolicy;
    std::function<OfficialTimesPolicy()> effectivePolicy;
    InstallKind installKind = InstallKind::freshInstall;
    core::Duration variantDeadline = kVariantDeadline;
    // Defaults: ExperimentVariantFetcher's fetch and exposure, the loop's clock, a trusted store,
    // the onboarding experiments' test pins (OnboardingExperimentsPreview::armFor: internal
    // builds only).
    std::function<runtime::Future<std::optional<std::string>>(std::string experiment, core::Duration deadline)>
        fetchVariant;
    std::function<void(std::string experiment, std::string variant)> trackExposure;
    std::function<std::optional<std::string>(const std::string& experiment)> qaPin;
    std::function<bool()> storeTrusted;
    std::function<core::DateTime()> now;
  };

  explicit OfficialTimesEnrollment(Dependencies dependencies);

  // Each answers the authority to switch to ("jakim" for the built-in one) when the install
  // ends up in the test arm, else none. Never fails: a failure is logged and answers none.
  runtime::Future<std::optional<std::string>> begin(bool autoMethod, std::optional<std::string> countryCode);
  runtime::Future<std::optional<std::string>> manifestAccepted(bool autoMethod, std::optional<std::string> countryCode);
  runtime::Future<std::optional<std::string>> policyArrived(bool autoMethod, std::optional<std::string> countryCode);

  const Enrollment& state() const { return state_; }
  bool isAwaitingAuthority() const { return std::holds_alternative<AwaitingAuthority>(state_); }

  // The stored waiting start, read as a UTC instant.
  static std::optional<core::DateTime> awaitingSince(const platform::SharedPreferences& prefs);

 private:
  enum class Kind { begin, manifestAccepted, policyArrived };
  runtime::Future<std::optional<std::string>> settleWith(Kind kind, bool autoMethod, std::optional<std::string> countryCode);
  runtime::Future<void> run(EnrollmentEvent event, std::string decisionKey, std::string experiment);
  bool apply(const EnrollmentEvent& event, std::vector<EnrollmentEffect>& effects);

  Dependencies deps_;
  Enrollment state_ = NotBegun{};
  // Last, so it ends first: no awaited write or fetch resumes into the members as they go.
  runtime::Scope scope_;
};

}  // namespace tessarin
