#include "platform/haptics.h"

#include <algorithm>

#include "core/date_time.h"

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

Haptics& Haptics::instance() {
  static Haptics haptics;
  return haptics;
}

void Haptics::vibrate(int64_t durationMs) {
  if (!capabilities_.hasVibrator) return;
  HapticEvent e(HapticKind::vibrate);
  e.durationMs = std::max<int64_t>(durationMs, 0);
  record(std::move(e));
}

void Haptics::vibratePattern(std::vector<int64_t> patternMs, std::vector<int> intensities, double sharpness) {
  if (!capabilities_.hasVibrator) return;
  HapticEvent e(HapticKind::pattern);
  for (auto& ms : patternMs) ms = std::max<int64_t>(ms, 0);
  intensities.resize(patternMs.size(), 255);
  for (auto& i : intensities) i = std::clamp(i, 0, 255);
  e.patternMs = std::move(patternMs);
  e.intensities = std::move(intensities);
  e.sharpness = std::clamp(sharpness, 0.0, 1.0);
  record(std::move(e));
}

std::vector<HapticKind> Haptics::kinds() const {
  std::vector<HapticKind> out;
  out.reserve(events_.size());
  for (const auto& e : events_) out.push_back(e.kind);
  return out;
}

void Haptics::reset() {
  events_.clear();
  capabilities_ = {};
  observer_ = nullptr;
}

void Haptics::record(HapticEvent e) {
  e.atMicros = core::nowMicros();
  events_.push_back(e);
  if (observer_) observer_(events_.back());
}

}  // namespace platform
