#pragma once
// The onboarding entry's views: the loading screen (`onboarding-loading [--v9]`, with the host's
// --at-ms for a moment of its badge) and the internal builds' experiments sheet
// (`onboarding-experiments [--pin EXP=ARM]...`).

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerOnboardingViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
