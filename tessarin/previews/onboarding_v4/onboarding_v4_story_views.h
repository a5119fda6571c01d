#pragma once
// The v4 story and value pages drawn by name: "onboarding-v4.salaam", ".rating", ".goals-start",
// ".purpose", ".prayer-verse", ".testimonials", ".allah-priority", ".global-users"; --flow v5
// where the v5 page looks different.

#include "ui/raster/render_registry.h"

namespace tessarin {

void registerOnboardingV4StoryViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
