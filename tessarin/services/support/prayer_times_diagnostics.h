#pragma once
// The "prayer_times" section of a support report: how the app arrived at the times it shows,
// written from the live prayer-time manager. The adapter decides whether the section may carry
// the (rounded) coordinates: only for reports about location or prayer times.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tessarin/services/support/support_diagnostics.h"

namespace tessarin {

class PrayerTimeManager;

// Writes the section from the manager's present values; synchronous. Failures are contained
// per day entry, for the next prayer, the summer rule, the source block and the time zones; any
// other failure fails the section. The stored zone and decision are read from the process's
// preference store (null while it is not ready). Defined with the standard set
// (tessarin_support_full), which holds the manager's library.
class PrayerTimesDiagnosticsService {
 public:
  // The revision of the Malaysian zone timetables built into the app.
  static constexpr const char* kBundledRevision = "badfebbb-714bce11";

  virtual ~PrayerTimesDiagnosticsService() = default;
  virtual core::Json buildLog(const PrayerTimeManager& manager, bool includeCoordinates,
                              const core::DateTime& generatedAt) const;
};

class PrayerTimesDiagnosticsAdapter : public SupportDiagnosticsAdapter {
 public:
  static constexpr std::string_view kKey = "prayer_times";

  // Neither is owned; both outlive the adapter.
  PrayerTimesDiagnosticsAdapter(const PrayerTimeManager& manager, const PrayerTimesDiagnosticsService& service)
      : manager_(manager), service_(service) {}
  // The adapter keeps the service; the manager outlives it.
  PrayerTimesDiagnosticsAdapter(const PrayerTimeManager& manager, std::shared_ptr<const PrayerTimesDiagnosticsService> service)
      : manager_(manager), owned_(std::move(service)), service_(*owned_) {}

  std::string key() const override { return std::string(kKey); }
  runtime::Future<core::Json> collect(const SupportDiagnosticsContext& context) override;

  // True when the selected issue area or the entry point normalises to "location" or
  // "prayer_times".
  static bool shouldIncludeCoordinateDiagnostics(const SupportReportSource& source);
  // Lower case, trimmed, every run of blanks or hyphens one "_"; none when nothing is left.
  static std::optional<std::string> normalizeIssueKey(std::string_view text);

 private:
  const PrayerTimeManager& manager_;
  std::shared_ptr<const PrayerTimesDiagnosticsService> owned_;
  const PrayerTimesDiagnosticsService& service_;
};

}  // namespace tessarin
