#pragma once
// Haptic feedback and vibration. There is no motor here: the default records every request
// (with the loop's time) so that the host can show it and tests can read it. The kinds are
// the phone's: impacts, the selection click, a plain vibration of a length, and a pattern of
// alternating wait and vibrate segments with per-segment intensity and one sharpness.
// Loop-bound.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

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

  void lightImpact() { record(HapticEvent(HapticKind::lightImpact)); }
  void mediumImpact() { record(HapticEvent(HapticKind::mediumImpact)); }
  void heavyImpact() { record(HapticEvent(HapticKind::heavyImpact)); }
  void selectionClick() { record(HapticEvent(HapticKind::selectionClick)); }
  // Ignored (not recorded) without a vibrator, as the phone ignores it.
  void vibrate(int64_t durationMs);
  // Intensities are clamped to 0-255 and sharpness to 0-1; a missing intensity counts as 255.
  void vibratePattern(std::vector<int64_t> patternMs, std::vector<int> intensities = {}, double sharpness = 0.5);
  // Stops a running vibration (recorded, so tests see that it was asked for).
  void cancel() { record(HapticEvent(HapticKind::cancel)); }

  const VibrationCapabilities& capabilities() const { return capabilities_; }
  void setCapabilities(VibrationCapabilities c) { capabilities_ = c; }

  const std::vector<HapticEvent>& events() const { return events_; }
  std::vector<HapticKind> kinds() const;
  void clear() { events_.clear(); }
  // Called with each recorded event (the host prints them). nullptr removes it.
  void setObserver(std::function<void(const HapticEvent&)> observer) { observer_ = std::move(observer); }

  // Recorder emptied, capabilities back to a full vibrator, observer removed.
  void reset();

 private:
  void record(HapticEvent e);

  std::vector<HapticEvent> events_;
  VibrationCapabilities capabilities_;
  std::function<void(const HapticEvent&)> observer_;
};

}  // namespace platform
