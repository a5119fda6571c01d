#pragma once
// The tracker's channel to the native side, "com.zandrel/prayer_status": "sendUpdateToWatch"
// {"key", "value"} after each status change the tracker makes (not waited for), and the
// tracker's handler of "prayerStatusChanged" {"key", "value"}, a status changed outside the
// app (on the watch). The handler checks what it is sent before anything is written: a map
// with a text "key" that reads, once normalised, as a habit key of a real day and one of the
// five prayers, and an integer "value" from 0 to 3; anything else is answered with the error
// "invalid_arguments" and writes nothing.

#include <cstdint>
#include <functional>
#include <string>

#include "core/json_fwd.h"
#include "runtime/future.h"

namespace tessarin {

class PrayerStatusChannel {
 public:
  static constexpr const char* kChannel = "com.zandrel/prayer_status";

  // What the tracker does with a checked status change, in this order.
  struct Steps {
    // The tracker manager's write of the habit key (its failure fails the call).
    std::function<runtime::Future<void>(std::string habitKey, int64_t value)> updateTracker;
    // The app-blocking sync of the change.
    std::function<runtime::Future<void>(std::string habitKey, int64_t value)> syncOrvessa;
    // Whether the tracker is still shown; the last two steps need it.
    std::function<bool()> shown;
    // The prayer-time manager's write of the key as received.
    std::function<runtime::Future<bool>(std::string key, int64_t value)> updateFromKey;
    // The shown day's statuses read again (not waited for).
    std::function<void()> reload;
  };

  // Installs the handler (one per channel: it replaces any earlier one); remove() takes it away.
  static void install(Steps steps);
  static void remove();
  // The handler's answer to one call (null), or PlatformException("invalid_arguments").
  static runtime::Future<core::Json> handle(Steps steps, std::string method, core::Json arguments);

  // Tells the watch; the answer and any failure are dropped (logged).
  static void sendUpdateToWatch(std::string key, int64_t value);
};

}  // namespace tessarin
