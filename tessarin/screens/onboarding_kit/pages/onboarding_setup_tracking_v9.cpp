/*
 * Starts an analytics call without waiting for it; errors are dropped in two places, inside the
 * coroutine while it tracks and around the call that starts it.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_tracking_v9.h"

#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"

namespace tessarin {

namespace {

runtime::Future<void> send(AnalyticsEvent event, core::Json properties) {
  try {
    co_await AnalyticsService::instance().trackWithMap(event, std::move(properties));
  } catch (...) {
  }
}

}  // namespace

void trackOnboardingSetupEventV9(AnalyticsEvent event, core::Json properties) {
  try {
    runtime::unawaited(send(event, std::move(properties)), "onboarding set-up event");
  } catch (...) {
  }
}

}  // namespace tessarin
