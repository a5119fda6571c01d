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

// The host's side is played by an in-process notification centre, an alarm centre and a permission
// channel, while preferences live in a real temporary directory. Resetting the preference holder
// between steps therefore stands for a new process that finds only what was stored.
class HeadlessNotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The device zone is process-wide and a run for another place may change it, so the one found
    // here is put back in TearDown.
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
    // Work still queued finishes here, before the zone and the preference holder it might use are
    // put back.
    loop.runUntilIdle();
    core::TimeZone::setDevice(*saved_);
    platform::SharedPrefs::reset();
    ZandrelLogger::resetForTesting();
  }
  template <class T>
  T await(runtime::Future<T> f) {
    // Nothing runs the loop in the background, so the future advances only here; one that is still
    // open once the loop is idle fails the expectation.
    loop.runUntilIdle();
    EXPECT_TRUE(f.isDone());
    return f.get();
  }
  void await(runtime::Future<void> f) {
    loop.runUntilIdle();
    f.get();
  }
  // Gives the place and method explicitly, so a run needs nothing stored beforehand.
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
      // Payloads start with the prayer's name, a space and its time, as in "asr 2026-03-01T…"; the
      // space makes the whole name match. The first match in the centre's order wins, which the
      // test below takes to be the next one due.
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
  // At 10:00 today's Fajr is past and today's Asr still ahead, hence one Fajr fewer: 9 Asr and 8
  // Fajr. The alarms, switched on for Fajr alone, number 8 too.
  EXPECT_EQ(centre->pending().size(), 9u + 8u + 1u);
  EXPECT_EQ(alarms->alarms().size(), 8u);
  ASSERT_TRUE(centre->settings());
  EXPECT_EQ(centre->settings()->categories.at(0).identifier, "actionNotification");
  // The refused run must leave the first schedule standing, because the requests answered below
  // come from it.
  EXPECT_THROW(schedule({{"notAswitch", true}}), core::ArgumentError);

  // The app in the foreground: action 1 on today's Asr.
  auto asr = first("asr");
  ASSERT_TRUE(asr);
  platform::SharedPrefs::reset();
  await(startNotificationApp());
  await(centre->respond(asr->id, "1"));
  // The habit key's date comes from the notification's own payload, not from the test's clock.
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
  // The action's identifier is the value recorded: "2" is stored as 2, as "1" was stored as 1 for
  // Asr.
  EXPECT_EQ(stored->getInt(habitKey(f.year(), f.month(), f.day(), "Fajr")), 2);
  // Passes when no Fajr is left as well as when the next one has another id; only the answered
  // request still pending fails.
  EXPECT_FALSE(first("fajr") && first("fajr")->id == fajr->id) << "it fired";
}

// A prayer's action is recorded on the prayer day its time belongs to, in the foreground and in a
// background worker, and the Screen Time side is told that day: at Uelen (UTC+12 at 169.8° W)
// 5 June's Fajr begins at 23:57 on the 4th, at Salekhard 10 July's Isha at 00:05 on the 11th
// (both once recorded on their calendar day); an ordinary Asr stays on its own day.
TEST_F(HeadlessNotificationsTest, AnActionRecordsThePrayerOnThePrayerDayItsTimeBelongsTo) {
  // `payload` is a prefix: the Makkah case fixes only the date, the others the minute too, since
  // their point is which side of midnight the prayer falls on. The last three fields hold the
  // prayer day, which may differ from the payload's date.
  struct Case {
    const char* what;
    double latitude, longitude;
    core::DateTime scheduledAt;
    const char* switchKey;
    const char* payload;  // the notification answered: its payload's start
    bool background;
    int year, month, day;  // the day recorded
  } cases[] = {
      {"Makkah, an Asr on its own day", 21.4225, 39.8262, core::DateTime::utc(2026, 3, 1, 7), "asrNotifications",
       "asr 2026-03-01T", true, 2026, 3, 1},
      {"Uelen, 5 June's Fajr before midnight, in the foreground", 66.16, -169.8, core::DateTime::utc(2027, 6, 4, 8),
       "fajrNotifications", "fajr 2027-06-04T23:57:00.000", false, 2027, 6, 5},
      {"the same in a background worker", 66.16, -169.8, core::DateTime::utc(2027, 6, 4, 8), "fajrNotifications",
       "fajr 2027-06-04T23:57:00.000", true, 2027, 6, 5},
      {"Salekhard, 10 July's Isha after midnight", 66.5299, 66.6019, core::DateTime::utc(2027, 7, 10, 7),
       "ishaNotifications", "isha 2027-07-11T00:05:00.000", false, 2027, 7, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one data directory and one centre, so each moves the clock to its own date
    // and the payload prefix, date included, picks out its notification.
    loop.setWallClock(c.scheduledAt);
    platform::SharedPrefs::reset();
    {
      // The home's place, as onboarding stores it.
      auto opening = platform::SharedPreferences::open();
      std::shared_ptr<platform::SharedPreferences> prefs = await(opening);
      (void)prefs->setDouble("latitude", c.latitude);
      (void)prefs->setDouble("longitude", c.longitude);
      // The results of the two writes are dropped, so this flush is what makes sure the place is
      // on disk before the run opens the preferences.
      ASSERT_TRUE(await(prefs->flush()));
    }
    // No place is set in the options, so the run has to take the stored one.
    HeadlessNotificationOptions o;
    o.switches = {{c.switchKey, true}};
    ASSERT_TRUE(await(scheduleNotificationsHeadless(o)).scheduled);
    std::optional<platform::NotificationCentre::Request> request;
    for (const auto& r : centre->pending()) {
      if (!request && r.payload.rfind(c.payload, 0) == 0) request = r;
    }
    ASSERT_TRUE(request) << "no notification \"" << c.payload << "\"";
    const std::string prayer = NotificationPayload::parse(request->payload)->capitalizedPrayerName();
    // Created anew for each case, so the count of one call below covers this case's answer alone.
    platform::testing::FakeHostChannel screenTime("com.zandrel.zandrel.screen_time");
    screenTime.answer("syncPrayerCompletion", nullptr);
    platform::SharedPrefs::reset();
    if (c.background) {
      EXPECT_TRUE(await(runBackgroundNotificationWorker(centre->responseFor(request->id, "2"))));
    } else {
      await(startNotificationApp());
      await(centre->respond(request->id, "1"));
      ASSERT_EQ(screenTime.calls().size(), 1u);
      EXPECT_EQ(screenTime.calls()[0].arguments["prayerName"], prayer);
      // The day is sent as its local midnight in milliseconds: for Uelen that is 5 June, although
      // the notification was due on the 4th.
      EXPECT_EQ(screenTime.calls()[0].arguments["prayerDateEpochMs"],
                core::DateTime::local(c.year, c.month, c.day).millisecondsSinceEpoch());
    }
    auto opening = platform::SharedPreferences::open();
    std::shared_ptr<platform::SharedPreferences> stored = await(opening);
    const auto t = NotificationPayload::parse(request->payload)->time;
    // The two Uelen cases write the same key in the same directory. Answering 1 in the foreground
    // and 2 in the worker shows that the worker's write arrived, not the value left by the case
    // before.
    EXPECT_EQ(stored->getInt(habitKey(c.year, c.month, c.day, prayer)), c.background ? 2 : 1);
    // Where the dates differ, the calendar day must stay empty: nothing under 4 June for Uelen's
    // Fajr or 11 July for Salekhard's Isha. For Makkah both keys are the same, so the check is
    // skipped.
    if (t.day() != c.day) EXPECT_EQ(stored->getInt(habitKey(t.year(), t.month(), t.day(), prayer)), std::nullopt);
  }
}

// The Ramadan Live Activity the app started in an earlier process still shows: the host's run
// refreshes it as the app's run does, and asks for its next update.
TEST_F(HeadlessNotificationsTest, AScheduleRefreshesTheRunningRamadanActivity) {
  RamadanLiveActivityService::Dependencies d;
  // Turns on this one feature and leaves every other flag off, whatever the real flags say.
  d.isFeatureEnabled = [](FeatureFlag f) { return f == FeatureFlag::fastingLiveActivityEst2026; };
  RamadanLiveActivityService::resetForTesting(d);
  platform::testing::FakeHostChannel host(RamadanLiveActivityService::kChannel);
  host.answer("scheduleBackgroundTask", true);
  host.answer("cancelBackgroundTasks", nullptr);
  // Created directly in the system, not through the service, so the service has no id for it and
  // must find the running activity itself, as after a restart.
  const std::optional<std::string> id = platform::LiveActivitySystem::create("{}", false);
  ASSERT_TRUE(id);

  ASSERT_TRUE(schedule({{"maghribNotifications", true}}).scheduled);
  auto record = platform::LiveActivitySystem::find(*id);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->state, platform::LiveActivityState::active);
  // One run makes exactly one update.
  EXPECT_EQ(record->updates, 1);
  const auto values = core::Json::parse(record->valuesJson);
  // Makkah's Maghrib of 1 March 2026 is after 18:00 there (15:00 UTC).
  ASSERT_TRUE(values.contains("todayMaghribTime")) << record->valuesJson;
  // The value is text holding epoch seconds, hence the bounds' division by 1000. The window of
  // 15:00 to 16:00 UTC is 18:00 to 19:00 in Makkah.
  const double maghrib = std::stod(values["todayMaghribTime"].get<std::string>());
  EXPECT_GT(maghrib, double(core::DateTime::utc(2026, 3, 1, 15, 0).millisecondsSinceEpoch()) / 1000);
  EXPECT_LT(maghrib, double(core::DateTime::utc(2026, 3, 1, 16, 0).millisecondsSinceEpoch()) / 1000);
  // Being the last call matters: a cancel coming after it would drop the update just asked for.
  EXPECT_EQ(host.methods().back(), "scheduleBackgroundTask");
  EXPECT_EQ(RamadanLiveActivityService::instance().activityId(), id);
  // The service outlives the run while the manager does not, so a pointer kept here would dangle.
  EXPECT_EQ(RamadanLiveActivityService::instance().manager(), nullptr) << "the run's manager is gone";
}

}  // namespace
}  // namespace tessarin
