#pragma once
// The v9 onboarding's pictures drawn by name: "onboarding-glyphs" (every line icon, drawn on
// as its page lands; --at-ms picks the moment of the entrance), "onboarding-prayer-screen" (the
// mock prayers screen, still or revealing), "onboarding-timelapse" (the welcome page's phone) and
// "onboarding-nav-bar-phone" (the tab page's phone), "makkah-globe" (the location page's globe).

#include "ui/raster/render_registry.h"

namespace tessarin {

void registerOnboardingV9VisualsViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
