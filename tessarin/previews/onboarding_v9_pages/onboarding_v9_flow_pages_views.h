#pragma once
// The v9 onboarding's built pages as views: onboarding-v9.salaam, onboarding-v9.final.

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerOnboardingV9FlowPagesViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
