#pragma once
// What the embedded vendor clients (analytics, crash reporting, remote configuration, push)
// do instead of talking to the vendors: append each call as one JSON line to
// <data>/vendor-calls/<service>.jsonl, {"at": "<UTC ISO-8601>", "call": "<name>", "args": {...}}
// (json_lines_log.h: in call order, 1 MiB with one older file). Secrets and service addresses
// never go in: a client writes "set" or "unset" for them.

#include <stdexcept>
#include <string>

#include "core/json_fwd.h"
#include "platform/json_lines_log.h"
#include "runtime/future.h"

namespace platform {

// A vendor service was asked for something that needs its settings, and has none.
class NotConfiguredError : public std::runtime_error {
 public:
  explicit NotConfiguredError(const std::string& service) : std::runtime_error(service + " not configured") {}
};

class VendorCallLog {
 public:
  static constexpr size_t kMaxFileBytes = JsonLinesLog::kMaxFileBytes;

  static void append(const std::string& service, const std::string& call, core::Json args);
  // Completes once every line appended so far is written (tests, shutdown).
  static runtime::Future<void> flush();
};

}  // namespace platform
