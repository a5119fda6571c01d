#pragma once
// The views after onboarding: the splash (`post-onboarding-splash [--night]`, --at-ms for a
// moment of it), one page of the feature tour (`feature-tour --page KEY [--set-up]`) and the
// prayers screen's set-up banner (`premium-setup-banner [--night]`).

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerPostOnboardingViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
