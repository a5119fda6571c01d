#pragma once
// HapticExperimentManager: the tracker's haptic tuning and its player. One process-wide,
// change-notifying object shared by the tracker's slots, the tutorial's practice slots, the
// celebration, the badge screens, the feedback prompt and the "Tracker Debug" sheet.
//
// The tuning: thirteen settings kept in the preference store (their keys below), loaded by
// initialize(), changed by the twelve setters (continuousPattern has none: only its stored key
// changes it), and the device's vibration capabilities, absent until queried. The player:
// the two prayer-hold pattern records, built ahead of time so that a hold starts vibrating at
// once, the shaped buzzes and the checkpoint taps (platform::Haptics plays them).
//
// Every trigger takes the user's vibrate setting as `enabled`, read by the caller at the
// moment of the call (the prayer-time manager's vibrateEnabled; the tuning sheet passes true),
// and plays only while the device reports a vibrator. Triggers complete when their sequence has
// ended; impacts are fire and forget, waits are loop timers, vibration requests are awaited. A
// cancel() stops the facility's vibration only: a sequence that is waiting goes on.
//
// Loop-bound (the main loop); no locks: a setter and a running initialize() interleave, the
// last assignment wins.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json_fwd.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"

namespace tessarin {

// The buzz of the two progress modes with a buzz (each 800 ms).
enum class ContinuousPattern { acceleratingCrescendoSharp05, smoothCrescendo16Sharp05, verySmooth32LowStartSharp05 };
// The impact of each progress checkpoint tap.
enum class CheckpointIntensity { medium, heavy };
// 100, 150, 200, 250 ms between checkpoint taps.
enum class CheckpointTapDelay { quick, medium, slow, verySlow };
// 36 pulses of 11 ms on and off, or 57 of 7 ms.
enum class PrayerHoldPattern { pulse11ms, pulse7ms };
// 0.5, 0.75, 1.0.
enum class HapticSharpness { soft, medium, sharp };
enum class ProgressHapticMode {
  buzzWithCheckpointsAtEnd, buzzWithDistributedCheckpoints, distributedCheckpointsOnly, checkpointsAtEndOnly
};
// Five heavy taps the tap delay apart, or two 200 ms apart.
enum class DayCompletionCheckpointStyle { fiveTapsDistributed, twoQuickTaps };
// 300, 400, 600, 800, 1000 ms.
enum class PrayerHoldDuration { fast, normal, medium, slow, verySlow };
// 300, 400, 500, 600, 800 ms.
enum class CheckpointAnimationSpeed { veryFast, fast, normal, medium, slow };

// Each enumeration's name and its values' names in declaration order; a value is stored as its
// position (its index).
template <class E>
struct HapticEnum;

template <>
struct HapticEnum<ContinuousPattern> {
  static constexpr std::string_view name = "ContinuousPattern";
  static constexpr std::array<std::string_view, 3> values{"acceleratingCrescendoSharp05", "smoothCrescendo16Sharp05", "verySmooth32LowStartSharp05"};
};
template <>
struct HapticEnum<CheckpointIntensity> {
  static constexpr std::string_view name = "CheckpointIntensity";
  static constexpr std::array<std::string_view, 2> values{"medium", "heavy"};
};
template <>
struct HapticEnum<CheckpointTapDelay> {
  static constexpr std::string_view name = "CheckpointTapDelay";
  static constexpr std::array<std::string_view, 4> values{"quick", "medium", "slow", "verySlow"};
};
template <>
struct HapticEnum<PrayerHoldPattern> {
  static constexpr std::string_view name = "PrayerHoldPattern";
  static constexpr std::array<std::string_view, 2> values{"pulse11ms", "pulse7ms"};
};
template <>
struct HapticEnum<HapticSharpness> {
  static constexpr std::string_view name = "HapticSharpness";
  static constexpr std::array<std::string_view, 3> values{"soft", "medium", "sharp"};
};
template <>
struct HapticEnum<ProgressHapticMode> {
  static constexpr std::string_view name = "ProgressHapticMode";
  static constexpr std::array<std::string_view, 4> values{"buzzWithCheckpointsAtEnd", "buzzWithDistributedCheckpoints", "distributedCheckpointsOnly", "checkpointsAtEndOnly"};
};
template <>
struct HapticEnum<DayCompletionCheckpointStyle> {
  static constexpr std::string_view name = "DayCompletionCheckpointStyle";
  static constexpr std::array<std::string_view, 2> values{"fiveTapsDistributed", "twoQuickTaps"};
};
template <>
struct HapticEnum<PrayerHoldDuration> {
  static constexpr std::string_view name = "PrayerHoldDuration";
  static constexpr std::array<std::string_view, 5> values{"fast", "normal", "medium", "slow", "verySlow"};
};
template <>
struct HapticEnum<CheckpointAnimationSpeed> {
  static constexpr std::string_view name = "CheckpointAnimationSpeed";
  static constexpr std::array<std::string_view, 5> values{"veryFast", "fast", "normal", "medium", "slow"};
};

// The number of values of E.
template <class E>
constexpr int64_t valueCount() {
  return int64_t(HapticEnum<E>::values.size());
}
// "PrayerHoldPattern.pulse7ms".
template <class E>
std::string toString(E value) {
  return std::string(HapticEnum<E>::name) + "." + std::string(HapticEnum<E>::values[size_t(value)]);
}
// "pulse7ms".
template <class E>
std::string_view valueName(E value) {
  return HapticEnum<E>::values[size_t(value)];
}

int64_t tapDelayMs(CheckpointTapDelay delay);                     // 100, 150, 200, 250
double sharpnessOf(HapticSharpness sharpness);                     // 0.5, 0.75, 1.0
int64_t holdDurationMs(PrayerHoldDuration duration);               // 300 ... 1000
int64_t animationSpeedMs(CheckpointAnimationSpeed speed);          // 300 ... 800

// A vibration as the facility plays it: one plain vibration of `duration` ms when
// `useDuration`, else `pattern` (pause, vibration, pause, ... in ms, starting with a pause) at
// `intensities` (0-255, one per element) with `sharpness` (0-1). The manager never builds a
// plain one; a reader of stored or sent records may meet it.
struct VibrationPatternRecord {
  bool useDuration = false;
  int64_t duration = 0;
  std::vector<int64_t> pattern;
  std::vector<int> intensities;
  double sharpness = 0.5;

  // {"useDuration", "pattern", "intensities", "sharpness"}, and "duration" when useDuration.
  core::Json toJson() const;
  // Missing fields keep their defaults; throws core::FormatError for a field of another type.
  static VibrationPatternRecord fromJson(const core::Json& json);
  bool operator==(const VibrationPatternRecord&) const = default;
};
using VibrationPatternPtr = std::shared_ptr<const VibrationPatternRecord>;

// Plays a record through platform::Haptics; completes when the request is handed over.
runtime::Future<void> playVibrationRecord(const VibrationPatternRecord& record);

class HapticExperimentManager : public runtime::ChangeNotifier {
 public:
  static constexpr const char* kContinuousPatternKey = "haptic_continuous_pattern_index";
  static constexpr const char* kCheckpointIntensityKey = "haptic_checkpoint_intensity_index";
  static constexpr const char* kTapDelayKey = "haptic_tap_delay_index";
  static constexpr const char* kPrayerHoldPatternKey = "haptic_prayer_hold_pattern_index";
  static constexpr const char* kDoubleTapAtEndKey = "haptic_double_tap_at_end";
  static constexpr const char* kDelayProgressDialogKey = "haptic_delay_progress_dialog";
  static constexpr const char* kHapticSharpnessKey = "haptic_sharpness_index";
  static constexpr const char* kHapticIntensityKey = "haptic_intensity";
  static constexpr const char* kProgressModeKey = "haptic_progress_mode_index";
  static constexpr const char* kDayCompletionStyleKey = "haptic_day_completion_checkpoint_style_index";
  static constexpr const char* kHoldDurationKey = "tracker_debug_hold_duration_index";
  static constexpr const char* kCheckpointAnimationEnabledKey = "tracker_debug_checkpoint_animation_enabled";
  static constexpr const char* kCheckpointAnimationSpeedKey = "tracker_debug_checkpoint_animation_speed_index";
  static constexpr int64_t kMinIntensity = 140;
  static constexpr int64_t kMaxIntensity = 200;

  // The process's one instance (never freed).
  static HapticExperimentManager& instance();

  // Queries the capabilities one after the other, then loads the stored settings (an index in
  // range, an intensity within 140-200, nothing written back) and builds the pattern records.
  // Fails with core::StateError("SharedPrefs not initialized") after the queries when there is
  // no store: the capabilities stay as answered, settings and records as they were. May run
  // many times; each run loads again.
  runtime::Future<void> initialize();

  ContinuousPattern continuousPattern() const { return continuousPattern_; }
  CheckpointIntensity checkpointIntensity() const { return checkpointIntensity_; }
  CheckpointTapDelay tapDelay() const { return tapDelay_; }
  PrayerHoldPattern prayerHoldPattern() const { return prayerHoldPattern_; }
  bool doubleTapAtEnd() const { return doubleTapAtEnd_; }
  bool delayProgressDialog() const { return delayProgressDialog_; }
  HapticSharpness hapticSharpness() const { return hapticSharpness_; }
  int64_t hapticIntensity() const { return hapticIntensity_; }
  ProgressHapticMode progressHapticMode() const { return progressHapticMode_; }
  DayCompletionCheckpointStyle dayCompletionCheckpointStyle() const { return dayCompletionCheckpointStyle_; }
  PrayerHoldDuration prayerHoldDuration() const { return prayerHoldDuration_; }
  bool checkpointAnimationEnabled() const { return checkpointAnimationEnabled_; }
  CheckpointAnimationSpeed checkpointAnimationSpeed() const { return checkpointAnimationSpeed_; }
  // Absent until initialize() has had the answer.
  std::optional<bool> hasVibrator() const { return hasVibrator_; }
  std::optional<bool> hasAmplitudeControl() const { return hasAmplitudeControl_; }
  std::optional<bool> hasCustomVibrationsSupport() const { return hasCustomVibrationsSupport_; }

  int64_t currentPrayerHoldDurationMs() const { return holdDurationMs(prayerHoldDuration_); }
  int64_t currentCheckpointAnimationSpeedMs() const { return animationSpeedMs(checkpointAnimationSpeed_); }
  // "hasVibrator", "hasAmplitudeControl", "hasCustomVibrationsSupport" in that order; a
  // capability not yet queried reads false.
  std::vector<std::pair<std::string, bool>> getCapabilities() const;

  // Each assigns the field, writes its key and waits for the write, rebuilds the pattern
  // records (sharpness, intensity and hold pattern only), then notifies. Without a store they
  // fail with "SharedPrefs not initialized" after the assignment: nothing stored or notified.
  runtime::Future<void> setCheckpointIntensity(CheckpointIntensity value);
  runtime::Future<void> setTapDelay(CheckpointTapDelay value);
  runtime::Future<void> setPrayerHoldPattern(PrayerHoldPattern value);
  runtime::Future<void> setDoubleTapAtEnd(bool value);
  runtime::Future<void> setDelayProgressDialog(bool value);
  runtime::Future<void> setHapticSharpness(HapticSharpness value);
  // An intensity outside 140-200 is refused with an error line; nothing changes.
  runtime::Future<void> setHapticIntensity(int64_t value);
  runtime::Future<void> setProgressHapticMode(ProgressHapticMode value);
  runtime::Future<void> setDayCompletionCheckpointStyle(DayCompletionCheckpointStyle value);
  runtime::Future<void> setPrayerHoldDuration(PrayerHoldDuration value);
  runtime::Future<void> setCheckpointAnimationEnabled(bool value);
  runtime::Future<void> setCheckpointAnimationSpeed(CheckpointAnimationSpeed value);

  // The pre-built record of `pattern` (pulse7ms for pulse7ms, pulse11ms otherwise): the same
  // object on every call until a rebuild. A missing record is built on the spot (an error line).
  // Its debug line is built only while the logger's debug level is on.
  VibrationPatternPtr getPrayerHoldPatternData(PrayerHoldPattern pattern);

  // The checkpoint of the progress mode after a hold marked a prayer; `count` is the day's
  // completed prayers. Failures are logged ("Haptic feedback error: …").
  runtime::Future<void> triggerProgressHaptic(int64_t count, bool enabled);
  // The 1,184 ms buzz (1,200 ms plain without amplitude control), then from 1,350 ms the taps
  // of dayCompletionCheckpointStyle.
  runtime::Future<void> triggerDayCompletionHaptic(bool enabled);
  // The 1,000 ms current-day crescendo.
  runtime::Future<void> triggerCurrentDayProgressHaptic(bool enabled);
  // One heavy impact.
  runtime::Future<void> triggerStreakCompletionHaptic(bool enabled);
  // Two heavy impacts 150 ms apart.
  runtime::Future<void> triggerCheckpointTapsOnly(bool enabled);
  // Three checkpoint taps while the device has a vibrator; failures reach the caller.
  runtime::Future<void> triggerCheckpointOnly();
  // Stops the vibration the facility is playing.
  runtime::Future<void> cancel();

  // Defaults, no capabilities, no records (tests, between cases; listeners are the test's).
  static void resetForTesting();

 protected:
  std::string debugName() const override { return "HapticExperimentManager"; }

 private:
  HapticExperimentManager() = default;
  void resetState();
  void loadSettings();
  void rebuildPatternCache();
  template <class E>
  runtime::Future<void> storeIndex(E& field, E value, const char* key, bool rebuild);
  runtime::Future<void> storeBool(bool& field, bool value, const char* key);

  runtime::Future<void> checkpointVibration(int64_t count);
  runtime::Future<void> distributedCheckpointVibration(int64_t count);
  runtime::Future<void> checkpointsAtEndOnly(int64_t count);
  runtime::Future<void> continuousBuzz();
  runtime::Future<void> dayCompletionBuzz();
  runtime::Future<void> dayCompletionTaps(int count, int64_t spacingMs);
  bool playable(bool enabled) const { return enabled && hasVibrator_ == true; }

  ContinuousPattern continuousPattern_ = ContinuousPattern::acceleratingCrescendoSharp05;
  CheckpointIntensity checkpointIntensity_ = CheckpointIntensity::heavy;
  CheckpointTapDelay tapDelay_ = CheckpointTapDelay::slow;
  PrayerHoldPattern prayerHoldPattern_ = PrayerHoldPattern::pulse11ms;
  bool doubleTapAtEnd_ = false;
  bool delayProgressDialog_ = true;
  HapticSharpness hapticSharpness_ = HapticSharpness::medium;
  int64_t hapticIntensity_ = 170;
  ProgressHapticMode progressHapticMode_ = ProgressHapticMode::checkpointsAtEndOnly;
  DayCompletionCheckpointStyle dayCompletionCheckpointStyle_ = DayCompletionCheckpointStyle::twoQuickTaps;
  PrayerHoldDuration prayerHoldDuration_ = PrayerHoldDuration::slow;
  bool checkpointAnimationEnabled_ = false;
  CheckpointAnimationSpeed checkpointAnimationSpeed_ = CheckpointAnimationSpeed::medium;
  std::optional<bool> hasVibrator_;
  std::optional<bool> hasAmplitudeControl_;
  std::optional<bool> hasCustomVibrationsSupport_;
  VibrationPatternPtr pulse11msPatternCache_;
  VibrationPatternPtr pulse7msPatternCache_;
};

}  // namespace tessarin
