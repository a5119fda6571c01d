/*
 * Maps each lifecycle state to at most one callback, skipping unset ones. Inactive followed by
 * paused suspends twice, so the suspend callback must bear repeats.
 */
#include "tessarin/widgets/lifecycle_event_handler.h"

namespace tessarin {

void LifecycleEventHandler::didChangeAppLifecycleState(ui::AppLifecycleState state) {
  switch (state) {
    case ui::AppLifecycleState::resumed:
      if (onResume_) onResume_();
      break;
    case ui::AppLifecycleState::inactive:
    case ui::AppLifecycleState::paused:
    case ui::AppLifecycleState::detached:
      if (onSuspend_) onSuspend_();
      break;
    case ui::AppLifecycleState::hidden:
      break;
  }
}

}  // namespace tessarin
