#pragma once
// The v9 onboarding's pictures drawn by name: "onboarding-glyphs" (every line icon, drawn on
// as its page lands; --at-ms picks the moment of the entrance).

#include "ui/raster/render_registry.h"

namespace tessarin {

void registerOnboardingV9VisualsViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
