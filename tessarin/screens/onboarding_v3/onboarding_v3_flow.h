#pragma once
// The v3 onboarding flow: 37 steps, 39 when a watch is paired as the flow is built (the watch
// question and its upsell after the dhikr question). Every page's forward action is the
// navigation's next, except the answered-dua question, which stores its two switches first.
// "motivation_question", right after the set-up pages, schedules the prayer notifications early
// once location, permission and madhab are known: at most once per flow, tried again on each
// entry while anything is missing.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/future.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_v3/models/onboarding_flow.h"

namespace tessarin {

struct OnboardingV3FlowOptions {
  std::function<runtime::Future<bool>()> watchPaired{};  // none: the watch-connectivity checker
  // The early start's work when it started; none: the flows' shared start (logs, navigator
  // context, master notifications flag, then the rebuild and, while incomplete, the reminder).
  std::function<std::optional<runtime::Future<void>>()> startEarlyNotifications{};
};

class OnboardingV3Flow {
 public:
  // The flow over the services the coordinator's screen was handed. A failing watch check is
  // logged ("Failed to check watch pairing status: …") and counts as none.
  static runtime::Future<OnboardingFlowDefinition> create(OnboardingServices services,
                                                          OnboardingV3FlowOptions options = {});
  // The step ids in order.
  static std::vector<std::string> stepIds(bool watchPaired);
};

}  // namespace tessarin
