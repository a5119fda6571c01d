#pragma once
// The v5 flow's views: the pager resumed on a step (still, or mid-way through its masked move to
// the next page) and one page of the v5 registry by its step id.

#include "ui/raster/render_registry.h"

namespace tessarin {

void registerOnboardingV5Views(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
