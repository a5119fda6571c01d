#pragma once
// StartupTimingTracker: collects the start-up's milestones (main start, the first frame, the
// bootstrap and the splash hold, the preferences gate, the terminal task events) and reports
// them once per process as "app_startup_timing" when the app's subtree first mounts. A launch
// without a timely first frame, a background launch or an implausible mark reports nothing, and
// a skipped report is never retried.
//
// One instance per process; loop-bound. The helpers are injectable for tests.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "platform/app_lifecycle.h"
#include "runtime/future.h"
#include "tessarin/app/startup/startup_task_runner.h"
#include "tessarin/utils/prefs_store_gate.h"

namespace tessarin {

class StartupTimingTracker {
 public:
  static constexpr size_t kMaxEvents = 64;
  static constexpr int64_t kSplashFadeMs = 250;
  // The crash-reporting platform's native side answers "fetchNativeAppStart" here.
  static constexpr const char* kNativeAppStartChannel = "com.zandrel.zandrel/crash_reporting";
  static constexpr core::Duration kNativeAppStartBudget = core::Duration::seconds(1);
  static constexpr core::Duration kFirstFrameBudget = core::Duration::seconds(60);

  struct Helpers {
    std::function<core::DateTime()> clock;
    // Sends "app_startup_timing" with the properties.
    std::function<runtime::Future<void>(core::Json properties)> track;
    std::function<std::optional<platform::AppLifecycleState>()> lifecycleState;
    // The native app-start record: a map, or anything else for none.
    std::function<runtime::Future<core::Json>()> nativeAppStart;
    std::function<bool()> slowSplashFlag;
    // Completes at the first rasterised frame.
    std::function<runtime::Future<void>()> firstFrame;
    // Whether the system prewarmed this process ("ActivePrewarm" = "1").
    std::function<bool()> prewarmed;
  };

  static StartupTimingTracker& instance();
  // A fresh tracker; helpers left empty take their defaults (tests, between cases).
  static void resetForTesting(Helpers helpers = {});

  void markMainStart();
  // Waits (at most 60 s) for the first frame and notes the time to it. Never fails.
  runtime::Future<void> watchFirstFrame();
  void recordBootstrap(int64_t bootstrapMs, int64_t splashHoldMs, int64_t splashMinMs, bool overrideSet);
  void markLaunchedFromNotification() { launchedFromNotification_ = true; }
  void setPrefsStoreGateResult(PrefsStoreGateResult result) { prefsGate_ = result; }
  // A non-start event of the runner, kept while fewer than 64 are.
  void addEvent(const StartupTaskEvent& event);
  // The first call notes the time to interactive and emits; later calls do nothing. Never fails.
  runtime::Future<void> markAppSubtreeMounted(std::string initialRoute, bool onboardingComplete);

  const std::vector<StartupTaskEvent>& events() const { return events_; }
  const std::optional<core::DateTime>& mainStart() const { return mainStart_; }
  std::optional<int64_t> timeToSplashFrameMs() const { return timeToSplashFrameMs_; }
  std::optional<int64_t> timeToInteractiveMs() const { return timeToInteractiveMs_; }
  bool launchedFromNotification() const { return launchedFromNotification_; }
  bool emitted() const { return emitted_; }

 private:
  explicit StartupTimingTracker(Helpers helpers);
  runtime::Future<void> emit(std::string initialRoute, bool onboardingComplete);
  runtime::Future<void> emitChecked(std::string initialRoute, bool onboardingComplete);
  std::optional<int64_t> elapsedSinceMainMs() const;

  Helpers helpers_;
  std::optional<core::DateTime> mainStart_;
  std::optional<int64_t> timeToSplashFrameMs_;
  std::optional<int64_t> bootstrapMs_, splashHoldMs_, splashMinMs_;
  bool splashMinOverride_ = false;
  std::optional<int64_t> timeToInteractiveMs_;
  bool launchedFromNotification_ = false;
  std::optional<PrefsStoreGateResult> prefsGate_;
  bool emitted_ = false;
  std::vector<StartupTaskEvent> events_;
};

}  // namespace tessarin
