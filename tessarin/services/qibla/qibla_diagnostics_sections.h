#pragma once
// The presenter's seven sections, built from their row tables (qibla_diagnostics_sections.cpp).

#include <vector>

#include "core/json_fwd.h"
#include "tessarin/services/qibla/qibla_diagnostics_presenter.h"

namespace tessarin::qibla_diagnostics {

std::vector<QiblaDiagnosticsReportSection> sections(const core::Json& log);

}  // namespace tessarin::qibla_diagnostics
