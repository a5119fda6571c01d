#pragma once
// TrackerDiscrepancyLogger: the tracker storage's crash reports: a mismatch found by a shadow
// read, a dual write that reached one store only, and an error of the migration to SQL. Every
// call returns at once; sending is the crash reporter's concern. No rate limit.
//
// TrackerValueComparator: equality of missed-fast lists across the two stores (ids, Hijri
// fields and times of day ignored).

#include <exception>
#include <string>
#include <vector>

#include "core/json_fwd.h"
#include "tessarin/models/fasting_day.h"

namespace tessarin {

// A value as the reports show it: a scalar's text, or a list's item texts.
struct ReportedValue {
  bool isList = false;
  std::string text;
  std::vector<std::string> items;
  bool fastingDays = false;  // the items are missed fasts (their own log layout)

  static ReportedValue scalar(std::string text) { return {false, std::move(text), {}, false}; }
  static ReportedValue of(int64_t n) { return scalar(std::to_string(n)); }
  static ReportedValue of(bool b) { return scalar(b ? "true" : "false"); }
  static ReportedValue list(std::vector<std::string> items, bool fastingDays = false) {
    return {true, {}, std::move(items), fastingDays};
  }
};

class TrackerDiscrepancyLogger {
 public:
  // "Tracker storage discrepancy: <label>", warning.
  void logDiscrepancy(const core::Json& context, const std::string& label, const ReportedValue& preferenceValue,
                      const ReportedValue& sqliteValue) const;
  // "Tracker dual-write partial failure: <operation>", error.
  void logPartialWriteFailure(const core::Json& context, const std::string& operation, bool sharedPrefsFailed,
                              bool sqliteFailed) const;
  // The error as an exception report, tagged with the operation.
  void logMigrationError(const core::Json& context, std::exception_ptr error, const std::string& operation,
                         const std::string& stackTrace) const;
};

class TrackerValueComparator {
 public:
  static bool fastingDaysEqual(const std::vector<FastingDay>& a, const std::vector<FastingDay>& b);
};

}  // namespace tessarin
