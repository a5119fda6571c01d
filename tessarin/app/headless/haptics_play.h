#pragma once
// The tracker's haptics played headless for the host (`zandrel haptics play`): the tuning as the
// data directory's preferences hold it (a copy: nothing is stored), the device's capabilities
// as given, one trigger of HapticExperimentManager played on a virtual clock, and what the
// haptics facility was asked to play, with its times.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/haptics.h"
#include "platform/shared_preferences.h"
#include "runtime/future.h"
#include "tessarin/backend/managers/haptic_experiment_manager.h"

namespace tessarin {

struct HapticsPlayRequest {
  std::string pattern{};  // one of hapticsPlayPatterns()
  int64_t count = 3;    // the day's completed prayers, for "progress"
  std::optional<ProgressHapticMode> mode{};           // none: the stored one
  std::optional<DayCompletionCheckpointStyle> style{};// none: the stored one
  std::optional<PrayerHoldPattern> holdPattern{};     // none: the stored one, for "hold"
  bool enabled = true;  // the vibrate setting the caller passes
  platform::VibrationCapabilities capabilities{};
};

struct HapticsPlayOutcome {
  struct Entry {
    int64_t atMs;  // after the trigger was called
    platform::HapticEvent event;
  };
  std::vector<Entry> entries;
  int64_t completedAtMs = 0;  // when the trigger's sequence ended
  std::string tuning;         // the settings that shaped it, one line
};

// "progress", "day-completion", "current-day-progress", "streak-completion",
// "checkpoint-taps-only", "checkpoint-only", "hold".
const std::vector<std::string_view>& hapticsPlayPatterns();

// The data directory's preferences, copied (runs on the calling thread's loop).
runtime::Future<std::map<std::string, platform::PrefValue>> readStoredPreferences();

// Plays on a virtual clock of its own starting now: call it with no loop running on the
// thread. Throws core::ArgumentError for an unknown pattern.
HapticsPlayOutcome playHaptics(const HapticsPlayRequest& request, std::map<std::string, platform::PrefValue> stored);

// One line of the timeline: "   560 ms  heavy impact", "     0 ms  pattern 800 ms, 16 elements,
// amplitudes 60-170, sharpness 0.5".
std::string describeHapticEntry(const HapticsPlayOutcome::Entry& entry);

}  // namespace tessarin
