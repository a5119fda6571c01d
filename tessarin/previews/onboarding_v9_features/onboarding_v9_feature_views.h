#pragma once
// The v9 flow's feature pairs and their demos: `onboarding-feature` (a showcase or ask page of
// one feature, with an answer) and `onboarding-demo` (one demo in its stage at a moment).

#include "ui/raster/render_registry.h"

namespace tessarin {

void registerOnboardingV9FeatureViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
