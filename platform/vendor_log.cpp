/*
 * Builds one JSON entry per vendor call, stamped with the current UTC time, and hands it to
 * JsonLinesLog, which does the writing and flushing.
 */
#include "platform/vendor_log.h"

#include "core/date_time.h"
#include "core/json.h"
#include "platform/json_lines_log.h"

namespace platform {

void VendorCallLog::append(const std::string& service, const std::string& call, core::Json args) {
  core::Json entry = {{"at", core::DateTime::now().toUtc().toIso8601String()}, {"call", call}, {"args", std::move(args)}};
  JsonLinesLog::append("vendor-calls", service, entry);
}

runtime::Future<void> VendorCallLog::flush() { return JsonLinesLog::flush(); }

}  // namespace platform
