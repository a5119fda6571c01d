#pragma once
// PermissionGate: the app's permission requests, one at a time whoever asks, so the system never
// has two dialogs to show. A request starts when the one before has finished, either way.

#include "platform/permissions.h"
#include "runtime/future.h"

namespace tessarin {

class PermissionGate {
 public:
  static constexpr const char* kAlreadyRequesting = "ERROR_ALREADY_REQUESTING_PERMISSIONS";
  // The status after the request; the current status when the platform says a request is
  // already being shown. Any other failure reaches the caller.
  static runtime::Future<platform::PermissionStatus> request(platform::Permission permission);
  // An empty queue (tests).
  static void resetForTesting();
};

}  // namespace tessarin
