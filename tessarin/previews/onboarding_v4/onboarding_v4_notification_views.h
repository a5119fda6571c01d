#pragma once
// The v5 notification pages drawn by name, each in a state of its own (--state) over a store of
// the view's own: "onboarding-v5.reminder", ".motivation", ".pick-notification" and the
// self-advancing ".getting-setup" (at a moment of its run, --at-ms).

#include "ui/raster/render_registry.h"

namespace tessarin {

void registerOnboardingV4NotificationViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
