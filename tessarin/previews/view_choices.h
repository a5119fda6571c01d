#pragma once
// The closed values of every view's own options (its pages, states, tabs, numbered ranges and
// bare flags), as data the every-view check draws: `render --all --every-option` draws each, and
// fails on a value a view's usage offers that is not here.

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

// Gives each registered view its choices (after every view is added).
void addViewChoices(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
