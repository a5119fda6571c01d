#pragma once
// The v9 onboarding kit drawn by name: "onboarding-v9-controls", "onboarding-statement",
// "onboarding-flip-text", "onboarding-setup-sheet", "onboarding-system-alert",
// "mock-notification-face" and "onboarding-placeholder-notes".

#include "ui/raster/render_registry.h"

namespace tessarin {

void registerOnboardingV9Views(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
