#pragma once
// The closed values of the views' own options (their pages, states, tabs, numbered ranges and
// bare flags), as data the every-view check draws: `render --all --every-option` draws each, and
// fails on a value a view's usage offers that no choice draws. A registration that declares its
// values itself (the feature sheets' `addOptionView`) sets its choices there, not here.

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

// Gives each registered view its choices (after every view is added).
void addViewChoices(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
