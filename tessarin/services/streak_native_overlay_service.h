#pragma once
// StreakNativeOverlayService: asks the native host for its own foreground streak celebration
// (channel "com.zandrel.streakNativeOverlay", method "showStreakCelebration"). The overlay, its
// look and its haptics are the host's; the app only learns whether it was presented.
//
// show() answers true only for {"shown": true}; every failure is logged under
// "🎉 [STREAK_NATIVE_OVERLAY]" and answers false, never throws. The host is given 3 s: a host
// that never answers would otherwise hold back the post-streak surfaces (badge unlock,
// feedback prompt) for good, after the day was already recorded as celebrated. Past the bound
// show() answers false ("... unavailable: timeout"); a later answer, even a "shown", is only
// logged ("... answered after timeout").
//
// An immutable value; kShared is the one the tracker uses. Loop-bound.

#include <cstdint>

#include "core/duration.h"
#include "runtime/future.h"

namespace tessarin {

class StreakNativeOverlayService {
 public:
  static constexpr const char* kChannel = "com.zandrel.streakNativeOverlay";
  static constexpr const char* kMethod = "showStreakCelebration";
  static constexpr const char* kCategory = "🎉 [STREAK_NATIVE_OVERLAY]";
  static constexpr int64_t kDurationMilliseconds = 2150;
  static constexpr core::Duration kAnswerBound = core::Duration::seconds(3);
  // How long the tracker waits after a presented overlay before its post-streak surfaces.
  static constexpr core::Duration kPostSurfacesDelay = core::Duration::milliseconds(3000);

  static const StreakNativeOverlayService kShared;

  // {"durationMilliseconds": 2150, "streakCount", "previousStreakCount", "hapticsEnabled"}.
  runtime::Future<bool> show(bool hapticsEnabled, int64_t previousStreakCount, int64_t streakCount) const;
};

}  // namespace tessarin
