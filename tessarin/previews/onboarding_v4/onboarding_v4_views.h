#pragma once
// The v4 set-up and question pages drawn by name, each in a state of its own (--state), over a
// store of the view's own: "onboarding-v4.setup-start", ".location", ".always-location",
// ".madhab", ".notifications".

#include "ui/raster/render_registry.h"

namespace tessarin {

void registerOnboardingV4Views(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
