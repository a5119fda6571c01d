#pragma once
// The v4 feature and story pages of the busy-day, tracker, phone-usage, habit and night groups as
// views "onboarding-v4.<page>" (`--flow v5` where the v5 flow's page looks different).

#include "ui/raster/render_registry.h"

namespace tessarin {

void registerOnboardingV4FeatureViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
