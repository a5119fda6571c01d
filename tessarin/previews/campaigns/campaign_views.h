#pragma once
// The partner campaigns as the host draws them: each popup risen over the app's navy, the
// banners on it.

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

// "mtn-banner-prayer", "mtn-banner-tracker", "mtn-banner-qibla", "mtn-banner-settings",
// "ramadan-partner-banners", "partner-banners", "iftar", "duah-list", "duah-detail",
// "introducing-badges", "welcome-new-country", "whats-new", "mtn-laylatul-qadr-main", "mtn-laylatul-qadr-calculator", "mtn-gaza", "mtn-ramadan-done-right",
// "launchgood-30-days", "launchgood-ramadan-challenge", "launchgood-donate-last-10",
// "launchgood-rewarded-every-night", "nzf-give-locally", "nzf-support-neighbours".
void registerCampaignViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
