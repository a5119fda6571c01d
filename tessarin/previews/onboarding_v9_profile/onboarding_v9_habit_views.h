#pragma once
// The v9 gender, habit and demo pages drawn by name: "onboarding-v9.gender" (--chosen sister|brother),
// "onboarding-v9.habit-outcome", and the demos that no route stop shows.

#include "ui/raster/render_registry.h"

namespace tessarin {

void registerOnboardingV9HabitViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
