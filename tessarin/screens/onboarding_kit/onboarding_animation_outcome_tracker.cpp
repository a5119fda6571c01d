/*
 * Times a page's opening animation and sends its outcome once, with the flow choosing the event
 * name. A page marks the animation shown first and tracks its end later; without the mark the
 * event carries no duration.
 */
#include "tessarin/screens/onboarding_kit/onboarding_animation_outcome_tracker.h"

#include "core/json.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"

namespace tessarin {

void OnboardingAnimationOutcomeTracker::markShown() {
  if (!shownAt_) shownAt_ = core::DateTime::now();
}

core::Json OnboardingAnimationProperties::toMap() const {
  core::Json p = {{"step_id", stepId}, {"animation", animation}, {"outcome", outcome}};
  if (elapsedMs) p["elapsed_ms"] = *elapsedMs;
  return p;
}

core::Json OnboardingAnimationOutcomeTracker::properties(const std::string& outcome, core::DateTime now) const {
  OnboardingAnimationProperties p{.stepId = stepId_, .animation = animation_, .outcome = outcome};
  // Integer division drops the fraction: 1,234,567 microseconds become 1,234.
  if (shownAt_) p.elapsedMs = (now - *shownAt_).inMicroseconds() / 1000;
  return p.toMap();
}

void OnboardingAnimationOutcomeTracker::track(const std::string& outcome) {
  if (tracked_) return;
  // Set before sending, so a failed send is not repeated.
  tracked_ = true;
  const AnalyticsEvent event =
      flow_ == Flow::v4 ? AnalyticsEvent::onboardingV4AnimationCompleted : AnalyticsEvent::onboardingV5AnimationCompleted;
  runtime::unawaited(AnalyticsService::instance().trackWithMap(event, properties(outcome, core::DateTime::now())),
                     "onboarding animation outcome");
}

}  // namespace tessarin
