#pragma once
// The v4 pages in their v5 variant, drawn by name where the v5 flow's page looks different, each
// in a state of its own (--state), over a store of the view's own: "onboarding-v5.location",
// ".madhab", ".notifications", ".orvessa-intro", the Fajr pages.

#include "ui/raster/render_registry.h"

namespace tessarin {

void registerOnboardingV5OptionViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
