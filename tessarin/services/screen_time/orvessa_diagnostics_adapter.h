#pragma once
// The app-blocking section of a support report ("orvessa"): the host's Screen Time
// diagnostics with the tracker statuses it carries reduced to completed-or-not, and whether
// each prayer of the report's day and the two days before counts as completed. No status
// code, blocked app or menstruation state leaves the device; the "privacy" block says so.

#include "tessarin/services/support/support_diagnostics.h"

namespace tessarin {

class OrvessaDiagnosticsAdapter : public SupportDiagnosticsAdapter {
 public:
  static constexpr int kStatusWindowDays = 3;

  std::string key() const override { return "orvessa"; }
  // Fails when a tracker key holds something other than an integer, or before the preference
  // store is ready ("SharedPrefs not initialized").
  runtime::Future<core::Json> collect(const SupportDiagnosticsContext& context) override;

  // "completion_sync_keys" (when a map) with its integer values as booleans (1 or more);
  // everything else as it was. Null stays null.
  static core::Json redactCompletionStatuses(const core::Json& native);
};

}  // namespace tessarin
