/*
 * Picks the crash client's options from the environment, starts the client through a shared single
 * flight and closes it again. enable() gathers the current environment name and device id and goes
 * through initialize(), which runs the local start(). Failures leave initialize() as exceptions,
 * while enable() and disable() catch and log them. The stored preferences must be ready before a
 * production start, since its error rate depends on them.
 */
#include "tessarin/analytics/crash_reporting_service.h"

#include <memory>

#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_filter.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/onboarding_guard.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

std::unique_ptr<runtime::SingleFlight<void>>& flight() {
  static std::unique_ptr<runtime::SingleFlight<void>> f;
  // Made on demand, so the first call after resetForTesting() gets a fresh flight instead of a
  // null pointer.
  if (!f) f = std::make_unique<runtime::SingleFlight<void>>();
  return f;
}

runtime::Future<void> start(std::optional<std::string> deviceId, std::string environmentName, bool isStaging) {
  auto& client = platform::Vendors::crashReporter();
  bool onboarded = false;
  // Only the remaining environments read the onboarding state; staging and development do not need
  // it, as optionsFor() ignores it for them.
  if (!isStaging && environmentName != "development") {
    onboarded = OnboardingGuard::isOnboardingComplete(platform::SharedPrefs::instance());
  }
  auto options = CrashReportingService::optionsFor(environmentName, isStaging, onboarded);
  options.dsn = platform::Settings::get(platform::VendorSettings::kSentryDsn);
  auto starting = client.start(std::move(options));
  co_await starting;
  // The user is set only once the start has succeeded, because a failed start throws at the await
  // above. Outside staging the device id is not passed to the client here.
  if (isStaging && deviceId) client.setUser(*deviceId);
}

}  // namespace

platform::CrashReporterOptions CrashReportingService::optionsFor(std::string environmentName, bool isStaging,
                                                                 bool onboardingComplete) {
  platform::CrashReporterOptions o;
  o.environment = environmentName;
  // Staging is tested before the name, so isStaging wins even when the name is "development". This
  // branch sets no sampleRate and leaves the options' default.
  if (isStaging) {
    o.tracesSampleRate = 1.0;
    o.profilesSampleRate = 1.0;
    o.replaySessionSampleRate = 1.0;
    o.replayOnErrorSampleRate = 1.0;
  } else if (environmentName == "development") {
    o.tracesSampleRate = 1.0;
    o.profilesSampleRate = 1.0;
    o.sampleRate = 1.0;
    o.debug = true;
    o.diagnosticLevel = platform::CrashLevel::debug;
  } else {
    o.tracesSampleRate = 0.1;
    o.profilesSampleRate = 0.1;
    // While onboarding is incomplete every error is kept; afterwards about one in ten, so 200
    // errors yield roughly 20 reports.
    o.sampleRate = onboardingComplete ? 0.1 : 1.0;
  }
  return o;
}

runtime::Future<void> CrashReportingService::initialize(std::optional<std::string> deviceId,
                                                        std::string environmentName, bool isStaging) {
  // A caller that joins a start in flight gets the result of that start, and its own arguments
  // have no effect.
  return flight()->run([&] { return start(deviceId, environmentName, isStaging); });
}

runtime::Future<void> CrashReportingService::enable() {
  try {
    // A running client keeps the options it started with; a changed environment or onboarding
    // state does not restart it.
    if (platform::Vendors::crashReporter().isEnabled()) co_return;
    auto& env = EnvironmentManager::instance();
    std::string name(environmentName(env.environment()));
    auto deviceId = platform::SharedPrefs::instance().getString(AnalyticsFilter::kDeviceIdKey);
    auto starting = initialize(deviceId, name, env.isStaging());
    co_await starting;
    ZandrelLogger::debug("Crash reporting enabled");
  } catch (...) {
    ZandrelLogger::error("Failed to enable crash reporting: " + describeError(std::current_exception()));
  }
}

runtime::Future<void> CrashReportingService::disable() {
  try {
    auto& client = platform::Vendors::crashReporter();
    if (!client.isEnabled()) co_return;
    auto closing = client.close();
    co_await closing;
    ZandrelLogger::debug("Crash reporting disabled");
  } catch (...) {
    ZandrelLogger::error("Failed to disable crash reporting: " + describeError(std::current_exception()));
  }
}

void CrashReportingService::resetForTesting() { flight().reset(); }

}  // namespace tessarin
