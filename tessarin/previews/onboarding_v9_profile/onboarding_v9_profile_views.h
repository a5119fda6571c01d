#pragma once
// The v9 reveal and profile pages as views: onboarding-v9.reveal, onboarding-v9.rating, onboarding-v9.more-than,
// onboarding-v9.date-of-birth, onboarding-v9.hijri-age,
// onboarding-v9.where-heard, onboarding-v9.routine, onboarding-v9.routine-reply.

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerOnboardingV9ProfileViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
