#pragma once
// The sections of a support report: each area of the app contributes one adapter with a key
// (the section's name) and a `collect` that returns the section's map. The report itself, its
// submission and the form are built over these.

#include <string>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "runtime/future.h"

namespace tessarin {

// Where a report was started: a constant per caller.
struct SupportReportSource {
  std::string entryPoint;         // never empty
  std::string selectedIssueArea;  // empty: no area chosen
};

// What every section is given; built once per report.
struct SupportDiagnosticsContext {
  core::DateTime generatedAt;  // the report time, local
  SupportReportSource source;
};

class SupportDiagnosticsAdapter {
 public:
  virtual ~SupportDiagnosticsAdapter() = default;
  virtual std::string key() const = 0;
  // The section; a failure fails the future, and the report files {"error": ...} instead.
  virtual runtime::Future<core::Json> collect(const SupportDiagnosticsContext& context) = 0;
};

}  // namespace tessarin
