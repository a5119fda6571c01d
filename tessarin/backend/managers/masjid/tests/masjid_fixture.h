#pragma once
// The mosque managers' tests: the telemetry fixture, the remote flags of mosque access on,
// the mosque-times service of ours, and an HTTP client whose answers a test gives by hand.

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "core/json.h"
#include "masjid_service/masjid_directory.h"
#include "platform/app_lifecycle.h"
#include "platform/http.h"
#include "platform/vendors.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/masjid/masjid_discovery_service.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/managers/masjid/masjid_timetables_service.h"
#include "tessarin/testing/masjid_test_support.h"
#include "tessarin/testing/telemetry_test_support.h"
#include "tessarin/utils/distance_units.h"

namespace tessarin::testing {

// Every request waits until the test answers it.
class ScriptedHttpClient : public platform::HttpClient {
 public:
  struct Pending {
    platform::HttpRequest request;
    std::shared_ptr<runtime::Completer<platform::HttpResponse>> reply;
  };
  runtime::Future<platform::HttpResponse> send(platform::HttpRequest request) override {
    auto c = std::make_shared<runtime::Completer<platform::HttpResponse>>();
    pending.push_back({std::move(request), c});
    return c->future();
  }
  // Answers the oldest waiting request.
  void answer(int status, std::string body) {
    ASSERT_FALSE(pending.empty());
    Pending p = pending.front();
    pending.pop_front();
    answered.push_back(p.request);
    platform::HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    r.url = p.request.url;
    p.reply->complete(std::move(r));
  }
  std::deque<Pending> pending;
  std::vector<platform::HttpRequest> answered;
};

inline core::Json masjidJson(const std::string& id, double lat, double lng) {
  return {{"id", id}, {"name", "Mosque " + id}, {"lat", lat}, {"lng", lng}, {"timezone", "Europe/London"}};
}

class MasjidTest : public TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    remote->setServerValues({{"mosquePlatform", "true"}, {"labs", "true"}, {"nearbyMosqueSearch", "true"}});
    (void)prefs->setString("deviceID", "device-1");
    (void)prefs->setBool("onboardingComplete", true);
    platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
  }
  void TearDown() override {
    MasjidDiscoveryService::resetForTesting();
    if (manager) manager->dispose();
    manager.reset();
    if (access) access->dispose();
    access.reset();
    loop.runUntilIdle();
    FeatureFlagManager::resetForTesting();
    DistanceUnits::resetForTesting();
    LocalMasjidService::unconfigure();
    TelemetryTest::TearDown();
  }
  // The remote configuration ready with the flags on.
  void configReady() {
    await(platform::Vendors::startRemoteServices());
    await(FeatureFlagManager::init());
  }
  void place(double lat = 51.5074, double lng = -0.1278) {
    (void)prefs->setDouble("latitude", lat);
    (void)prefs->setDouble("longitude", lng);
  }
  // Access active (epoch 1) and a manager over `client` (the local service's by default).
  void start(std::shared_ptr<MasjidTimesClient> client = nullptr) {
    configReady();
    access = std::make_shared<MasjidTimetablesService>();
    manager = std::make_shared<MasjidManager>(access, client ? client : service.client());
    manager->init();
    loop.runUntilIdle();
  }
  int64_t epoch() const { return *access->activeAccessEpoch(); }
  // A mosque of the service's directory, as the service sends it.
  static MasjidSummary mosque(const std::string& id) {
    const auto* m = masjid_service::MasjidDirectory::builtIn().find(id);
    if (!m) {
      ADD_FAILURE() << "no mosque " << id;
      return {};
    }
    return *MasjidSummary::fromJson(m->summaryJson());
  }
  // The requests of the service whose target starts with `prefix`.
  std::vector<std::string> targets(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& r : service.service().requests()) {
      if (r.target.rfind(prefix, 0) == 0) out.push_back(r.target);
    }
    return out;
  }
  void pauseAndResume() {
    platform::AppLifecycle::instance().setState(platform::AppLifecycleState::inactive);
    platform::AppLifecycle::instance().setState(platform::AppLifecycleState::paused);
    platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
    loop.runUntilIdle();
  }

  LocalMasjidService service;
  std::shared_ptr<MasjidTimetablesService> access;
  std::shared_ptr<MasjidManager> manager;
};

}  // namespace tessarin::testing
