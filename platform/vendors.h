#pragma once
// The process's vendor clients. Each is the embedded default until something installs another
// (a test's recording double; a build with real vendor clients). Loop-bound.
//
// Settings the app passes to them (settings.h; empty by default, never logged):
//   ZANDREL_POSTHOG_API_KEY, ZANDREL_POSTHOG_HOST  product analytics
//   ZANDREL_SENTRY_DSN                             crash reporting

#include <memory>
#include <string_view>

#include "platform/analytics_client.h"
#include "platform/crash_reporter.h"
#include "platform/push_messaging.h"
#include "platform/remote_config.h"

namespace platform {

struct VendorSettings {
  static constexpr std::string_view kPosthogApiKey = "ZANDREL_POSTHOG_API_KEY";
  static constexpr std::string_view kPosthogHost = "ZANDREL_POSTHOG_HOST";
  static constexpr std::string_view kSentryDsn = "ZANDREL_SENTRY_DSN";
};

class Vendors {
 public:
  static ProductAnalyticsClient& analytics();
  static CrashReporter& crashReporter();
  static RemoteConfigClient& remoteConfig();
  static PushMessagingClient& push();

  static void setAnalytics(std::shared_ptr<ProductAnalyticsClient> client);
  static void setCrashReporter(std::shared_ptr<CrashReporter> client);
  static void setRemoteConfig(std::shared_ptr<RemoteConfigClient> client);
  static void setPush(std::shared_ptr<PushMessagingClient> client);

  // The remote-service core (Firebase's app, on the phone): started once by the start-up. Until
  // it has started the remote-configuration client is not available to the app:
  // remoteConfigIfStarted() gives null. The embedded default starts at once.
  static runtime::Future<void> startRemoteServices();
  static bool remoteServicesStarted();
  static RemoteConfigClient* remoteConfigIfStarted();

  // Back to fresh defaults, remote services not started (tests, between cases).
  static void reset();
};

}  // namespace platform
