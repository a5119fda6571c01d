/*
 * Supplies the mosque id for a support report: the builder makes at most one adapter, which
 * answers at once with a completed future and does not use the context.
 */
#include "tessarin/services/masjid/masjid_support_diagnostics.h"

#include "core/json.h"
#include "tessarin/services/masjid/masjid_report.h"

namespace tessarin {

runtime::Future<core::Json> MasjidSupportDiagnosticsAdapter::collect(const SupportDiagnosticsContext&) {
  return runtime::Future<core::Json>::value(core::Json{{"masjid_id", masjidId_}});
}

std::vector<std::shared_ptr<SupportDiagnosticsAdapter>> buildMasjidSupportDiagnostics(
    std::optional<std::string_view> masjidId) {
  if (!masjidId) return {};
  std::string id = trimmedText(*masjidId);
  // Tested after trimming, so blanks alone add no section.
  if (id.empty()) return {};
  return {std::make_shared<MasjidSupportDiagnosticsAdapter>(std::move(id))};
}

}  // namespace tessarin
