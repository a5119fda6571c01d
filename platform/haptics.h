#pragma once
// Haptic feedback and vibration. There is no motor here: the default records every request
// (with the loop's time) so that the host can show it and tests can read it. The kinds are
// the phone's: impacts and the selection click (the system's haptics, fire and forget), and
// the vibration facility: a plain vibration of a length, a pattern of alternating wait and
// vibrate segments with per-segment amplitude and one sharpness, and a cancel.
//
// The facility's requests are awaitable, as the phone's plug-in calls are: each completes when
// it has been handed over (here at once, the recorder being the motor), not when the vibration
// ends. Its capability answers come from capabilities(), which the host or a test sets.
// Loop-bound.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "core/json_fwd.h"
#include "runtime/future.h"

namespace platform {

enum class HapticKind { lightImpact, mediumImpact, heavyImpact, selectionClick, vibrate, pattern, cancel };

std::string_view toString(HapticKind kind);  // "lightImpact", ..., "cancel"

struct HapticEvent {
  explicit HapticEvent(HapticKind k = HapticKind::lightImpact) : kind(k) {}

  HapticKind kind;
  int64_t atMicros = 0;    // the loop's wall clock when it was asked for
  int64_t durationMs = 0;  // vibrate
  // pattern: wait, vibrate, wait, vibrate, ... in milliseconds, and one intensity (0-255)
  // per segment; sharpness 0-1.
  std::vector<int64_t> patternMs;
  std::vector<int> intensities;
  double sharpness = 0;

  // The time the event keeps the motor busy: the vibration's length, the pattern's sum.
  int64_t lengthMs() const;
  // {"at": "<UTC ISO-8601 with microseconds>", "kind", and "durationMs" / "pattern",
  // "intensities", "sharpness" for the vibrations}.
  core::Json toJson() const;

  bool operator==(const HapticEvent&) const = default;
};

struct VibrationCapabilities {
  bool hasVibrator = true;
  bool hasAmplitudeControl = true;
  bool hasCustomVibrationsSupport = true;
};

class Haptics {
 public:
  static Haptics& instance();

  // The system's impacts: fire and forget.
  void lightImpact() { impact(HapticKind::lightImpact); }
  void mediumImpact() { impact(HapticKind::mediumImpact); }
  void heavyImpact() { impact(HapticKind::heavyImpact); }
  void selectionClick() { impact(HapticKind::selectionClick); }

  // The vibration facility. A device without a vibrator ignores the play requests (nothing
  // recorded); they still complete. Durations below 0 count as 0, intensities are clamped to
  // 0-255 (a missing one counts as 255) and sharpness to 0-1.
  runtime::Future<void> vibrate(int64_t durationMs);
  runtime::Future<void> vibratePattern(std::vector<int64_t> patternMs, std::vector<int> intensities = {},
                                       double sharpness = 0.5);
  // Stops the running vibration (recorded, so that tests and the host see it was asked for).
  runtime::Future<void> cancel();

  // The device's answers, as the facility reports them.
  runtime::Future<bool> hasVibrator();
  runtime::Future<bool> hasAmplitudeControl();
  runtime::Future<bool> hasCustomVibrationsSupport();

  const VibrationCapabilities& capabilities() const { return capabilities_; }
  void setCapabilities(VibrationCapabilities c) { capabilities_ = c; }

  // Tests: called with every request before it is recorded; when it throws, the request fails
  // with that error (an impact throws at its caller, a facility request fails its future) and
  // nothing is recorded. nullptr removes it.
  using Fault = std::function<void(const HapticEvent& request)>;
  void setFault(Fault fault) { fault_ = std::move(fault); }

  const std::vector<HapticEvent>& events() const { return events_; }
  std::vector<HapticKind> kinds() const;
  void clear() { events_.clear(); }
  // Called with each recorded event (the host prints them). nullptr removes it.
  void setObserver(std::function<void(const HapticEvent&)> observer) { observer_ = std::move(observer); }

  // Recorder emptied, capabilities back to a full vibrator, fault and observer removed.
  void reset();

 private:
  void impact(HapticKind kind);
  runtime::Future<void> request(HapticEvent e);
  void record(HapticEvent e);

  std::vector<HapticEvent> events_;
  VibrationCapabilities capabilities_;
  Fault fault_;
  std::function<void(const HapticEvent&)> observer_;
};

// The host's record of what the motor was asked to play: each event as one JSON line
// (HapticEvent::toJson) in <data>/haptics/timeline.jsonl (json_lines_log.h).
class HapticsJournal {
 public:
  static void append(const HapticEvent& event);
  static std::filesystem::path path();  // throws as Paths::dataDirectory() does
};

}  // namespace platform
