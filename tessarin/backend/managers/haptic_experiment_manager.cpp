/*
 * Turns the haptic settings into vibration requests and timed impacts, and keeps those settings in
 * step with the preference store. initialize() fills the shared fields in a fixed order:
 * capabilities, then settings, then the two hold records, which have the sharpness and intensity
 * baked in and so must come last. Setters assign the field first, then write it, rebuild the
 * records where asked, and notify. Triggers return at once until a vibrator has been reported,
 * then choose a sequence from the current fields. The sequences are coroutines that suspend
 * between taps, so a field can change while one runs; whether that matters depends on whether the
 * value was copied before the wait.
 */
#include "tessarin/backend/managers/haptic_experiment_manager.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>

#include "core/errors.h"
#include "core/json.h"
#include "platform/haptics.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock never steps back, so a change of the wall clock cannot distort a measured time.
int64_t elapsedMicros(Clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - since).count();
}
// Whole milliseconds of an elapsed time, truncated.
std::string elapsedMs(Clock::time_point since) { return std::to_string(elapsedMicros(since) / 1000); }

// A real number as the log lines write it: 0.5, 0.75, 1.0.
std::string realText(double v) {
  char buf[32];
  // Fifteen significant digits hide binary rounding noise but print 1.0 as "1"; the next step
  // restores the ".0". Text with an exponent already reads as a real number and is left alone.
  std::snprintf(buf, sizeof buf, "%.15g", v);
  std::string s = buf;
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

// The shaped buzzes: pairs of a 0 ms pause and a vibration of `pulseMs` at the ramp's next
// amplitude, all at sharpness 0.5; a device without amplitude control plays `plainMs` instead.
struct Buzz {
  // The shaped length is pulseMs times the ramp's size, since the pauses last 0 ms: 37 ms over 32
  // steps gives 1184 ms, against a plainMs of 1200. Change a ramp's size and its pulse length
  // together, because the sequences below wait for fixed times.
  int64_t pulseMs;
  std::vector<int> ramp;
  int64_t plainMs;
};

// 32 steps from 30 to 170, built on first use and shared by the verySmooth32 pattern and the
// day-completion buzz, which differ only in pulse length. An edit here changes both.
const std::vector<int>& rampR32() {
  static const std::vector<int> r{30,  35,  39,  44,  48,  53,  57,  62,  66,  71,  75,  80,  85,  89,  94,  98,
                                  103, 107, 112, 116, 121, 125, 130, 134, 139, 143, 148, 152, 157, 161, 166, 170};
  return r;
}

// Each pattern lasts 800 ms, whatever its smoothness: 8 x 100, 16 x 50 or 32 x 25. The 800 ms
// waits in the progress sequences count on that.
Buzz continuousBuzzOf(ContinuousPattern p) {
  switch (p) {
    case ContinuousPattern::acceleratingCrescendoSharp05: return {100, {60, 68, 78, 92, 110, 132, 152, 170}, 800};
    case ContinuousPattern::smoothCrescendo16Sharp05:
      return {50, {50, 58, 66, 74, 82, 93, 106, 118, 130, 140, 148, 155, 160, 165, 168, 170}, 800};
    case ContinuousPattern::verySmooth32LowStartSharp05: return {25, rampR32(), 800};
  }
  // Reached only for a value outside the enumeration; the switch has no default, so a compiler can
  // still warn about an enumerator without a case.
  return {100, {}, 800};
}

Buzz dayCompletionBuzzOf() { return {37, rampR32(), 1200}; }

// 25 steps of 40 ms make 1000 ms, the same as the plain form.
Buzz currentDayCrescendo() {
  return {40,
          {30, 34, 38, 41, 45, 49, 53, 56, 60, 64, 68, 71, 75, 79, 83, 86, 90, 94, 98, 101, 105, 109, 113, 116, 120},
          1000};
}

// The shaped form with amplitude control (read now), else the plain vibration.
runtime::Future<void> playBuzz(const Buzz& buzz, std::optional<bool> amplitudeControl) {
  // Not a coroutine on purpose of lifetime: the buzz is read in full before the return, so callers
  // can pass a temporary. With a suspension in here, the reference could outlive that temporary.
  auto& haptics = platform::Haptics::instance();
  // An empty optional also compares unequal to true, so a device whose amplitude control has not
  // been queried yet gets the plain vibration.
  if (amplitudeControl != true) return haptics.vibrate(buzz.plainMs);
  std::vector<int64_t> pattern;
  std::vector<int> intensities;
  pattern.reserve(buzz.ramp.size() * 2);
  intensities.reserve(buzz.ramp.size() * 2);
  // Each step adds two elements to both lists, which keeps them the same length and the
  // pause-first alternation intact. A ramp of 60, 68 at 100 ms becomes pattern 0, 100, 0, 100 with
  // intensities 0, 60, 0, 68.
  for (int amplitude : buzz.ramp) {
    pattern.insert(pattern.end(), {0, buzz.pulseMs});
    intensities.insert(intensities.end(), {0, amplitude});
  }
  return haptics.vibratePattern(std::move(pattern), std::move(intensities), 0.5);
}

// Nothing is returned to wait on, so tap spacing comes from the callers' delays alone.
void impact(CheckpointIntensity intensity) {
  auto& haptics = platform::Haptics::instance();
  if (intensity == CheckpointIntensity::medium) {
    haptics.mediumImpact();
  } else {
    haptics.heavyImpact();
  }
}

// Both parameters are taken by value, so they live in the coroutine's frame across the delay and a
// later settings change does not alter a tap already scheduled.
runtime::Future<void> impactAfter(int64_t ms, CheckpointIntensity intensity) {
  co_await runtime::delay(core::Duration::milliseconds(ms));
  impact(intensity);
}

// One leading zero pause, then an on and an off phase of equal length per pulse, giving 2 x pulses
// + 1 elements: 36 pulses make 73. The off phase has intensity 0, and the record ends on one. The
// result is handed out as a pointer to const, so holders share it without being able to change it.
VibrationPatternPtr holdPattern(int pulses, int64_t pulseMs, int64_t intensity, double sharpness) {
  auto r = std::make_shared<VibrationPatternRecord>();
  r->pattern.reserve(size_t(pulses) * 2 + 1);
  r->intensities.reserve(size_t(pulses) * 2 + 1);
  r->pattern.push_back(0);
  r->intensities.push_back(0);
  for (int i = 0; i < pulses; ++i) {
    r->pattern.insert(r->pattern.end(), {pulseMs, pulseMs});
    r->intensities.insert(r->intensities.end(), {int(intensity), 0});
  }
  r->sharpness = sharpness;
  return r;
}

// A stored value of another type is ignored like one out of range.
template <class T, class Read>
std::optional<T> readKey(Read read) {
  // Only the type mismatch is absorbed; any other exception from the store goes on to the caller
  // of initialize().
  try {
    return read();
  } catch (const platform::PreferenceTypeError&) {
    return std::nullopt;
  }
}

// The bound comes from the HapticEnum list, so the cast yields a declared value and the lookup
// tables below can index with it unchecked. For the tap delay, 0 to 3 are accepted and a stored 4
// is ignored. A rejected or absent value leaves the field as it is, which on a second load is the
// current setting and not the default.
template <class E>
void loadIndex(const platform::SharedPreferences& prefs, const char* key, E& field) {
  auto index = readKey<int64_t>([&] { return prefs.getInt(key); });
  if (index && *index >= 0 && *index < valueCount<E>()) field = E(*index);
}

void loadBool(const platform::SharedPreferences& prefs, const char* key, bool& field) {
  auto value = readKey<bool>([&] { return prefs.getBool(key); });
  if (value) field = *value;
}

std::string errorText(const std::exception_ptr& e) { return describeError(e); }

}  // namespace

// This table and the three below are indexed by the enumerator's position, with no range check.
// Adding or reordering enumerators means changing the table and the HapticEnum list in the same
// step; reordering also changes the meaning of indices already stored.
int64_t tapDelayMs(CheckpointTapDelay delay) {
  static constexpr int64_t ms[] = {100, 150, 200, 250};
  return ms[size_t(delay)];
}
double sharpnessOf(HapticSharpness sharpness) {
  static constexpr double s[] = {0.5, 0.75, 1.0};
  return s[size_t(sharpness)];
}
int64_t holdDurationMs(PrayerHoldDuration duration) {
  static constexpr int64_t ms[] = {300, 400, 600, 800, 1000};
  return ms[size_t(duration)];
}
int64_t animationSpeedMs(CheckpointAnimationSpeed speed) {
  static constexpr int64_t ms[] = {300, 400, 500, 600, 800};
  return ms[size_t(speed)];
}

// The duration is left out when it is not in use, so reading such a record back gives the default
// 0. The pattern fields are written in both forms.
core::Json VibrationPatternRecord::toJson() const {
  core::Json j = {{"useDuration", useDuration}};
  if (useDuration) j["duration"] = duration;
  j["pattern"] = pattern;
  j["intensities"] = intensities;
  j["sharpness"] = sharpness;
  return j;
}

// Library exceptions are rethrown as core::FormatError, so a caller has one error type to handle
// for malformed input. An empty object is accepted and gives the default record, and unknown keys
// are ignored.
VibrationPatternRecord VibrationPatternRecord::fromJson(const core::Json& json) {
  VibrationPatternRecord r;
  try {
    if (!json.is_object()) throw core::FormatError("a vibration pattern record is an object");
    if (auto it = json.find("useDuration"); it != json.end()) r.useDuration = it->get<bool>();
    if (auto it = json.find("duration"); it != json.end()) r.duration = it->get<int64_t>();
    if (auto it = json.find("pattern"); it != json.end()) r.pattern = it->get<std::vector<int64_t>>();
    if (auto it = json.find("intensities"); it != json.end()) r.intensities = it->get<std::vector<int>>();
    if (auto it = json.find("sharpness"); it != json.end()) r.sharpness = it->get<double>();
  } catch (const core::Json::exception& e) {
    throw core::FormatError(std::string("vibration pattern record: ") + e.what());
  }
  return r;
}

// Only the fields of the chosen form are used: with useDuration set, the pattern, intensities and
// sharpness play no part.
runtime::Future<void> playVibrationRecord(const VibrationPatternRecord& record) {
  auto& haptics = platform::Haptics::instance();
  if (record.useDuration) return haptics.vibrate(record.duration);
  return haptics.vibratePattern(record.pattern, record.intensities, record.sharpness);
}

// Built on the first call. The static is a raw pointer, so no destructor runs at exit and code
// running late in shutdown can still reach the object.
HapticExperimentManager& HapticExperimentManager::instance() {
  static HapticExperimentManager* manager = new HapticExperimentManager();  // lives for the process
  return *manager;
}

void HapticExperimentManager::resetForTesting() { instance().resetState(); }

// Repeats the member initialisers in the header, so a new setting or a changed default belongs in
// both places. Listeners are not notified.
void HapticExperimentManager::resetState() {
  continuousPattern_ = ContinuousPattern::acceleratingCrescendoSharp05;
  checkpointIntensity_ = CheckpointIntensity::heavy;
  tapDelay_ = CheckpointTapDelay::slow;
  prayerHoldPattern_ = PrayerHoldPattern::pulse11ms;
  doubleTapAtEnd_ = false;
  delayProgressDialog_ = true;
  hapticSharpness_ = HapticSharpness::medium;
  hapticIntensity_ = 170;
  progressHapticMode_ = ProgressHapticMode::checkpointsAtEndOnly;
  dayCompletionCheckpointStyle_ = DayCompletionCheckpointStyle::twoQuickTaps;
  prayerHoldDuration_ = PrayerHoldDuration::slow;
  checkpointAnimationEnabled_ = false;
  checkpointAnimationSpeed_ = CheckpointAnimationSpeed::medium;
  hasVibrator_.reset();
  hasAmplitudeControl_.reset();
  hasCustomVibrationsSupport_.reset();
  pulse11msPatternCache_.reset();
  pulse7msPatternCache_.reset();
}

// ---- settings

runtime::Future<void> HapticExperimentManager::initialize() {
  auto start = Clock::now();
  auto& haptics = platform::Haptics::instance();
  // Each answer is stored before the next query starts, so a failure partway keeps the earlier
  // ones. Once the vibrator is known, triggers can already play while this coroutine waits, using
  // the settings held at that time and the plain buzz until amplitude control is known.
  auto vibrator = haptics.hasVibrator();
  hasVibrator_ = co_await vibrator;
  auto amplitude = haptics.hasAmplitudeControl();
  hasAmplitudeControl_ = co_await amplitude;
  auto custom = haptics.hasCustomVibrationsSupport();
  hasCustomVibrationsSupport_ = co_await custom;
  auto flag = [](const std::optional<bool>& b) { return b.value_or(false) ? "true" : "false"; };
  ZandrelLogger::debug(std::string("\U0001F527 [HAPTIC_TIMING] Device capabilities loaded: vibrator=") +
                       flag(hasVibrator_) + ", amplitude=" + flag(hasAmplitudeControl_) +
                       ", custom=" + flag(hasCustomVibrationsSupport_));

  loadSettings();  // throws "SharedPrefs not initialized" without a store
  ZandrelLogger::debug("\U0001F527 [HAPTIC_TIMING] Preferences loaded, starting pattern cache build...");
  auto cacheStart = Clock::now();
  // Must follow loadSettings(), since the records copy the sharpness and intensity. Nothing here
  // notifies listeners; code that shows the settings has to read them after this completes.
  rebuildPatternCache();
  ZandrelLogger::debug("\U0001F527 [HAPTIC_TIMING] Cache build took: " + elapsedMs(cacheStart) + "ms");
  ZandrelLogger::debug("\U0001F527 [HAPTIC_TIMING] Total initialization completed in: " + elapsedMs(start) + "ms");
}

void HapticExperimentManager::loadSettings() {
  // Fetched before any field is touched, so a missing store leaves every setting unchanged instead
  // of half loaded.
  const auto& prefs = platform::SharedPrefs::instance();
  loadIndex(prefs, kContinuousPatternKey, continuousPattern_);
  loadIndex(prefs, kCheckpointIntensityKey, checkpointIntensity_);
  loadIndex(prefs, kTapDelayKey, tapDelay_);
  loadIndex(prefs, kPrayerHoldPatternKey, prayerHoldPattern_);
  loadBool(prefs, kDoubleTapAtEndKey, doubleTapAtEnd_);
  loadBool(prefs, kDelayProgressDialogKey, delayProgressDialog_);
  loadIndex(prefs, kHapticSharpnessKey, hapticSharpness_);
  // Stored as the raw strength and not as an index, hence its own range check. Both ends count:
  // 140 and 200 are taken, 201 is ignored.
  auto intensity = readKey<int64_t>([&] { return prefs.getInt(kHapticIntensityKey); });
  if (intensity && *intensity >= kMinIntensity && *intensity <= kMaxIntensity) hapticIntensity_ = *intensity;
  loadIndex(prefs, kProgressModeKey, progressHapticMode_);
  loadIndex(prefs, kDayCompletionStyleKey, dayCompletionCheckpointStyle_);
  loadIndex(prefs, kHoldDurationKey, prayerHoldDuration_);
  loadBool(prefs, kCheckpointAnimationEnabledKey, checkpointAnimationEnabled_);
  loadIndex(prefs, kCheckpointAnimationSpeedKey, checkpointAnimationSpeed_);
}

std::vector<std::pair<std::string, bool>> HapticExperimentManager::getCapabilities() const {
  return {{"hasVibrator", hasVibrator_.value_or(false)},
          {"hasAmplitudeControl", hasAmplitudeControl_.value_or(false)},
          {"hasCustomVibrationsSupport", hasCustomVibrationsSupport_.value_or(false)}};
}

// The reference to the field stays valid across the wait because the one instance is never freed.
// The rebuild comes after the write, so in between a getter shows the new value while the hold
// records still carry the old one. A failed write skips both the rebuild and the notification, yet
// the field keeps the new value.
template <class E>
runtime::Future<void> HapticExperimentManager::storeIndex(E& field, E value, const char* key, bool rebuild) {
  field = value;
  auto& prefs = platform::SharedPrefs::instance();
  auto writing = prefs.setInt(key, int64_t(value));
  co_await writing;
  if (rebuild) rebuildPatternCache();
  notifyListeners();
}

// Has no rebuild option because no boolean setting enters the hold records.
runtime::Future<void> HapticExperimentManager::storeBool(bool& field, bool value, const char* key) {
  field = value;
  auto& prefs = platform::SharedPrefs::instance();
  auto writing = prefs.setBool(key, value);
  co_await writing;
  notifyListeners();
}

runtime::Future<void> HapticExperimentManager::setCheckpointIntensity(CheckpointIntensity value) {
  return storeIndex(checkpointIntensity_, value, kCheckpointIntensityKey, false);
}
runtime::Future<void> HapticExperimentManager::setTapDelay(CheckpointTapDelay value) {
  return storeIndex(tapDelay_, value, kTapDelayKey, false);
}
// A rebuild makes both records whichever pattern is selected, so this replaces the cached objects
// without the selection affecting their content.
runtime::Future<void> HapticExperimentManager::setPrayerHoldPattern(PrayerHoldPattern value) {
  return storeIndex(prayerHoldPattern_, value, kPrayerHoldPatternKey, true);
}
runtime::Future<void> HapticExperimentManager::setDoubleTapAtEnd(bool value) {
  return storeBool(doubleTapAtEnd_, value, kDoubleTapAtEndKey);
}
runtime::Future<void> HapticExperimentManager::setDelayProgressDialog(bool value) {
  return storeBool(delayProgressDialog_, value, kDelayProgressDialogKey);
}
// Sharpness is copied into the records when they are built; without the rebuild, holds would go on
// playing with the old one.
runtime::Future<void> HapticExperimentManager::setHapticSharpness(HapticSharpness value) {
  return storeIndex(hapticSharpness_, value, kHapticSharpnessKey, true);
}
runtime::Future<void> HapticExperimentManager::setProgressHapticMode(ProgressHapticMode value) {
  return storeIndex(progressHapticMode_, value, kProgressModeKey, false);
}
runtime::Future<void> HapticExperimentManager::setDayCompletionCheckpointStyle(DayCompletionCheckpointStyle value) {
  return storeIndex(dayCompletionCheckpointStyle_, value, kDayCompletionStyleKey, false);
}
// No rebuild: the hold records have a fixed length of about 800 ms that does not follow this
// setting.
runtime::Future<void> HapticExperimentManager::setPrayerHoldDuration(PrayerHoldDuration value) {
  return storeIndex(prayerHoldDuration_, value, kHoldDurationKey, false);
}
runtime::Future<void> HapticExperimentManager::setCheckpointAnimationEnabled(bool value) {
  return storeBool(checkpointAnimationEnabled_, value, kCheckpointAnimationEnabledKey);
}
runtime::Future<void> HapticExperimentManager::setCheckpointAnimationSpeed(CheckpointAnimationSpeed value) {
  return storeIndex(checkpointAnimationSpeed_, value, kCheckpointAnimationSpeedKey, false);
}

// Follows the same steps as storeIndex, but on a raw number that needs checking first. A refusal
// completes the future normally, so the caller learns of it only by reading hapticIntensity()
// again or from the log.
runtime::Future<void> HapticExperimentManager::setHapticIntensity(int64_t value) {
  if (value < kMinIntensity || value > kMaxIntensity) {
    // The range is spelled out in this text; keep it in line with kMinIntensity and kMaxIntensity.
    ZandrelLogger::error("Invalid intensity value: " + std::to_string(value) + ". Must be 140-200.");
    co_return;
  }
  hapticIntensity_ = value;
  auto& prefs = platform::SharedPrefs::instance();
  auto writing = prefs.setInt(kHapticIntensityKey, value);
  co_await writing;
  rebuildPatternCache();
  notifyListeners();
}

// ---- the pattern records

void HapticExperimentManager::rebuildPatternCache() {
  // The pulse counts give both records nearly the same length: 36 x 22 ms is 792 ms, 57 x 14 ms is
  // 798 ms. New objects replace the old ones, and a caller still holding an earlier record keeps
  // it unchanged through its shared pointer.
  double s = sharpnessOf(hapticSharpness_);
  pulse11msPatternCache_ = holdPattern(36, 11, hapticIntensity_, s);
  pulse7msPatternCache_ = holdPattern(57, 7, hapticIntensity_, s);
  ZandrelLogger::debug("Haptic patterns pre-built and cached (sharpness: " + realText(s) +
                       ", intensity: " + std::to_string(hapticIntensity_) + ")");
}

VibrationPatternPtr HapticExperimentManager::getPrayerHoldPatternData(PrayerHoldPattern pattern) {
  // The clock is read only when the line will be kept: this is the touch-down path.
  bool timed = ZandrelLogger::isEnabled(LogLevel::debug);
  // The default time point is only a filler; it is never read, because the line that uses it runs
  // only when timed is true.
  Clock::time_point start = timed ? Clock::now() : Clock::time_point();
  bool seven = pattern == PrayerHoldPattern::pulse7ms;
  // Must stay a reference to the member: after a rebuild in the null branch it sees the new
  // record, where a copy would still be null at the return.
  const VibrationPatternPtr& record = seven ? pulse7msPatternCache_ : pulse11msPatternCache_;
  const char* name = seven ? "pulse7ms" : "pulse11ms";
  if (!record) {
    ZandrelLogger::error(std::string("\u274C [HAPTIC_TIMING] ") + name + " pattern cache is NULL, rebuilding...");
    // Read regardless of the debug level, because the line below is an error line.
    auto rebuildStart = Clock::now();
    rebuildPatternCache();
    ZandrelLogger::error("\u274C [HAPTIC_TIMING] Cache rebuild took: " + elapsedMs(rebuildStart) + "ms");
  } else if (timed) {
    ZandrelLogger::debug(std::string("\u26A1 [HAPTIC_TIMING] getPrayerHoldPatternData(") + name +
                         ") from CACHE took: " + std::to_string(elapsedMicros(start)) + "\u03BCs");
  }
  return record;
}

// ---- the sequences

runtime::Future<void> HapticExperimentManager::checkpointVibration(int64_t count) {
  // A count of 0 or less still gives one tap, and 9 gives five.
  int64_t n = std::clamp<int64_t>(count, 1, 5);
  // Intensity and delay are copied before the first wait, so a setter called during the sequence
  // does not change its remaining taps.
  CheckpointIntensity intensity = checkpointIntensity_;
  int64_t d = tapDelayMs(tapDelay_);
  for (int64_t i = 0; i < n; ++i) {
    // The wait comes before each tap but the first, so nothing trails the last one: three taps at
    // 200 ms fall at 0, 200 and 400 ms.
    if (i > 0) co_await runtime::delay(core::Duration::milliseconds(d));
    impact(intensity);
  }
}

runtime::Future<void> HapticExperimentManager::distributedCheckpointVibration(int64_t count) {
  int64_t n = std::clamp<int64_t>(count, 1, 5);
  CheckpointIntensity intensity = checkpointIntensity_;
  // The taps spread over the buzz's 800 ms, the last one at its end; a single tap (the day's
  // first prayer) falls at the end too, as in the at-end form.
  std::vector<runtime::Future<void>> scheduled;
  // Covers all taps but the last. With n = 5 they fall at 0, 200, 400 and 600 ms, with n = 3 at 0
  // and 400 ms. With n = 1 the body never runs, which also keeps the division by n - 1 away from
  // zero. The spread relies on each impactAfter() starting its delay when called, not when
  // awaited.
  for (int64_t i = 0; i + 1 < n; ++i) {
    scheduled.push_back(impactAfter(std::llround(800.0 / double(n - 1) * double(i)), intensity));
  }
  co_await runtime::delay(core::Duration::milliseconds(800));
  impact(intensity);
  // The futures are held until here so that the sequence does not complete before its scheduled
  // taps have.
  co_await runtime::waitAll(std::move(scheduled));
}

runtime::Future<void> HapticExperimentManager::checkpointsAtEndOnly(int64_t count) {
  int64_t d = tapDelayMs(tapDelay_);
  // The lead-in shortens with the taps that follow; the count here is the caller's, unclamped.
  int64_t leadIn = count < 2 ? 800 : std::llround(800.0 - 0.6 * double(d) * double(count - 1));
  // With d = 200 and a count of 3 the lead-in is 800 - 0.6 x 200 x 2 = 560 ms, so the taps fall at
  // 560, 760 and 960 ms. A large count would make it negative (d = 250 and 10 give -550), and the
  // lower bound turns that into 200.
  leadIn = std::clamp<int64_t>(leadIn, 200, 800);
  co_await runtime::delay(core::Duration::milliseconds(leadIn));
  // Clamps the count itself and reads the tap delay afresh, so a change made during the lead-in
  // alters the spacing of the taps but not the lead-in.
  co_await checkpointVibration(count);
}

runtime::Future<void> HapticExperimentManager::continuousBuzz() {
  return playBuzz(continuousBuzzOf(continuousPattern_), hasAmplitudeControl_);
}

runtime::Future<void> HapticExperimentManager::dayCompletionBuzz() {
  return playBuzz(dayCompletionBuzzOf(), hasAmplitudeControl_);
}

// Uses heavy impacts whatever checkpointIntensity_ says. The count is not clamped; the callers
// pass fixed values.
runtime::Future<void> HapticExperimentManager::dayCompletionTaps(int count, int64_t spacingMs) {
  auto& haptics = platform::Haptics::instance();
  for (int i = 0; i < count; ++i) {
    if (i > 0) co_await runtime::delay(core::Duration::milliseconds(spacingMs));
    haptics.heavyImpact();
  }
}

runtime::Future<void> HapticExperimentManager::triggerProgressHaptic(int64_t count, bool enabled) {
  // Checked once at the start: turning the vibrate setting off later does not end a running
  // sequence.
  if (!playable(enabled)) co_return;
  try {
    switch (progressHapticMode_) {
      case ProgressHapticMode::buzzWithCheckpointsAtEnd: {
        co_await continuousBuzz();
        // Awaiting the buzz covers only handing over the request, not its playing time, so this
        // wait stands in for the buzz's 800 ms. Without it the taps would fall into the buzz.
        co_await runtime::delay(core::Duration::milliseconds(800));
        co_await checkpointVibration(count);
        break;
      }
      case ProgressHapticMode::buzzWithDistributedCheckpoints: {
        // Both are started before either is awaited, so the taps land across the buzz; awaiting
        // them in turn would put them after it.
        std::vector<runtime::Future<void>> both;
        both.push_back(continuousBuzz());
        both.push_back(distributedCheckpointVibration(count));
        co_await runtime::waitAll(std::move(both));
        break;
      }
      case ProgressHapticMode::distributedCheckpointsOnly: co_await distributedCheckpointVibration(count); break;
      case ProgressHapticMode::checkpointsAtEndOnly: co_await checkpointsAtEndOnly(count); break;
    }
  } catch (...) {
    // Errors stop here, so the caller's future completes normally even when the haptics failed.
    ZandrelLogger::error("Haptic feedback error: " + errorText(std::current_exception()));
  }
}

runtime::Future<void> HapticExperimentManager::triggerDayCompletionHaptic(bool enabled) {
  if (!playable(enabled)) co_return;
  try {
    // The buzz plays on its own: its failure is logged and the taps still come.
    dayCompletionBuzz().onComplete([](const runtime::Future<void>& f) {
      if (auto e = f.errorOrNull()) ZandrelLogger::error("Day completion haptic feedback error: " + errorText(e));
    });
    // Counted from the buzz request, this leaves a gap of 166 ms after the shaped buzz (1184 ms)
    // and 150 ms after the plain one (1200 ms). A longer buzz needs a longer wait here.
    co_await runtime::delay(core::Duration::milliseconds(1350));
    // Read after the wait, so a style chosen while the buzz plays still applies. With five taps at
    // a delay of 200 ms, the taps fall at 1350, 1550, 1750, 1950 and 2150 ms.
    if (dayCompletionCheckpointStyle_ == DayCompletionCheckpointStyle::fiveTapsDistributed) {
      co_await dayCompletionTaps(5, tapDelayMs(tapDelay_));
    } else {
      co_await dayCompletionTaps(2, 200);
    }
  } catch (...) {
    ZandrelLogger::error("Day completion haptic feedback error: " + errorText(std::current_exception()));
  }
}

runtime::Future<void> HapticExperimentManager::triggerCurrentDayProgressHaptic(bool enabled) {
  if (!playable(enabled)) co_return;
  try {
    co_await playBuzz(currentDayCrescendo(), hasAmplitudeControl_);
  } catch (...) {
    ZandrelLogger::error("Current day progress haptic feedback error: " + errorText(std::current_exception()));
  }
}

runtime::Future<void> HapticExperimentManager::triggerStreakCompletionHaptic(bool enabled) {
  if (!playable(enabled)) co_return;
  try {
    // Nothing is awaited, so the trigger finishes without suspending and the handler below sees
    // only what the call itself throws.
    platform::Haptics::instance().heavyImpact();
  } catch (...) {
    ZandrelLogger::error("Streak completion haptic feedback error: " + errorText(std::current_exception()));
  }
}

runtime::Future<void> HapticExperimentManager::triggerCheckpointTapsOnly(bool enabled) {
  if (!playable(enabled)) co_return;
  try {
    // The count and spacing are fixed; neither the tap delay nor the day-completion style applies
    // here.
    co_await dayCompletionTaps(2, 150);
  } catch (...) {
    ZandrelLogger::error("Checkpoint taps error: " + errorText(std::current_exception()));
  }
}

runtime::Future<void> HapticExperimentManager::triggerCheckpointOnly() {
  // Takes no vibrate setting, so a caller that must respect it has to check it first. A capability
  // not yet queried counts as no vibrator.
  if (hasVibrator_ != true) co_return;
  co_await checkpointVibration(3);
}

// Timers in running sequences are untouched: a cancel 500 ms into the day completion stops the
// buzz, but its taps still come from 1350 ms on.
runtime::Future<void> HapticExperimentManager::cancel() { return platform::Haptics::instance().cancel(); }

}  // namespace tessarin
