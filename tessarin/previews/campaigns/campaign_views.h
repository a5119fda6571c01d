#pragma once
// The partner campaigns as the host draws them: each popup risen over the app's navy, the
// banners on it.

#include <cstdint>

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

// The order the partner carousel shuffles its partners in for pictures: from `seed`, the same in
// every run and in `render --all` (on the phone it shuffles on every load).
void usePictureShuffleSeed(uint32_t seed);

}  // namespace tessarin
