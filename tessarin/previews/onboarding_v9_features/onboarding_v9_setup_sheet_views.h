#pragma once
// The v9 feature pages' set-up sheets and their pages: `onboarding-v9.full-athan-setup` and
// `onboarding-v9.orvessa-setup` (a step of the sheet over the dimmed page; the v4 views draw
// the Orvessa sheet in their look through `addOrvessaSetupSheetView`, and both looks of the
// Fajr alarm sheet), `onboarding-v9.orvessa-app-picker-demo`.

#include <string>

#include "tessarin/screens/onboarding_v9/pages/onboarding_orvessa_setup_sheet_v9.h"
#include "ui/raster/render_registry.h"

namespace tessarin {

void registerOnboardingV9SetupSheetViews(ui::raster::RenderRegistry& registry);

// The Orvessa set-up sheet over its dimmed page in `look`, as view `name`.
void addOrvessaSetupSheetView(ui::raster::RenderRegistry& registry, const std::string& name, OrvessaSetupStepLookV9 look);

}  // namespace tessarin
