#pragma once
// The older flows' pages and parts as views: `onboarding-v3.<page>` (each with its --state
// values, `--pref K=V` for any stored value, the host's --at-ms; the final page's --unlocated and
// --foldable), `onboarding-v2.madhab`, `onboarding-v1.madhab`, `onboarding-controls` and
// `mock-notification --kind K [--second K] [--layout card|banner]`.

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerOnboardingV3Views(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
