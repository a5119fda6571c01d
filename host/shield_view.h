#pragma once
// The system's shield, as the host draws it from what the shield configuration answers: the
// blurred navy page, the extension's picture, the title, the subtitle and the two buttons.
// Views "shield" (an app) and "shield_web" (a website); the language is the one the view is
// drawn in (render --lang), else the app language of the record.

namespace ui::raster {
class RenderRegistry;
}

namespace host {

void registerShieldViews(ui::raster::RenderRegistry& registry);

}  // namespace host
