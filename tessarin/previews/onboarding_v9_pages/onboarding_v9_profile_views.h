#pragma once
// The v9 profile pages and demos drawn by name: "onboarding-v9.gender" (--chosen sister|brother),
// "onboarding-v9.habit-outcome", and the demos that no route stop shows.

#include "ui/raster/render_registry.h"

namespace tessarin {

void registerOnboardingV9ProfileViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
