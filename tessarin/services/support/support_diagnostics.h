#pragma once
// The sections of a support report: each area of the app contributes one adapter with a key
// (the section's name) and a `collect` that returns the section's map. The report itself, its
// submission and the form are built over these (support_diagnostics_service.h).

#include <string>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "runtime/future.h"

namespace platform {
class SharedPreferences;
}

namespace tessarin {

// Where a report was started: a constant per caller.
struct SupportReportSource {
  std::string entryPoint;         // never empty
  std::string selectedIssueArea;  // empty: no area chosen

  // {"entry_point", then "selected_issue_area" only when an area is chosen}.
  core::Json toJson() const;
};

// The device parameters of the support form ("version", "build_number", "device_type", "OS"),
// in their order; a name occurs once.
using DeviceParameters = std::vector<std::pair<std::string, std::string>>;

// What every section is given; built once per report.
struct SupportDiagnosticsContext {
  core::DateTime generatedAt;  // the report time, local
  SupportReportSource source;
  DeviceParameters device{};
  // The app's preference store; null while it is not ready (a section that reads it then fails).
  platform::SharedPreferences* preferences = nullptr;

  platform::SharedPreferences& prefs() const;  // throws "SharedPrefs not initialized" when null
};

class SupportDiagnosticsAdapter {
 public:
  virtual ~SupportDiagnosticsAdapter() = default;
  virtual std::string key() const = 0;
  // The section; a failure fails the future, and the report files {"error": ...} instead.
  virtual runtime::Future<core::Json> collect(const SupportDiagnosticsContext& context) = 0;
};

}  // namespace tessarin
