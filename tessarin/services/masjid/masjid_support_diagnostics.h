#pragma once
// The mosque section of a support report: {"masjid_id": the id}, added after the standard
// sections when the report is about one mosque.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessarin/services/support/support_diagnostics.h"

namespace tessarin {

class MasjidSupportDiagnosticsAdapter : public SupportDiagnosticsAdapter {
 public:
  explicit MasjidSupportDiagnosticsAdapter(std::string masjidId) : masjidId_(std::move(masjidId)) {}
  std::string key() const override { return "masjid"; }
  runtime::Future<core::Json> collect(const SupportDiagnosticsContext& context) override;
  const std::string& masjidId() const { return masjidId_; }

 private:
  std::string masjidId_;
};

// One adapter for the trimmed id; none for an absent or blank one.
std::vector<std::shared_ptr<SupportDiagnosticsAdapter>> buildMasjidSupportDiagnostics(
    std::optional<std::string_view> masjidId);

}  // namespace tessarin
