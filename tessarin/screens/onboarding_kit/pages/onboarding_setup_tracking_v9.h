#pragma once
// The set-up sheets' and pages' events: sent through the analytics service without waiting, and
// never failing towards the page (an error getting the service or tracking is dropped).

#include "core/json.h"
#include "tessarin/analytics/analytics_event.h"

namespace tessarin {

void trackOnboardingSetupEventV9(AnalyticsEvent event, core::Json properties);

}  // namespace tessarin
