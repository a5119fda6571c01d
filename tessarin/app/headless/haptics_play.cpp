/*
 * Plays one haptic trigger to its end on a simulated clock and returns the recorded events as a
 * timeline. playHaptics swaps in an in-memory preference store and the requested device
 * capabilities, initializes the shared haptic manager, applies the overrides, then steps the clock
 * until the trigger's future is done. The preference holder, the haptics facility and the manager
 * are process-wide, so a run replaces their state; the first two are reset once the events are
 * read.
 */
#include "tessarin/app/headless/haptics_play.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "core/date_time.h"
#include "core/errors.h"
#include "runtime/loop.h"

namespace tessarin {

namespace {

// Longer than any sequence the manager plays (the day completion ends near 2.2 s).
constexpr core::Duration kPlayBound = core::Duration::seconds(10);

std::string kindText(platform::HapticKind kind) {
  switch (kind) {
    case platform::HapticKind::lightImpact: return "light impact";
    case platform::HapticKind::mediumImpact: return "medium impact";
    case platform::HapticKind::heavyImpact: return "heavy impact";
    case platform::HapticKind::selectionClick: return "selection click";
    case platform::HapticKind::vibrate: return "vibration";
    case platform::HapticKind::pattern: return "pattern";
    case platform::HapticKind::cancel: return "cancel";
  }
  return "?";
}

// Called after the overrides are applied, so the line shows the values in force, whether stored or
// overridden. The hold pattern is taken from the request first because that override is never set
// on the manager. The notes at the end appear only when they apply, such as the count for
// "progress".
std::string tuningLine(const HapticExperimentManager& m, const HapticsPlayRequest& r) {
  std::string s = "mode " + std::string(valueName(m.progressHapticMode())) + ", day style " +
                  std::string(valueName(m.dayCompletionCheckpointStyle())) + ", checkpoint " +
                  std::string(valueName(m.checkpointIntensity())) + ", tap delay " +
                  std::to_string(tapDelayMs(m.tapDelay())) + " ms, hold " +
                  std::string(valueName(r.holdPattern.value_or(m.prayerHoldPattern()))) + " at " +
                  std::to_string(m.hapticIntensity()) + ", sharpness " +
                  std::string(valueName(m.hapticSharpness()));
  if (r.pattern == "progress") s += ", count " + std::to_string(r.count);
  if (!r.enabled) s += ", vibration setting off";
  if (!r.capabilities.hasVibrator) s += ", no vibrator";
  if (!r.capabilities.hasAmplitudeControl) s += ", no amplitude control";
  return s;
}

// The trigger of `pattern`, or nothing for a name the manager has no trigger of.
std::function<runtime::Future<void>()> triggerOf(HapticExperimentManager& m, const HapticsPlayRequest& r) {
  bool on = r.enabled;
  if (r.pattern == "progress") return [&m, r, on] { return m.triggerProgressHaptic(r.count, on); };
  if (r.pattern == "day-completion") return [&m, on] { return m.triggerDayCompletionHaptic(on); };
  if (r.pattern == "current-day-progress") return [&m, on] { return m.triggerCurrentDayProgressHaptic(on); };
  if (r.pattern == "streak-completion") return [&m, on] { return m.triggerStreakCompletionHaptic(on); };
  if (r.pattern == "checkpoint-taps-only") return [&m, on] { return m.triggerCheckpointTapsOnly(on); };
  // This trigger takes no setting, so the request's enabled flag does not reach it.
  if (r.pattern == "checkpoint-only") return [&m] { return m.triggerCheckpointOnly(); };
  if (r.pattern == "hold") {
    // As a slot starts its hold: the pre-built record, played as it is when the setting is on.
    return [&m, r, on]() -> runtime::Future<void> {
      // With the setting off the future is already finished and no record is played, so the hold
      // adds no event.
      if (!on) return runtime::Future<void>::done();
      return playVibrationRecord(*m.getPrayerHoldPatternData(r.holdPattern.value_or(m.prayerHoldPattern())));
    };
  }
  return nullptr;
}

}  // namespace

const std::vector<std::string_view>& hapticsPlayPatterns() {
  // Each name here needs a branch in triggerOf as well: playHaptics accepts whatever is listed,
  // and calling the empty function triggerOf returns for an unmatched name would throw
  // std::bad_function_call.
  static const std::vector<std::string_view> names{"progress",           "day-completion",       "current-day-progress",
                                                   "streak-completion",  "checkpoint-taps-only", "checkpoint-only",
                                                   "hold"};
  return names;
}

runtime::Future<std::map<std::string, platform::PrefValue>> readStoredPreferences() {
  // Opened directly, not through the process-wide holder, which playHaptics later points at its
  // own copy.
  std::shared_ptr<platform::SharedPreferences> stored = co_await platform::SharedPreferences::open();
  std::map<std::string, platform::PrefValue> values;
  for (const std::string& k : stored->getKeys()) {
    if (auto v = stored->get(k)) values[k] = *v;
  }
  co_return values;
}

HapticsPlayOutcome playHaptics(const HapticsPlayRequest& request, std::map<std::string, platform::PrefValue> stored) {
  // Checked before any shared state is touched, so an unknown name leaves the preference holder
  // and the haptics facility as they were.
  if (std::find(hapticsPlayPatterns().begin(), hapticsPlayPatterns().end(), request.pattern) ==
      hapticsPlayPatterns().end()) {
    throw core::ArgumentError("unknown haptic pattern '" + request.pattern + "'");
  }
  runtime::TestLoop loop(core::DateTime::now());
  auto prefs = platform::SharedPreferences::inMemory(std::move(stored));
  platform::SharedPrefs::setInstance(prefs);
  auto& haptics = platform::Haptics::instance();
  haptics.reset();
  haptics.setCapabilities(request.capabilities);
  auto& m = HapticExperimentManager::instance();

  // Steps the clock by 1 ms until the future is done or the bound is reached, so a sequence that
  // ends after 560 ms takes 560 steps and its end is known to the millisecond. The future comes
  // back finished or not; the caller has to check when that matters.
  auto settle = [&loop](runtime::Future<void> f) {
    for (core::Duration waited; !f.isDone() && waited < kPlayBound; waited = waited + core::Duration::milliseconds(1)) {
      loop.advance(core::Duration::milliseconds(1));
    }
    loop.runUntilIdle();
    return f;
  };
  settle(m.initialize()).get();
  // The overrides go to the copy only.
  if (request.mode) settle(m.setProgressHapticMode(*request.mode)).get();
  if (request.style) settle(m.setDayCompletionCheckpointStyle(*request.style)).get();

  HapticsPlayOutcome out;
  out.tuning = tuningLine(m, request);
  // Drops whatever was recorded during the set-up, so the timeline holds only what the trigger
  // caused.
  haptics.clear();
  // Settling the set-up may already have moved the clock, so times count from here. They are cut
  // to whole milliseconds: a start of 5,000,000 and an event at 5,560,900 microseconds give 560
  // ms.
  int64_t start = core::nowMicros();
  // The temporary function object lives until the end of this statement, so its captures stay
  // valid while settle drives the sequence.
  auto played = settle(triggerOf(m, request)());
  out.completedAtMs = (core::nowMicros() - start) / 1000;
  // A bounded wait that ran out leaves the sequence unfinished: say so rather than print half.
  if (!played.isDone()) throw core::StateError("the haptic sequence did not end within 10 s");
  played.get();
  loop.advance(core::Duration::seconds(1));  // impacts scheduled past the sequence's end
  for (const auto& e : haptics.events()) out.entries.push_back({(e.atMicros - start) / 1000, e});
  haptics.reset();
  platform::SharedPrefs::reset();
  return out;
}

std::string describeHapticEntry(const HapticsPlayOutcome::Entry& entry) {
  char head[32];
  std::snprintf(head, sizeof head, "%6lld ms  ", (long long)entry.atMs);
  const auto& e = entry.event;
  std::string s = head + kindText(e.kind);
  if (e.kind == platform::HapticKind::vibrate) s += " " + std::to_string(e.durationMs) + " ms";
  if (e.kind == platform::HapticKind::pattern) {
    // The starting values let the first counted element set both ends. Elements with no duration
    // or no intensity are left out, so pauses do not pull the minimum to 0: durations 50, 30, 50
    // with intensities 60, 0, 170 give 60-170. If nothing counts, hi stays 0 and the range prints
    // as 0-0.
    int lo = 255, hi = 0;
    for (size_t i = 0; i < e.intensities.size(); ++i) {
      if (i < e.patternMs.size() && e.patternMs[i] > 0 && e.intensities[i] > 0) {
        lo = std::min(lo, e.intensities[i]);
        hi = std::max(hi, e.intensities[i]);
      }
    }
    char tail[128];
    std::snprintf(tail, sizeof tail, " %lld ms, %zu elements, amplitudes %d-%d, sharpness %g",
                  (long long)e.lengthMs(), e.patternMs.size(), hi ? lo : 0, hi, e.sharpness);
    s += tail;
  }
  return s;
}

}  // namespace tessarin
