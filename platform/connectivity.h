#pragma once
// The network-connectivity check: whether the device reports any connection. The machine the
// host runs on is not a phone, so the answer is a setting: ZANDREL_CONNECTIVITY "none" means
// offline, anything else (or nothing) online. Tests set the answer directly.

#include <optional>

#include "runtime/future.h"

namespace platform {

class Connectivity {
 public:
  static constexpr const char* kSetting = "ZANDREL_CONNECTIVITY";
  // Completes at once; never fails.
  static runtime::Future<bool> hasConnection();
  // A fixed answer for tests (none: the setting again).
  static void setForTesting(std::optional<bool> connected);
};

}  // namespace platform
