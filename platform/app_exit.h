#pragma once
// Ending the app's process, as the developer tools' "Restart Now" does: the host ends its own
// process with the status (the played phone has no other way to kill the app); tests put a
// recorder in its place, so nothing ends.

#include <functional>

namespace platform {

class AppExit {
 public:
  // Ends the process with `status` (std::exit unless a hook is set).
  static void exit(int status);
  // Tests: the hook called in place of the exit; nullptr restores it.
  static void setHook(std::function<void(int status)> hook);
};

}  // namespace platform
