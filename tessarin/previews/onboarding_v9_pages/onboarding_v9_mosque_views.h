#pragma once
// The v9 mosque pages' views: "onboarding-v9.mosque-intro", "onboarding-v9.mosque-radar" (the radar demo, at --at-ms into its
// play), "onboarding-v9.mosque-radar-try" (the radar on a mock phone, --opened for its radar screen) and
// "onboarding-v9.mosque-radar-question" (the question, --answer yes|no).

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerOnboardingV9MosqueViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
