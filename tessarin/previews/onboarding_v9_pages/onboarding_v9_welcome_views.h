#pragma once
// The v9 onboarding's first and last pages as views: onboarding-v9.salaam, onboarding-v9.final.

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerOnboardingV9WelcomeViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
