/*
 * Keeps one client per vendor service in a single process-wide record and hands out references to
 * them. A getter fills an empty slot with the embedded default on first use, and a setter replaces
 * what the slot holds. The started flag lives in the same record, so a reset drops clients and
 * flag together.
 */
#include "platform/vendors.h"

namespace platform {

namespace {

struct Held {
  std::shared_ptr<ProductAnalyticsClient> analytics;
  std::shared_ptr<CrashReporter> crash;
  std::shared_ptr<RemoteConfigClient> remoteConfig;
  std::shared_ptr<PushMessagingClient> push;
  bool remoteServicesStarted = false;
};

Held& held() {
  static Held h;
  return h;
}

template <class I, class D>
I& getOrMake(std::shared_ptr<I>& slot) {
  // A setter given null empties the slot, so the next getter call makes a new default here.
  if (!slot) slot = std::make_shared<D>();
  return *slot;
}

}  // namespace

ProductAnalyticsClient& Vendors::analytics() { return getOrMake<ProductAnalyticsClient, LoggingAnalyticsClient>(held().analytics); }
CrashReporter& Vendors::crashReporter() { return getOrMake<CrashReporter, LoggingCrashReporter>(held().crash); }
RemoteConfigClient& Vendors::remoteConfig() { return getOrMake<RemoteConfigClient, LocalRemoteConfig>(held().remoteConfig); }
PushMessagingClient& Vendors::push() { return getOrMake<PushMessagingClient, LocalPushMessaging>(held().push); }

void Vendors::setAnalytics(std::shared_ptr<ProductAnalyticsClient> c) { held().analytics = std::move(c); }
void Vendors::setCrashReporter(std::shared_ptr<CrashReporter> c) { held().crash = std::move(c); }
void Vendors::setRemoteConfig(std::shared_ptr<RemoteConfigClient> c) { held().remoteConfig = std::move(c); }
void Vendors::setPush(std::shared_ptr<PushMessagingClient> c) { held().push = std::move(c); }

runtime::Future<void> Vendors::startRemoteServices() {
  held().remoteServicesStarted = true;
  return runtime::Future<void>::done();
}

bool Vendors::remoteServicesStarted() { return held().remoteServicesStarted; }

// Goes through remoteConfig(), so once started the result is non-null even when no client was
// installed.
RemoteConfigClient* Vendors::remoteConfigIfStarted() {
  return held().remoteServicesStarted ? &remoteConfig() : nullptr;
}

void Vendors::reset() { held() = {}; }

}  // namespace platform
