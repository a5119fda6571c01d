#pragma once
// CrashReportingService: starts and stops the crash-reporting client with the options of the
// environment. It follows the analytics consent: the analytics service turns it on in enable()
// and off in disable(), and the start-up starts it when consent is on. The DSN is the setting
// ZANDREL_SENTRY_DSN (empty by default: the client then refuses to start). Static members
// only; loop-bound.

#include <optional>
#include <string>

#include "platform/crash_reporter.h"
#include "runtime/future.h"

namespace tessarin {

class CrashReportingService {
 public:
  // Starts the client. Concurrent calls share the start in flight; once it has finished (either
  // way) the next call starts again. Fails as the client's start fails (no DSN: not configured).
  static runtime::Future<void> initialize(std::optional<std::string> deviceId, std::string environmentName,
                                          bool isStaging);
  // Starts the client when it is not running, with the current environment and device id.
  // Never fails (logged).
  static runtime::Future<void> enable();
  // Closes the client when it is running. Never fails (logged).
  static runtime::Future<void> disable();

  // The options a start uses; production's error rate depends on the onboarding state.
  static platform::CrashReporterOptions optionsFor(std::string environmentName, bool isStaging,
                                                   bool onboardingComplete);

  // Forgets a start in flight (tests, between cases).
  static void resetForTesting();
};

}  // namespace tessarin
