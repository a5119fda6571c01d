/*
 * Ends the process through std::exit, or passes the status to a hook held in one process-wide
 * slot; with a hook set, control returns to the caller.
 */
#include "platform/app_exit.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "platform/log.h"

namespace platform {

namespace {
std::function<void(int)>& hook() {
  static std::function<void(int)> h;
  return h;
}
}  // namespace

void AppExit::exit(int status) {
  if (auto& h = hook()) {
    h(status);
    return;
  }
  log(LogLevel::info, "app", "The app ends its process with status " + std::to_string(status));
  std::exit(status);
}

void AppExit::setHook(std::function<void(int)> h) { hook() = std::move(h); }

}  // namespace platform
