#pragma once
// ForegroundGate says whether the app is in the foreground and gives a future of its next return
// there: one shared wait (one lifecycle observer) for every caller of a background period.
//
// Static members only; loop-bound.

#include "runtime/future.h"

namespace tessarin {

class ForegroundGate {
 public:
  // The host reports the app resumed.
  static bool isForegroundNow();
  // Done at once in the foreground; else at the next resume. Every caller in one background
  // period gets the same future. Never fails.
  static runtime::Future<void> whenForeground();
  static void resetForTesting();
};

}  // namespace tessarin
