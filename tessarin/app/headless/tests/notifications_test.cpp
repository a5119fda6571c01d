// The host's notification commands over a real data directory: a run on the host's centre, the
// user's answers in the foreground and in a background worker.

#include "tessarin/app/headless/notifications.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/json.h"
#include "core/time_zone.h"
#include "platform/alarm_centre.h"
#include "platform/channel_registry.h"
#include "platform/live_activities.h"
#include "platform/local_notifications.h"
#include "platform/notification_centre.h"
#include "platform/permissions.h"
#include "platform/shared_preferences.h"
#include "platform/testing/fake_host.h"
#include "platform/testing/test_home.h"
#include "runtime/loop.h"
#include "tessarin/models/prayer_tracking.h"
#include "tessarin/services/ramadan_live_activity/ramadan_live_activity_service.h"
#include "tessarin/utils/notifications/notification_payload.h"
#include "tessarin/utils/notifications/notification_service.h"
#include "tessarin/backend/managers/notifications/notification_tap_handler.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

class HeadlessNotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = &core::TimeZone::device();
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
    centre.emplace();
    centre->install();
    alarms.emplace();
    alarms->setAuthorization("authorized");
    alarms->install();
    permissions.emplace(platform::Permissions::kChannel);
    permissions->answer("status", "granted");
  }
  void TearDown() override {
    permissions.reset();
    alarms.reset();
    centre.reset();
    platform::ChannelRegistry::instance().reset();
    platform::LocalNotifications::resetForTesting();
    NotificationService::resetForTesting();
    NotificationTapTargets::current() = {};
    RamadanLiveActivityService::resetForTesting();
    loop.runUntilIdle();
    core::TimeZone::setDevice(*saved_);
    platform::SharedPrefs::reset();
    ZandrelLogger::resetForTesting();
  }
  template <class T>
  T await(runtime::Future<T> f) {
    loop.runUntilIdle();
    EXPECT_TRUE(f.isDone());
    return f.get();
  }
  void await(runtime::Future<void> f) {
    loop.runUntilIdle();
    f.get();
  }
  HeadlessScheduleOutcome schedule(std::map<std::string, bool> switches) {
    HeadlessNotificationOptions o;
    o.place.latitude = 21.4225;
    o.place.longitude = 39.8262;
    o.place.method = 4;
    o.switches = std::move(switches);
    return await(scheduleNotificationsHeadless(o));
  }
  std::optional<platform::NotificationCentre::Request> first(const std::string& prayer) {
    for (const auto& r : centre->pending()) {
      if (r.payload.rfind(prayer + " ", 0) == 0) return r;
    }
    return std::nullopt;
  }

  platform::testing::ScopedDataDir home{"headless-notifications"};
  runtime::TestLoop loop{core::DateTime::utc(2026, 3, 1, 7, 0)};  // 10:00 in Makkah
  std::optional<platform::NotificationCentre> centre;
  std::optional<platform::AlarmCentre> alarms;
  std::optional<platform::testing::FakeHostChannel> permissions;

 private:
  const core::TimeZone* saved_ = nullptr;
};

TEST_F(HeadlessNotificationsTest, AScheduleAnActionAndABackgroundAction) {
  auto outcome = schedule({{"asrNotifications", true}, {"fajrNotifications", true}, {"fajrAlarm", true}});
  ASSERT_TRUE(outcome.scheduled);
  EXPECT_EQ(outcome.timeZone, "Asia/Riyadh");
  EXPECT_EQ(centre->pending().size(), 9u + 8u + 1u);
  EXPECT_EQ(alarms->alarms().size(), 8u);
  ASSERT_TRUE(centre->settings());
  EXPECT_EQ(centre->settings()->categories.at(0).identifier, "actionNotification");
  EXPECT_THROW(schedule({{"notAswitch", true}}), core::ArgumentError);

  // The app in the foreground: action 1 on today's Asr.
  auto asr = first("asr");
  ASSERT_TRUE(asr);
  platform::SharedPrefs::reset();
  await(startNotificationApp());
  await(centre->respond(asr->id, "1"));
  auto day = NotificationPayload::parse(asr->payload)->time;
  const std::string asrKey = habitKey(day.year(), day.month(), day.day(), "Asr");
  EXPECT_EQ(platform::SharedPrefs::instance().getInt(asrKey), 1);

  // A background worker, its own holder: action 2 on the next Fajr; the app sees it after reload.
  auto fajr = first("fajr");
  ASSERT_TRUE(fajr);
  platform::SharedPrefs::reset();
  platform::NotificationResponse response = centre->responseFor(fajr->id, "2");
  EXPECT_TRUE(await(runBackgroundNotificationWorker(response)));
  auto opening = platform::SharedPreferences::open();
  std::shared_ptr<platform::SharedPreferences> stored = await(opening);
  auto f = NotificationPayload::parse(fajr->payload)->time;
  EXPECT_EQ(stored->getInt(habitKey(f.year(), f.month(), f.day(), "Fajr")), 2);
  EXPECT_FALSE(first("fajr") && first("fajr")->id == fajr->id) << "it fired";
}

// The Ramadan Live Activity the app started in an earlier process still shows: the host's run
// refreshes it as the app's run does, and asks for its next update.
TEST_F(HeadlessNotificationsTest, AScheduleRefreshesTheRunningRamadanActivity) {
  RamadanLiveActivityService::Dependencies d;
  d.isFeatureEnabled = [](FeatureFlag f) { return f == FeatureFlag::fastingLiveActivityEst2026; };
  RamadanLiveActivityService::resetForTesting(d);
  platform::testing::FakeHostChannel host(RamadanLiveActivityService::kChannel);
  host.answer("scheduleBackgroundTask", true);
  host.answer("cancelBackgroundTasks", nullptr);
  const std::optional<std::string> id = platform::LiveActivitySystem::create("{}", false);
  ASSERT_TRUE(id);

  ASSERT_TRUE(schedule({{"maghribNotifications", true}}).scheduled);
  auto record = platform::LiveActivitySystem::find(*id);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->state, platform::LiveActivityState::active);
  EXPECT_EQ(record->updates, 1);
  const auto values = core::Json::parse(record->valuesJson);
  // Makkah's Maghrib of 1 March 2026 is after 18:00 there (15:00 UTC).
  ASSERT_TRUE(values.contains("todayMaghribTime")) << record->valuesJson;
  const double maghrib = std::stod(values["todayMaghribTime"].get<std::string>());
  EXPECT_GT(maghrib, double(core::DateTime::utc(2026, 3, 1, 15, 0).millisecondsSinceEpoch()) / 1000);
  EXPECT_LT(maghrib, double(core::DateTime::utc(2026, 3, 1, 16, 0).millisecondsSinceEpoch()) / 1000);
  EXPECT_EQ(host.methods().back(), "scheduleBackgroundTask");
  EXPECT_EQ(RamadanLiveActivityService::instance().activityId(), id);
  EXPECT_EQ(RamadanLiveActivityService::instance().manager(), nullptr) << "the run's manager is gone";
}

}  // namespace
}  // namespace tessarin
