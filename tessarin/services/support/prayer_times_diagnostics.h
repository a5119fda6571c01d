#pragma once
// The "prayer_times" section of a support report: how the app arrived at the times it shows,
// written from the live prayer-time manager. The adapter decides whether the section may carry
// the (rounded) coordinates: only for reports about location or prayer times.

#include <optional>
#include <string>
#include <string_view>

#include "tessarin/services/support/support_diagnostics.h"

namespace tessarin {

class PrayerTimeManager;

// Writes the section; synchronous.
class PrayerTimesDiagnosticsService {
 public:
  virtual ~PrayerTimesDiagnosticsService() = default;
  virtual core::Json buildLog(const PrayerTimeManager& manager, bool includeCoordinates,
                              const core::DateTime& generatedAt) const = 0;
};

class PrayerTimesDiagnosticsAdapter : public SupportDiagnosticsAdapter {
 public:
  static constexpr std::string_view kKey = "prayer_times";

  // Neither is owned; both outlive the adapter.
  PrayerTimesDiagnosticsAdapter(const PrayerTimeManager& manager, const PrayerTimesDiagnosticsService& service)
      : manager_(manager), service_(service) {}

  std::string key() const override { return std::string(kKey); }
  runtime::Future<core::Json> collect(const SupportDiagnosticsContext& context) override;

  // True when the selected issue area or the entry point normalises to "location" or
  // "prayer_times".
  static bool shouldIncludeCoordinateDiagnostics(const SupportReportSource& source);
  // Lower case, trimmed, every run of blanks or hyphens one "_"; none when nothing is left.
  static std::optional<std::string> normalizeIssueKey(std::string_view text);

 private:
  const PrayerTimeManager& manager_;
  const PrayerTimesDiagnosticsService& service_;
};

}  // namespace tessarin
