#pragma once
// How a page's opening animation ended, reported once per page: "completed", "skipped",
// "reduced_motion", "not_played" or "failsafe", with the whole milliseconds since it was first
// shown. The v4 pages (which the v9 pages reuse) report "onboarding_v4_animation_completed",
// the v5 pages "onboarding_v5_animation_completed"; nothing else differs.

#include <cstdint>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "tessarin/screens/onboarding_kit/onboarding_page_flow.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"

namespace tessarin {

// The event's properties (the v5 flow names them OnboardingV5AnimationProperties).
struct OnboardingAnimationProperties {
  std::string stepId;
  std::string animation;
  std::string outcome;
  std::optional<int64_t> elapsedMs{};
  // "step_id", "animation", "outcome", and "elapsed_ms" only when known.
  core::Json toMap() const;
};

class OnboardingAnimationOutcomeTracker {
 public:
  using Flow = OnboardingPageFlow;  // the flow a page is shown in
  // Reports through `services`' analytics (the page's).
  OnboardingAnimationOutcomeTracker(std::string stepId, std::string animation, Flow flow,
                                    OnboardingServices services)
      : stepId_(std::move(stepId)),
        animation_(std::move(animation)),
        flow_(flow),
        services_(std::move(services)) {}

  // Notes now as the time first shown; later calls keep the first.
  void markShown();
  // The first call reports the outcome; later calls do nothing.
  void track(const std::string& outcome);

  // The event's properties at `now`: "step_id", "animation", "outcome" and, once shown,
  // "elapsed_ms" (the microseconds since then divided by 1,000, toward zero).
  core::Json properties(const std::string& outcome, core::DateTime now) const;

  const std::string& stepId() const { return stepId_; }
  const std::string& animation() const { return animation_; }
  const std::optional<core::DateTime>& shownAt() const { return shownAt_; }
  bool tracked() const { return tracked_; }

 private:
  std::string stepId_, animation_;
  Flow flow_;
  OnboardingServices services_;
  std::optional<core::DateTime> shownAt_;
  bool tracked_ = false;
};

}  // namespace tessarin
