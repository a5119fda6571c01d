#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_tracking_v9.h"

#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"

namespace tessarin {

namespace {

runtime::Future<void> send(std::function<AnalyticsService&()> analytics, AnalyticsEvent event, core::Json properties) {
  try {
    co_await analytics().trackWithMap(event, std::move(properties));
  } catch (...) {
  }
}

}  // namespace

void trackOnboardingSetupEventV9(const OnboardingServices& services, AnalyticsEvent event, core::Json properties) {
  try {
    runtime::unawaited(send(services.analytics, event, std::move(properties)), "onboarding set-up event");
  } catch (...) {
  }
}

}  // namespace tessarin
