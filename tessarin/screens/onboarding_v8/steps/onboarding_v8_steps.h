#pragma once
// The v8 step table: every v8 step's page, warm assets and arrival hook. The v4 flow's pages
// over the shared question sets and value pages; the answer actions that write
// preferences of their own (athan, Istijabah, Live Activity nudge) are here; the Istijabah demo
// notification is the kit's.

#include "runtime/future.h"
#include "ui/widgets/framework.h"
#include "tessarin/screens/onboarding_kit/onboarding_istijabah_demo.h"
#include "tessarin/screens/onboarding_v8/engine/onboarding_v8_engine.h"

namespace tessarin::onboarding_v8 {

// Pure: a new row per call; no input fails.
StepSpec specFor(StepId step);

// True when the prayer-habit graph plays its entrance: a forward move from the outcome question.
bool animatesHabitOutcome(const onboarding_route::Arrival& arrival, std::optional<StepId> movedFrom);
// Supporter intro rather than goals start.
bool showsSupporterIntro(const RouteFacts& facts);

// The screen of "/onboarding_v8": the stage over the production effects and this table.
ui::WidgetPtr productionStage();

}  // namespace tessarin::onboarding_v8
