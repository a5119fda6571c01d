#pragma once
// One Screen Time extension callback's hold on the app group: the Screen Time lock from its
// start to its end, one handle on the suite (read once, refreshed only when another process
// replaced the file), and the suite's changes held and written together, in one
// read-modify-write, before the lock is let go. An extension process runs one callback and
// would otherwise rewrite the suite for every key and log line it touches.

#include <memory>

#include "platform/screen_time.h"
#include "platform/user_defaults.h"

namespace orvessa {

class OrvessaCallbackScope {
 public:
  OrvessaCallbackScope();
  OrvessaCallbackScope(const OrvessaCallbackScope&) = delete;
  OrvessaCallbackScope& operator=(const OrvessaCallbackScope&) = delete;

  // Null when the suite cannot be opened.
  const std::shared_ptr<platform::UserDefaults>& suite() const { return suite_; }
  // Writes the held changes now (a step that must be on disk before the next); false (logged)
  // when the write failed and the held changes were dropped.
  bool commit() { return batch_.commit(); }

 private:
  platform::ScreenTimeLock lock_;
  std::shared_ptr<platform::UserDefaults> suite_;
  platform::UserDefaults::Batch batch_;
};

}  // namespace orvessa
