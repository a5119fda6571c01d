#pragma once
// The app core started as the system starts it in the background (a background task, a
// silent push, the host's wake): the preference store of the data directory, the official-times
// store, the settings record and the prayer-time manager with the widget export's hooks, and the
// app-blocking links (connectAppBlocking). Unlike the host's `today`, changes are kept: this is
// the app running, with nothing on screen.

#include <memory>

#include "runtime/future.h"

namespace tessarin {

class PrayerTimeManager;
class StoreOwner;

class BackgroundAppCore {
 public:
  // Fails when the data directory's preference store cannot be opened.
  static runtime::Future<std::shared_ptr<BackgroundAppCore>> start();
  ~BackgroundAppCore();

  // None when no place is stored yet.
  PrayerTimeManager* prayerTimeManager() const { return manager_.get(); }
  // Waits for the preference writes, then disposes the managers.
  runtime::Future<void> shutDown();

 private:
  BackgroundAppCore() = default;
  std::shared_ptr<StoreOwner> owner_;
  std::unique_ptr<PrayerTimeManager> manager_;
};

}  // namespace tessarin
