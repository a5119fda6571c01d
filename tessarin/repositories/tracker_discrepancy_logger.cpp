/*
 * Builds the tracker's crash reports and compares missed-fast lists between the two stores. Each
 * log call fills a scope with tags and one context block, hands it to the crash reporter and
 * returns without waiting for the send. Errors are dropped in two places: the try blocks catch
 * what is thrown while a report is built, and send() takes up a failure that arrives later through
 * the future. The comparator shares no state with the logger.
 */
#include "tessarin/repositories/tracker_discrepancy_logger.h"

#include <algorithm>

#include "core/json.h"
#include "platform/crash_reporter.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/repositories/tracker_storage_switches.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

// The switch is a function asked anew for each report, so the tag shows its setting at that
// moment.
std::string switchText(const std::function<bool()>& on) { return on() ? "true" : "false"; }

// A list is reduced to its length: three items give "List(3 items)", and the item texts stay out
// of the value.
std::string formatValue(const ReportedValue& v) {
  if (v.isList) return "List(" + std::to_string(v.items.size()) + " items)";
  return v.text;
}

// Sending is the facility's concern: a failure of it never reaches the caller.
void send(runtime::Future<std::string> sending) {
  sending.onComplete([](const runtime::Future<std::string>& f) { (void)f.errorOrNull(); });
}

// Compares calendar fields only, so 08:00 and 21:30 of one date are equal.
bool sameDay(const core::DateTime& a, const core::DateTime& b) {
  return a.year() == b.year() && a.month() == b.month() && a.day() == b.day();
}

}  // namespace

void TrackerDiscrepancyLogger::logDiscrepancy(const core::Json& context, const std::string& label,
                                              const ReportedValue& preferenceValue,
                                              const ReportedValue& sqliteValue) const {
  try {
    platform::CrashScope scope;
    scope.tags["discrepancy_type"] = label;
    scope.tags["tracker_migration"] = "true";
    const auto& switches = TrackerStorageSwitches::current();
    scope.tags["tracker_dual_writes"] = switchText(switches.dualWrites);
    scope.tags["tracker_shadow_queries"] = switchText(switches.shadowQueries);
    scope.tags["tracker_sqlite_reads"] = switchText(switches.sqliteReads);
    // The key is indexed only after contains, because context is const and indexing cannot create
    // a missing entry. The string test keeps get from throwing, which would lose the whole report.
    if (context.is_object() && context.contains("which_store_ahead") && context["which_store_ahead"].is_string()) {
      scope.tags["which_store_ahead"] = context["which_store_ahead"].get<std::string>();
    }
    core::Json comparison = core::Json::object();
    comparison["shared_prefs_value"] = formatValue(preferenceValue);
    comparison["sqlite_value"] = formatValue(sqliteValue);
    comparison["query_context"] = context;
    comparison["timestamp"] = core::DateTime::now().toIso8601String();
    scope.setContext("storage_comparison", std::move(comparison));
    send(platform::Vendors::crashReporter().captureMessage("Tracker storage discrepancy: " + label,
                                                           platform::CrashLevel::warning, std::move(scope)));
  } catch (...) {
    // The report is best effort.
  }
}

void TrackerDiscrepancyLogger::logPartialWriteFailure(const core::Json& context, const std::string& operation,
                                                      bool sharedPrefsFailed, bool sqliteFailed) const {
  try {
    platform::CrashScope scope;
    scope.tags["tracker_migration"] = "true";
    scope.tags["operation"] = operation;
    scope.tags["shared_prefs_failed"] = sharedPrefsFailed ? "true" : "false";
    scope.tags["sqlite_failed"] = sqliteFailed ? "true" : "false";
    core::Json partial = core::Json::object();
    partial["shared_prefs_failed"] = sharedPrefsFailed;
    partial["sqlite_failed"] = sqliteFailed;
    if (context.is_object()) {
      // Context entries are copied last, so one named like a flag above replaces it in this block;
      // the tags keep the arguments.
      for (auto it = context.begin(); it != context.end(); ++it) partial[it.key()] = it.value();
    }
    scope.setContext("partial_write", std::move(partial));
    send(platform::Vendors::crashReporter().captureMessage("Tracker dual-write partial failure: " + operation,
                                                           platform::CrashLevel::error, std::move(scope)));
  } catch (...) {
  }
}

void TrackerDiscrepancyLogger::logMigrationError(const core::Json& context, std::exception_ptr error,
                                                 const std::string& operation, const std::string& stackTrace) const {
  try {
    platform::CrashScope scope;
    scope.tags["tracker_migration"] = "true";
    scope.tags["operation"] = operation;
    // Anything but an object is replaced by an empty one, so the block always has the same shape.
    scope.setContext("migration_context", context.is_object() ? context : core::Json::object());
    send(platform::Vendors::crashReporter().captureException(describeErrorType(error), describeError(error),
                                                             stackTrace, std::move(scope)));
  } catch (...) {
  }
}

// Sorts copies of both lists by date and compares them in pairs, so with one fast per day the
// order in which a store returns them does not matter.
bool TrackerValueComparator::fastingDaysEqual(const std::vector<FastingDay>& a, const std::vector<FastingDay>& b) {
  if (a.size() != b.size()) return false;
  auto byDate = [](const FastingDay& x, const FastingDay& y) { return x.date < y.date; };
  auto sa = a, sb = b;
  std::sort(sa.begin(), sa.end(), byDate);
  std::sort(sb.begin(), sb.end(), byDate);
  for (size_t i = 0; i < sa.size(); ++i) {
    const auto &x = sa[i], &y = sb[i];
    if (!sameDay(x.date, y.date) || x.reason != y.reason || x.isMadeUp != y.isMadeUp) return false;
    // Past this line both made-up dates are set or both are empty, so testing x alone is enough
    // before reading y.
    if (x.dateTimeMadeUp.has_value() != y.dateTimeMadeUp.has_value()) return false;
    if (x.dateTimeMadeUp && !sameDay(*x.dateTimeMadeUp, *y.dateTimeMadeUp)) return false;
  }
  return true;
}

}  // namespace tessarin
