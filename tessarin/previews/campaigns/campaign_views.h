#pragma once
// The partner campaigns' popups as the host draws them: each sheet risen over the app's navy.

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

// "mtn-laylatul-qadr-main", "mtn-laylatul-qadr-calculator", "mtn-gaza", "mtn-ramadan-done-right",
// "launchgood-30-days", "launchgood-ramadan-challenge", "launchgood-donate-last-10",
// "launchgood-rewarded-every-night", "nzf-give-locally", "nzf-support-neighbours".
void registerCampaignViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
