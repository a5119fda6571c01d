#pragma once
// What the notification manager's tests share: the prayer-time manager's fixture (loop on
// virtual time, in-memory preferences, recording vendors, a fresh data directory), the host's
// notification centre on that directory, the English catalogue, and a manager at a fixed place.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/time_zone.h"
#include "platform/alarm_centre.h"
#include "platform/local_notifications.h"
#include "platform/notification_centre.h"
#include "platform/permissions.h"
#include "platform/testing/fake_host.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/tests/prayer_manager_test_support.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/utils/notifications/notification_service.h"

namespace tessarin::testing {

class NotificationTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    zone("Asia/Riyadh");  // before any wall time of a test is formed
    centre.emplace(dataDir() / "centre.json");
    centre->install();
    alarmCentre.emplace(dataDir() / "alarms.json");
    alarmCentre->install();
    permissions.emplace(platform::Permissions::kChannel);
    permissions->answer("status", "granted");
  }
  void TearDown() override {
    notifications.reset();
    loop.runUntilIdle();
    permissions.reset();
    alarmCentre.reset();
    centre.reset();
    platform::LocalNotifications::resetForTesting();
    NotificationService::resetForTesting();
    PrayerTimeManager::setMilitaryTimeDebugOverride(std::nullopt);
    ManagerTest::TearDown();
  }

  // A place and a moment: the device zone, the manager there and the loop's clock.
  PrayerTimeManager& place(double lat, double lon, const char* zoneName, core::DateTime localMoment,
                           int64_t method = 4) {
    zone(zoneName);
    loop.setWallClock(localMoment);
    alarmCentre->setClock([] { return core::nowMicros() / 1000000; });
    PrayerTimeManagerSettings s;
    s.latitude = lat;
    s.longitude = lon;
    s.cityName = "Makkah";
    s.paramInt = method;
    s.militaryTime = true;
    return make(s);
  }

  NotificationManagerDependencies notificationDeps() {
    NotificationManagerDependencies d;
    d.loadLocalizations = [this]() -> runtime::Future<std::shared_ptr<AppLocalizations>> {
      if (holdCatalogue) return heldCatalogue.emplace().future();
      if (failCatalogueLoads > 0) {
        --failCatalogueLoads;
        return runtime::Future<std::shared_ptr<AppLocalizations>>::error(
            std::make_exception_ptr(std::runtime_error("catalogue unavailable")));
      }
      return runtime::Future<std::shared_ptr<AppLocalizations>>::value(lookupAppLocalizations("en"));
    };
    d.isFeatureEnabled = [this](FeatureFlag f) {
      auto it = flags.find(f);
      return it != flags.end() && it->second;
    };
    d.deviceTimeZone = [] { return runtime::Future<std::string>::value(core::TimeZone::device().name()); };
    d.randomIndex = [this](size_t) { return randomPick; };
    d.refreshRamadanLiveActivity = [this](const PrayerTimeManager&) {
      ++liveActivityRefreshes;
      return runtime::Future<void>::done();
    };
    return d;
  }

  NotificationManager& notificationManager(NotificationManagerSettings s = {}) {
    s.currentTimeZone = core::TimeZone::device().name();
    notifications = std::make_unique<NotificationManager>(std::move(s), notificationDeps());
    return *notifications;
  }

  void on(std::initializer_list<const char*> keys) {
    for (const char* k : keys) prefs->setBool(k, true).onComplete([](const auto&) {});
  }

  std::unique_ptr<NotificationManager> notifications;
  std::optional<platform::NotificationCentre> centre;
  std::optional<platform::AlarmCentre> alarmCentre;
  std::optional<platform::testing::FakeHostChannel> permissions;
  int failCatalogueLoads = 0;  // the next loads that fail
  // While set, a catalogue load waits for its completer here.
  bool holdCatalogue = false;
  std::optional<runtime::Completer<std::shared_ptr<AppLocalizations>>> heldCatalogue;
  size_t randomPick = 0;
  int liveActivityRefreshes = 0;
};

}  // namespace tessarin::testing
