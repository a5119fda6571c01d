#pragma once
// The v9 set-up pages drawn by name, each in a state of its own (--state):
// "onboarding-v9.notification-permission", "onboarding-v9.reminder-type", "onboarding-v9.location",
// "onboarding-v9.always-location".

#include "ui/raster/render_registry.h"

namespace tessarin {

void registerOnboardingV9PagesViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
