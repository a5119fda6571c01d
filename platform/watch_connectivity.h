#pragma once
// The watch-connectivity client: whether the phone supports a watch, whether one is paired,
// whether its app is reachable now and whether the watch app is installed on it. The host plays the watch: its state lives in the main app
// group's container (Library/Watch/state.json), unknown until the host sets it.

#include <memory>
#include <optional>

#include "runtime/future.h"

namespace platform {

class WatchConnectivity {
 public:
  virtual ~WatchConnectivity() = default;
  static WatchConnectivity& instance();
  static void setInstance(std::shared_ptr<WatchConnectivity> client);  // null: the default

  // Null when the system gives no answer.
  virtual runtime::Future<std::optional<bool>> isPaired() = 0;
  // The watch app is running and can take messages now (default: no answer).
  virtual runtime::Future<std::optional<bool>> isReachable();
  // The phone can pair a watch at all (default: no answer).
  virtual runtime::Future<std::optional<bool>> isSupported();
};

// The watch as the host plays it (the default client reads it).
class WatchState {
 public:
  static std::optional<bool> paired();
  static std::optional<bool> appInstalled();
  static std::optional<bool> reachable();
  static std::optional<bool> supported();
  static bool setPaired(std::optional<bool> paired);
  static bool setAppInstalled(std::optional<bool> installed);
  static bool setReachable(std::optional<bool> reachable);
  static bool setSupported(std::optional<bool> supported);
  // The times the host passed the shared data on to the watch.
  static int64_t updatesSent();
  static bool recordUpdateSent();
};

}  // namespace platform
