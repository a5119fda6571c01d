#pragma once
// The v9 feature pages' set-up sheets and their pages: `onboarding-v9.full-athan-setup` and
// `onboarding-v9.orvessa-setup` (a step of the sheet over the dimmed page; the Orvessa steps
// also in the v4 and v5 look), `onboarding-v9.fajr-alarm-setup` (its permission step),
// `onboarding-v9.orvessa-app-picker-demo`.

#include "ui/raster/render_registry.h"

namespace tessarin {

void registerOnboardingV9SetupSheetViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
