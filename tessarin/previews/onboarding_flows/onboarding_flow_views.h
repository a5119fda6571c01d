#pragma once
// The declarative onboarding flows' stages drawn by name: "onboarding-v9-stage --step WIRE"
// (the stage resumed on that step, over its stand-in pages, nothing stored); and the frame every
// v9 page's picture is drawn in, the stage's own.

#include "tessarin/screens/onboarding_v9/route/onboarding_v9_route.h"
#include "ui/widgets/framework.h"

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerOnboardingFlowViews(ui::raster::RenderRegistry& registry);

// `page` as a user meets the page of `step`: the v9 stage resumed on the step over silent
// effects (nothing stored or sent), its chrome (the back button and the progress bar) and frame
// around `page`, which stands in for the step's own. A step that is no stop of the route (the
// engine never shows it) stands at the last stop before it that the stage frames alike.
ui::WidgetPtr inV9Stage(onboarding_v9::StepId step, ui::WidgetPtr page);

}  // namespace tessarin
