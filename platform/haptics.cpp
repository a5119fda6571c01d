/*
 * Records haptic requests in place of playing them. Impacts and facility requests both run the
 * fault first and then record(), which stamps the time, stores the event and tells the observer;
 * they differ in how a fault reaches the caller and in whether the vibrator matters. The singleton
 * holds the events, capabilities, fault and observer until reset(). The journal writes an event to
 * disk when its caller asks; the recorder does not call it.
 */
#include "platform/haptics.h"

#include <algorithm>
#include <numeric>

#include "core/date_time.h"
#include "core/json.h"
#include "platform/json_lines_log.h"
#include "platform/paths.h"

namespace platform {

std::string_view toString(HapticKind kind) {
  switch (kind) {
    case HapticKind::lightImpact: return "lightImpact";
    case HapticKind::mediumImpact: return "mediumImpact";
    case HapticKind::heavyImpact: return "heavyImpact";
    case HapticKind::selectionClick: return "selectionClick";
    case HapticKind::vibrate: return "vibrate";
    case HapticKind::pattern: return "pattern";
    case HapticKind::cancel: return "cancel";
  }
  return "cancel";
}

int64_t HapticEvent::lengthMs() const {
  if (kind == HapticKind::vibrate) return durationMs;
  // Waits count as well as vibrations: {100, 200, 50} gives 350. The int64_t start value makes the
  // sum run in 64 bits.
  if (kind == HapticKind::pattern) return std::accumulate(patternMs.begin(), patternMs.end(), int64_t(0));
  return 0;
}

core::Json HapticEvent::toJson() const {
  core::Json j = {{"at", core::DateTime::fromMicrosecondsSinceEpoch(atMicros, true).toIso8601String()},
                  {"kind", std::string(toString(kind))}};
  if (kind == HapticKind::vibrate) j["durationMs"] = durationMs;
  if (kind == HapticKind::pattern) {
    j["pattern"] = patternMs;
    j["intensities"] = intensities;
    j["sharpness"] = sharpness;
  }
  return j;
}

Haptics& Haptics::instance() {
  static Haptics haptics;
  return haptics;
}

// The vibrator capability is not asked here, so impacts are recorded even when hasVibrator is
// false.
void Haptics::impact(HapticKind kind) {
  HapticEvent e(kind);
  if (fault_) fault_(e);
  record(std::move(e));
}

runtime::Future<void> Haptics::request(HapticEvent e) {
  try {
    // The fault runs before the capability check, so it can fail a request that a device without a
    // vibrator would have ignored.
    if (fault_) fault_(e);
  } catch (...) {
    return runtime::Future<void>::error(std::current_exception());
  }
  // A cancel is recorded even without a vibrator; play requests are then dropped, yet the future
  // completes all the same.
  bool plays = e.kind == HapticKind::cancel || capabilities_.hasVibrator;
  if (plays) record(std::move(e));
  return runtime::Future<void>::done();
}

runtime::Future<void> Haptics::vibrate(int64_t durationMs) {
  HapticEvent e(HapticKind::vibrate);
  e.durationMs = std::max<int64_t>(durationMs, 0);
  return request(std::move(e));
}

runtime::Future<void> Haptics::vibratePattern(std::vector<int64_t> patternMs, std::vector<int> intensities,
                                              double sharpness) {
  HapticEvent e(HapticKind::pattern);
  for (auto& ms : patternMs) ms = std::max<int64_t>(ms, 0);
  // Gives one intensity per segment, cutting extras and filling gaps with 255; it needs the
  // pattern's size, so it comes before the move below. {100, 200, -5} with {300} becomes {100,
  // 200, 0} with {255, 255, 255}.
  intensities.resize(patternMs.size(), 255);
  for (auto& i : intensities) i = std::clamp(i, 0, 255);
  e.patternMs = std::move(patternMs);
  e.intensities = std::move(intensities);
  e.sharpness = std::clamp(sharpness, 0.0, 1.0);
  return request(std::move(e));
}

runtime::Future<void> Haptics::cancel() { return request(HapticEvent(HapticKind::cancel)); }

runtime::Future<bool> Haptics::hasVibrator() { return runtime::Future<bool>::value(capabilities_.hasVibrator); }
runtime::Future<bool> Haptics::hasAmplitudeControl() {
  return runtime::Future<bool>::value(capabilities_.hasAmplitudeControl);
}
runtime::Future<bool> Haptics::hasCustomVibrationsSupport() {
  return runtime::Future<bool>::value(capabilities_.hasCustomVibrationsSupport);
}

std::vector<HapticKind> Haptics::kinds() const {
  std::vector<HapticKind> out;
  out.reserve(events_.size());
  for (const auto& e : events_) out.push_back(e.kind);
  return out;
}

void Haptics::reset() {
  events_.clear();
  // Assigning an empty value brings back the defaults, in which each capability is true.
  capabilities_ = {};
  fault_ = nullptr;
  observer_ = nullptr;
}

void Haptics::record(HapticEvent e) {
  // The time is set here, so a value the caller put in atMicros is overwritten.
  e.atMicros = core::nowMicros();
  events_.push_back(std::move(e));
  // Called after the event is stored, so the observer already finds it in events(). The reference
  // points into that vector and holds only until it grows or is cleared.
  if (observer_) observer_(events_.back());
}

void HapticsJournal::append(const HapticEvent& event) { JsonLinesLog::append("haptics", "timeline", event.toJson()); }

std::filesystem::path HapticsJournal::path() { return Paths::dataDirectory() / "haptics" / "timeline.jsonl"; }

}  // namespace platform
