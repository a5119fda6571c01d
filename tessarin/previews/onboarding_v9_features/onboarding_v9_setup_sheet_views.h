#pragma once
// The v9 feature pages' set-up sheets and their pages: `onboarding-v9.full-athan-setup` (a
// step of the full-athan sheet over the dimmed page).

#include "ui/raster/render_registry.h"

namespace tessarin {

void registerOnboardingV9SetupSheetViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
