#pragma once
// The device's time-zone name as the host reports it ("getLocalTimezone" on
// "com.zandrel.zandrel/timezone"). Without a host answer it is the zone core reads as the
// device's. The host may be slow: callers bound the wait.

#include <string>

#include "runtime/future.h"

namespace platform {

class DeviceTimeZone {
 public:
  static constexpr const char* kChannel = "com.zandrel.zandrel/timezone";
  // The host's answer; core's device zone when no host answers. A host error reaches the caller.
  static runtime::Future<std::string> localTimezone();
};

}  // namespace platform
