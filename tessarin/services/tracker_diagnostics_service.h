#pragma once
// The support report's tracker and fasting sections: counts and flags only (how much tracker
// data exists, which store serves it, the coordinator's statistics), with a fixed statement that
// no dates, prayer names, menstruation data, reasons or record ids are included. The reads go
// through the process-wide coordinator like any other caller's; a read it does not absorb fails
// the section. A new service per report; loop-bound.

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "runtime/future.h"
#include "tessarin/services/support/support_diagnostics.h"

namespace tessarin {

class DualWriteTrackerRepository;

class TrackerDiagnosticsService {
 public:
  static constexpr int64_t kAggregationWindowDays = 30;

  // The provider's coordinator unless one is given.
  explicit TrackerDiagnosticsService(DualWriteTrackerRepository* repository = nullptr);

  // "generated_at", "aggregation_window_days", "summary" ("active_days": days with a status
  // other than 0, "stored_entries": statuses other than 0, "recorded_entries"), "storage",
  // "privacy".
  runtime::Future<core::Json> buildTrackerLog(core::DateTime generatedAt);
  runtime::Future<core::Json> buildFastingLog(core::DateTime generatedAt);
  core::Json buildStorageContext() const;

 private:
  DualWriteTrackerRepository& repo() const;
  DualWriteTrackerRepository* repository_;
};

class TrackerDiagnosticsAdapter : public SupportDiagnosticsAdapter {
 public:
  std::string key() const override { return "tracker"; }
  runtime::Future<core::Json> collect(const SupportDiagnosticsContext& context) override;
};

class FastingDiagnosticsAdapter : public SupportDiagnosticsAdapter {
 public:
  std::string key() const override { return "fasting"; }
  runtime::Future<core::Json> collect(const SupportDiagnosticsContext& context) override;
};

}  // namespace tessarin
