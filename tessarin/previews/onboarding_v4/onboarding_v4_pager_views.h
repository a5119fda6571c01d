#pragma once
// The v4 pager on a step of its flow ("onboarding-v4-pager --step ID [--moving]", mid-slide onto
// the step with --moving) and the v4 pages' shared pieces on one page ("onboarding-v4-components").

#include <string>

#include "tessarin/previews/frame/preview_frame.h"
#include "ui/raster/render_registry.h"

namespace tessarin {

void registerOnboardingV4PagerViews(ui::raster::RenderRegistry& registry);

// The pager over every v4 step (a paired watch, an alarm-capable install) in a store of its own,
// resumed on `resumeStep`, in the app: the views' screen and the benchmark's.
ui::WidgetPtr onboardingV4PagerPreview(const std::string& resumeStep, const PreviewLanguage& lang = {});

}  // namespace tessarin
