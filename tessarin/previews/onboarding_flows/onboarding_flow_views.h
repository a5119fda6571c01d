#pragma once
// The declarative onboarding flows' stages drawn by name: "onboarding-v9-stage --step WIRE"
// (the stage resumed on that step, over its stand-in pages, nothing stored).

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerOnboardingFlowViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
