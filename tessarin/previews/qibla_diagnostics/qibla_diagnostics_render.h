#pragma once
// "qibla.diagnostics" (a healthy device) and its fixture logs: ".magnetic", ".unavailable",
// ".permission"; options --open LABEL (a row or section starts open) and --scroll PX.

#include <string>

#include "core/json_fwd.h"

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

void registerQiblaDiagnosticsViews(ui::raster::RenderRegistry& registry);

// The fixture logs of the pictures (healthy, magnetic, unavailable, permission); tests and the
// benchmark use them too. Throws core::ArgumentError for another name.
core::Json qiblaDiagnosticsFixtureLog(const std::string& name);

}  // namespace tessarin
