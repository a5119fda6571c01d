#pragma once
// The app's sheets and components that `zandrel render NAME` draws ("haptic-tuning", …), in the
// language of the view's locales (`--locale`, Arabic for `--rtl`).

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerComponentViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
