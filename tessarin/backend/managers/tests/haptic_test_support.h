#pragma once
// Shared by the haptic tuning's tests (the manager, the hold behaviour, the tuning sheet): a
// fresh data directory, an in-memory preference store, a silent console, the haptics recorder
// and the manager fresh before and after each case, and the recorded timeline in milliseconds
// from a start the test marks.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/haptics.h"
#include "platform/shared_preferences.h"
#include "platform/testing/test_home.h"
#include "tessarin/backend/managers/haptic_experiment_manager.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin::testing {

// One recorded haptic: when (ms after the mark), what, and the vibration's details.
struct Played {
  int64_t atMs;
  platform::HapticKind kind;
  int64_t lengthMs = 0;
  size_t elements = 0;

  bool operator==(const Played& o) const {
    return atMs == o.atMs && kind == o.kind && lengthMs == o.lengthMs && elements == o.elements;
  }
  friend std::ostream& operator<<(std::ostream& os, const Played& p) {
    return os << "{" << p.atMs << " ms " << platform::toString(p.kind) << " " << p.lengthMs << " ms/" << p.elements
              << "}";
  }
};

inline Played tap(int64_t atMs, platform::HapticKind kind = platform::HapticKind::heavyImpact) { return {atMs, kind}; }
inline Played plain(int64_t atMs, int64_t lengthMs) { return {atMs, platform::HapticKind::vibrate, lengthMs, 0}; }
inline Played pattern(int64_t atMs, int64_t lengthMs, size_t elements) {
  return {atMs, platform::HapticKind::pattern, lengthMs, elements};
}

class HapticFixture {
 public:
  HapticFixture() {
    resetAll();
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
    ZandrelLogger::setConsole([](std::string_view) {});
  }
  ~HapticFixture() {
    resetAll();
    platform::SharedPrefs::reset();
  }

  static HapticExperimentManager& manager() { return HapticExperimentManager::instance(); }
  static platform::Haptics& haptics() { return platform::Haptics::instance(); }

  // The recorder emptied and the timeline's zero set to now.
  void mark() {
    haptics().clear();
    markMicros_ = core::nowMicros();
  }
  std::vector<Played> played() const {
    std::vector<Played> out;
    for (const auto& e : haptics().events()) {
      out.push_back({(e.atMicros - markMicros_) / 1000, e.kind, e.lengthMs(),
                     e.kind == platform::HapticKind::pattern ? e.patternMs.size() : 0});
    }
    return out;
  }

  static bool logged(LogLevel level, const std::string& message) {
    for (const auto& e : ZandrelLogger::logs()) {
      if (e.level == level && e.message == message) return true;
    }
    return false;
  }
  static std::vector<std::string> loggedMessages() {
    std::vector<std::string> out;
    for (const auto& e : ZandrelLogger::logs()) out.push_back(e.message);
    return out;
  }

  // Whether a logged message begins with `prefix` (timings vary with the build).
  static bool loggedStarting(LogLevel level, const std::string& prefix) {
    for (const auto& e : ZandrelLogger::logs()) {
      if (e.level == level && e.message.starts_with(prefix)) return true;
    }
    return false;
  }

  std::shared_ptr<platform::SharedPreferences> prefs;
  platform::testing::ScopedDataDir home{"haptics"};
  platform::testing::LogCatcher developerLog;

 private:
  static void resetAll() {
    HapticExperimentManager::resetForTesting();
    platform::Haptics::instance().reset();
    ZandrelLogger::resetForTesting();
    EnvironmentManager::resetForTesting();
  }
  int64_t markMicros_ = 0;
};

}  // namespace tessarin::testing
