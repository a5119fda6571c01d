/*
 * Extends the set-up sheets' fixture twice: once with prayer times and an alarm centre, once with
 * a faked Screen Time channel. Both SetUps call the base's first, since it makes the tester they
 * go on to use. Both TearDowns unmount the page and drain the loop before they release what the
 * page used, and call the base's afterwards, because it destroys the tester.
 */
#pragma once
// What the Fajr and Orvessa question tests of the v4 and v9 flows share: the host's alarm
// centre with quiet prayer times, and a Screen Time host of the test's own answering the
// calls the manager makes on the way; `nexts` counts the pages' moves on.

#include <optional>

#include "platform/alarm_centre.h"
#include "platform/testing/fake_host.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_setup_sheets_test_support.h"
#include "tessarin/services/screen_time/screen_time_service.h"
#include "tessarin/testing/prayer_manager_test_support.h"

namespace tessarin::testing {

class FajrAlarmSheetTest : public SetupSheetsV9Test {
 protected:
  // Empty until a test calls installAlarms; SetUp installs no centre.
  std::optional<platform::AlarmCentre> alarms;
  runtime::ValueNotifier<int64_t> revision{0};
  std::shared_ptr<PrayerTimeManager> prayers;
  int nexts = 0;

  void SetUp() override {
    SetupSheetsV9Test::SetUp();
    tester->loop().setWallClock(core::DateTime::local(2026, 3, 10, 21, 0));
    prayers = std::make_shared<PrayerTimeManager>(PrayerTimeManagerSettings{}, quietPrayerTimeDependencies(&revision));
  }
  void TearDown() override {
    tester->pumpWidget(ui::SizedBox({}));
    tester->loop().runUntilIdle();
    alarms.reset();
    SetupSheetsV9Test::TearDown();
    prayers.reset();
  }
  void installAlarms(bool available, const std::string& authorization) {
    // Calling this again destroys the earlier centre and builds another on the same file.
    alarms.emplace(dataDir.path() / "alarms.json");
    alarms->install();
    alarms->setAvailable(available);
    alarms->setAuthorization(authorization);
  }
  void showWithPrayers(ui::WidgetPtr page) {
    // The wrapper puts the prayer manager's provider outside the app and the answer store's
    // provider; `false` leaves animations on.
    show(std::move(page), false, [this](ui::WidgetPtr app) { return ui::ChangeNotifierProvider<PrayerTimeManager>::value(prayers, app); });
  }
};

class OrvessaSheetTest : public SetupSheetsV9Test {
 protected:
  std::unique_ptr<platform::testing::FakeHostChannel> host;
  // SetUp leaves this null, so a test that needs the manager makes it, after the channel's answers
  // are in place.
  std::shared_ptr<OrvessaStateManager> orvessa;
  int nexts = 0;

  void SetUp() override {
    SetupSheetsV9Test::SetUp();
    // Reset before the fake takes the channel and again after it is gone, so that no service state
    // spans two tests.
    ScreenTimeService::resetForTesting();
    host = std::make_unique<platform::testing::FakeHostChannel>(ScreenTimeService::kChannel);
    // Commands are answered with null, and the three calls below with false: nothing blocked, no
    // bypass active.
    for (const char* m : {"startBlocking", "stopBlocking", "clearBypass", "schedulePrayerActivities", "syncPrayerCompletion",
                          "setFeatureEnabled", "stopAllSchedules", "cancelAppSelection"})
      host->answer(m, nullptr);
    host->answer("isBlocking", false);
    host->answer("isBypassActive", false);
    host->answer("selectAppsToBlock", false);
  }
  void TearDown() override {
    tester->pumpWidget(ui::SizedBox({}));
    tester->loop().runUntilIdle();
    orvessa.reset();
    host.reset();
    ScreenTimeService::resetForTesting();
    SetupSheetsV9Test::TearDown();
  }
};

}  // namespace tessarin::testing
