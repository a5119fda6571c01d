/*
 * Passes permission requests through one process-wide lock and turns the platform's "already
 * requesting" error into a plain read of the status.
 */
#include "tessarin/utils/permission_gate.h"

#include <memory>

#include "platform/channels.h"
#include "runtime/async_lock.h"

namespace tessarin {
namespace {

std::unique_ptr<runtime::AsyncLock>& queue() {
  static auto lock = std::make_unique<runtime::AsyncLock>();
  return lock;
}

runtime::Future<platform::PermissionStatus> requestOnce(platform::Permission permission) {
  try {
    auto asking = platform::Permissions::request(permission);
    co_return co_await asking;
  } catch (const platform::PlatformException& e) {
    // Only this code goes on to the status read below.
    if (e.code() != PermissionGate::kAlreadyRequesting) throw;
  }
  auto reading = platform::Permissions::status(permission);
  co_return co_await reading;
}

}  // namespace

runtime::Future<platform::PermissionStatus> PermissionGate::request(platform::Permission permission) {
  // The lock is released when the guard goes, whatever the request did.
  auto acquiring = queue()->acquire();
  auto guard = co_await acquiring;
  auto asking = requestOnce(permission);
  // The await keeps the guard in this frame until the request has ended; handing back the future
  // unawaited would let the next request start too early.
  co_return co_await asking;
}

void PermissionGate::resetForTesting() { queue() = std::make_unique<runtime::AsyncLock>(); }

}  // namespace tessarin
