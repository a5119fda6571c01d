#pragma once
// The support report built headless, as a user's tap would build it: the preferences and the
// official-times store of the data directory, the prayer-time manager as the start-up makes it,
// the Qibla view model of the record's place, the caller's sections, the form address. `report` changes nothing the app keeps (a copy of the
// preferences, no submission); `submit` is the whole operation: the debug event (when the
// hosted database is configured), the anonymous install id stored, the form opened through the
// URL launcher in the caller's mode (without the form setting, nothing opens).

#include <optional>
#include <string>

#include "core/json_fwd.h"
#include "runtime/future.h"

namespace tessarin {

struct SupportReportRequest {
  std::string entryPoint = "settings";  // one of supportReportEntries()
  bool submit = false;
};

struct SupportReportOutcome {
  std::shared_ptr<const core::Json> report;  // what the event carries
  std::optional<std::string> formUrl;        // none: ZANDREL_SUPPORT_FORM_URL is not set
  std::string formPathAndQuery;              // the address after the form's host ("/report?version=…")
  bool submitted = false;                    // a submission ran
  bool opened = false;                       // the launcher opened the form
  std::string launchMode;                    // "externalApplication" or "inAppWebView"
};

// Throws core::ArgumentError for an unknown entry point; fails when the data directory cannot
// be read.
runtime::Future<SupportReportOutcome> runSupportReport(SupportReportRequest request);

}  // namespace tessarin
