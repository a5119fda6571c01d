/*
 * Keeps one process-wide warmer behind a mutex and passes each warm-up request to it on the
 * caller's thread.
 */
#include "ui/painting/warm_up.h"

#include <mutex>

namespace ui {

namespace {

std::mutex warmerMutex;
std::function<void(const FrameWarmUp&)>& warmerSlot() {
  static std::function<void(const FrameWarmUp&)> warmer;
  return warmer;
}

}  // namespace

void warmUpFrame(const FrameWarmUp& warmUp) {
  std::function<void(const FrameWarmUp&)> warmer;
  {
    std::lock_guard<std::mutex> lock(warmerMutex);
    // Copied under the lock but called outside it, so a warmer may itself call setFrameWarmer
    // without deadlock.
    warmer = warmerSlot();
  }
  if (warmer) warmer(warmUp);
}

void setFrameWarmer(std::function<void(const FrameWarmUp&)> warmer) {
  std::lock_guard<std::mutex> lock(warmerMutex);
  warmerSlot() = std::move(warmer);
}

}  // namespace ui
