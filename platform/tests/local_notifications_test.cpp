// The local-notification plug-in against the host's notification centre, and the host's alarm
// service, both on their files in a fresh data directory.

#include "platform/local_notifications.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "core/errors.h"
#include "core/json.h"
#include "core/time_zone.h"
#include "platform/alarm_centre.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/app_lifecycle.h"
#include "platform/notification_centre.h"
#include "platform/permission_host.h"
#include "platform/tests/test_support.h"
#include "runtime/loop.h"

namespace platform {
namespace {

using core::DateTime;
using core::ZonedDateTime;

// Drives the notification and alarm channels inside one process: a test calls the plug-in, the
// call waits on the test loop, the installed centre answers, and the result is read from a future
// once the loop has run. The plug-in, the channel registry and the app lifecycle are process-wide
// objects that outlive a test, so teardown or the test itself puts them back. Permission answers
// and pending requests pass from one host to the next only through their files. The alarm tests
// work the same way but call the channel by method name, under a fixed clock.
class LocalNotificationsTest : public test::DataDirTest {
 protected:
  void SetUp() override {
    DataDirTest::SetUp();
    centre.emplace();
    centre->install();
  }
  // The centre goes first, while the registry and the loop it was installed on still exist. The
  // loop is then drained before the base class tears down, so no queued work is left to run after
  // that.
  void TearDown() override {
    centre.reset();
    LocalNotifications::resetForTesting();
    ChannelRegistry::instance().reset();
    loop.runUntilIdle();
    DataDirTest::TearDown();
  }

  // The future completes only when the loop runs, so get() comes second. A failure is rethrown by
  // get(), which lets callers wrap run() in EXPECT_THROW. Draining the loop does not move its
  // clock: a request due in five minutes is still pending afterwards.
  template <class T>
  T run(runtime::Future<T> f) {
    loop.runUntilIdle();
    return f.get();
  }
  void run(runtime::Future<void> f) {
    loop.runUntilIdle();
    f.get();
  }

  // Counts from the loop's start, not from its present time, so after an advance of 20 minutes
  // at(10) already lies in the past. at(60) is 01:00 UTC.
  ZonedDateTime at(int64_t minutesFromStart) {
    return ZonedDateTime(DateTime::utc(2026, 1, 1).add(core::Duration::minutes(minutesFromStart)), core::TimeZone::utc());
  }
  // The title is made from the id, so id 1 is titled "t1", which tests use to tell requests apart.
  runtime::Future<void> schedule(int64_t id, int64_t minutes, std::string payload = "") {
    return LocalNotifications::instance().zonedSchedule(id, "t" + std::to_string(id), "b", at(minutes), {}, payload);
  }

  // Declared before the centre because members are destroyed in reverse order, so the loop
  // outlasts the centre.
  runtime::TestLoop loop;  // 2026-01-01T00:00Z
  std::optional<NotificationCentre> centre;
};

TEST_F(LocalNotificationsTest, RefusesIdsOutside32BitsAndTimesNotInTheFuture) {
  struct Case {
    int64_t id;
    int64_t minutes;
    bool accepted;
  };
  // Both ends of the signed 32-bit range are taken and one step past each end is refused. Minute 0
  // equals the loop's present time and is refused too, so a fire time must be strictly later than
  // now.
  const Case cases[] = {
      {0, 5, true},           {2147483647, 5, true},  {-2147483648LL, 5, true}, {2147483648LL, 5, false},
      {-2147483649LL, 5, false}, {1, 0, false},       {2, -10, false},
  };
  for (const auto& c : cases) {
    // The call stands outside the expectation on purpose: a refusal has to arrive through the
    // future, and one thrown by the call itself would end the test here.
    auto f = schedule(c.id, c.minutes);
    loop.runUntilIdle();
    if (c.accepted) {
      EXPECT_NO_THROW(f.get()) << c.id;
    } else {
      EXPECT_THROW(f.get(), core::ArgumentError) << c.id << " at " << c.minutes;
    }
  }
  // Ids 0, 2147483647 and -2147483648 remain; the refused requests left nothing behind.
  EXPECT_EQ(centre->pending().size(), 3u);
  // The host refuses on its own too, whatever the app sends.
  auto direct = MethodChannel(LocalNotifications::kChannel)
                    .invokeMethod("zonedSchedule", core::Json{{"id", 9}, {"fireDate", 1}, {"zone", "UTC"}});
  loop.runUntilIdle();
  // This message goes round the plug-in's own check, so the error is the host's and crosses the
  // channel as a PlatformException instead of an ArgumentError.
  EXPECT_THROW(direct.get(), PlatformException);
}

TEST_F(LocalNotificationsTest, KeepsTheSoonest64AndReplacesAnId) {
  // 70 requests, latest first: the centre keeps ids 69..6 (the soonest 64).
  for (int64_t id = 0; id < 70; ++id) run(schedule(id, 1000 - id));
  // Id n fires at minute 1000 - n, so 69 is soonest at 931 and 6 is the last one kept at 994. Ids
  // 5 to 0, at 995 to 1000, were pushed out as sooner ones came in. The list is ordered by fire
  // time, soonest first.
  auto pending = run(LocalNotifications::instance().pendingNotificationRequests());
  ASSERT_EQ(pending.size(), 64u);
  EXPECT_EQ(pending.front().id, 69);
  EXPECT_EQ(pending.back().id, 6);
  // The same id moves from minute 931 to 2000, from the front of the list to the back. It replaces
  // its old entry, so the count stays at 64 and the cap drops nothing; the cancel below then
  // leaves 63.
  run(schedule(69, 2000, "isha 2026-01-02T10:00:00.000"));
  auto list = centre->pending();
  EXPECT_EQ(list.back().id, 69);
  EXPECT_EQ(list.back().payload, "isha 2026-01-02T10:00:00.000");
  run(LocalNotifications::instance().cancel(69));
  EXPECT_EQ(centre->pending().size(), 63u);
  run(LocalNotifications::instance().cancelAll());
  EXPECT_TRUE(centre->pending().empty());
}

TEST_F(LocalNotificationsTest, ARequestWhoseTimeCameIsDeliveredAndNoLongerPending) {
  run(schedule(1, 10));
  run(schedule(2, 30));
  // Minute 20 lies past the first request at 10 and before the second at 30.
  loop.advance(core::Duration::minutes(20));
  auto pending = centre->pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].id, 2);
  ASSERT_EQ(centre->delivered().size(), 1u);
  // A delivered request can still be found by its id, although the pending list no longer holds
  // it.
  EXPECT_EQ(centre->find(1)->title, "t1");
}

TEST_F(LocalNotificationsTest, AnswersReachTheForegroundHandlerWithTheCategorysActionsOnly) {
  NotificationInitializationSettings settings;
  settings.categories.push_back({"actionNotification", {{"1", "On time"}, {"2", "Late"}}});
  std::vector<NotificationResponse> seen;
  bool initialized = run(LocalNotifications::instance().initialize(
      settings,
      [&](NotificationResponse r) {
        seen.push_back(r);
        return runtime::Future<void>::done();
      },
      [](NotificationResponse) { return runtime::Future<bool>::value(true); }));
  EXPECT_TRUE(initialized);
  ASSERT_TRUE(centre->settings());
  EXPECT_EQ(centre->settings()->categories.at(0).actions.at(1).title, "Late");
  // Initialising keeps the second callback as well, where it can be reached without an instance.
  EXPECT_TRUE(LocalNotifications::backgroundHandler());

  NotificationDetails details;
  details.categoryIdentifier = "actionNotification";
  // Only this request names the category, so only it offers actions "1" and "2"; request 8 below
  // has default details and therefore none.
  run(LocalNotifications::instance().zonedSchedule(7, "Asr at 15:30", "", at(60), details, "asr 2026-01-01T01:00:00.000"));
  run(LocalNotifications::instance().zonedSchedule(8, "Sunrise", "", at(70), {}, std::nullopt));
  run(centre->respond(7, "1"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].actionId, "1");
  EXPECT_EQ(seen[0].payload, "asr 2026-01-01T01:00:00.000");
  // An action is refused for a request without a category, and so is an answer to an id the centre
  // does not know. Both are thrown directly, not through a future.
  EXPECT_THROW(centre->responseFor(8, "1"), core::StateError);  // no category
  EXPECT_THROW(centre->responseFor(99, std::nullopt), core::StateError);
  run(centre->respond(8, std::nullopt));
  EXPECT_EQ(seen.back().payload, std::nullopt);  // an empty payload is none
  // Answering takes a request off the pending list even though minutes 60 and 70 have not come,
  // since the loop never advanced here.
  EXPECT_TRUE(centre->pending().empty());
}

// Host processes that schedule and list at the same time lose no request: each change is one
// locked read-modify-write.
TEST_F(LocalNotificationsTest, ProcessesSchedulingAtOnceLoseNoRequest) {
  // Each writer gets its own block of ids, so writer 2 starts at 30. The total of 60 stays under
  // the centre's cap of 64; with more, requests dropped by the cap would look like lost writes.
  constexpr int kWriters = 4, kEach = 15;
  std::vector<std::unique_ptr<test::Child>> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.push_back(std::make_unique<test::Child>(
        std::vector<std::string>{"centre-writer", std::to_string(w * kEach), std::to_string(kEach)}));
    // Every child must be ready before the first one is told to go, otherwise an early writer
    // could finish before the next has started and the writes would not overlap.
    ASSERT_EQ(writers.back()->readLine(), "ready");
  }
  for (auto& w : writers) w->writeLine("go");
  for (auto& w : writers) {
    EXPECT_EQ(w->readLine(), "done 0");
    EXPECT_EQ(w->wait(), 0);
  }
  std::set<int64_t> ids;
  for (const auto& r : centre->pending()) ids.insert(r.id);
  EXPECT_EQ(ids.size(), size_t(kWriters * kEach));
}

// A centre file that cannot be read is set aside, not taken for an empty centre and written over.
TEST_F(LocalNotificationsTest, AnUnreadableCentreIsSetAsideNotOverwritten) {
  run(schedule(1, 10));
  const auto file = NotificationCentre::defaultFile();
  { std::ofstream(file, std::ios::trunc) << R"({"format": "zandrel-notification-centre", "pending": [{"id": 1,)"; }
  // Has to be in place before the next schedule call, because that call is what reads the damaged
  // file and logs the error.
  test::LogCatcher logs;
  run(schedule(2, 20));
  std::vector<std::filesystem::path> aside;
  for (const auto& e : std::filesystem::directory_iterator(file.parent_path())) {
    if (e.path().filename().string().starts_with("centre.json.corrupt-")) aside.push_back(e.path());
  }
  ASSERT_EQ(aside.size(), 1u);
  std::ifstream in(aside[0]);
  // The bytes are the same as those written above, so the damaged file was kept as it stood.
  // Request 1 survives only there; the new centre starts with request 2.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), R"({"format": "zandrel-notification-centre", "pending": [{"id": 1,)");
  EXPECT_TRUE(logs.contains(LogLevel::error, "Unreadable state file centre.json"));
  ASSERT_EQ(centre->pending().size(), 1u);
  EXPECT_EQ(centre->pending()[0].id, 2);
}

TEST_F(LocalNotificationsTest, LaunchDetailsAreAnsweredOnce) {
  centre->setLaunchResponse(NotificationResponse{3, std::nullopt, "maghrib 2026-03-01T18:04:00.000"});
  auto first = run(LocalNotifications::instance().getNotificationAppLaunchDetails());
  EXPECT_TRUE(first.didNotificationLaunchApp);
  EXPECT_EQ(first.response->payload, "maghrib 2026-03-01T18:04:00.000");
  // The first read consumed the response, so a second read reports an ordinary start.
  EXPECT_FALSE(run(LocalNotifications::instance().getNotificationAppLaunchDetails()).didNotificationLaunchApp);
}

TEST_F(LocalNotificationsTest, ThePermissionRequestIsTheHostsDialogShownOnce) {
  // No one to answer: no answer, which the app takes as a refusal.
  EXPECT_EQ(run(LocalNotifications::instance().requestPermissions()), std::nullopt);
  PermissionHost permissions;
  centre->setPermissionRequest([&] { return permissions.requestNotification(); });
  // The app has to be in the foreground first, so that the dialog shows as a step to inactive and
  // back to resumed.
  AppLifecycle::instance().setState(AppLifecycleState::resumed);
  std::vector<AppLifecycleState> seen;
  AppLifecycle::instance().addListener([&] { seen.push_back(*AppLifecycle::instance().state()); });
  permissions.setNotificationDialogAnswer(PermissionStatus::provisional);
  // A provisional answer counts as not granted in the plug-in's yes-or-no result.
  EXPECT_EQ(run(LocalNotifications::instance().requestPermissions()), false);
  EXPECT_EQ(seen, (std::vector{AppLifecycleState::inactive, AppLifecycleState::resumed}));
  // Answered once: a second request shows nothing and keeps the answer.
  permissions.setNotificationDialogAnswer(PermissionStatus::granted);
  EXPECT_EQ(run(LocalNotifications::instance().requestPermissions()), false);
  EXPECT_EQ(seen.size(), 2u);
  // The lifecycle is process-wide and the fixture's teardown does not touch it, so the test puts
  // it back itself.
  AppLifecycle::instance().reset();
}

// The answer outlives the process that got it, as the phone keeps it: the next host reads the
// same status and shows no second dialog; a host that keeps nothing starts undecided.
TEST_F(LocalNotificationsTest, AKeptPermissionAnswerHoldsInTheNextProcess) {
  struct Case {
    const char* name;
    PermissionStatus answer;
    bool granted;
  };
  for (const Case& c : {Case{"allowed", PermissionStatus::granted, true}, Case{"refused", PermissionStatus::denied, false},
                        Case{"provisional", PermissionStatus::provisional, false}}) {
    SCOPED_TRACE(c.name);
    // Each case must start undecided; an answer left by the previous case would keep the dialog
    // from being shown.
    std::filesystem::remove(PermissionHost::defaultFile());
    {
      // The inner scope ends this host before the next one is made, so the file is the only thing
      // that links them.
      PermissionHost first;
      first.keepAnswersIn();
      first.setNotificationDialogAnswer(c.answer);
      EXPECT_EQ(first.requestNotification(), c.granted);
      loop.runUntilIdle();
    }
    PermissionHost next;
    next.keepAnswersIn();
    EXPECT_EQ(next.notificationStatus(), c.answer);
    // The dialog was shown: another answer changes nothing.
    next.setNotificationDialogAnswer(c.granted ? PermissionStatus::denied : PermissionStatus::granted);
    // The answer prepared just before is the opposite one: a case that was granted gets denied,
    // the others get granted. A second dialog would therefore flip this result.
    EXPECT_EQ(next.requestNotification(), c.granted);
    EXPECT_EQ(next.notificationStatus(), c.answer);
    loop.runUntilIdle();
  }
  // A status set by the host is kept too; a host that keeps nothing starts undecided.
  {
    PermissionHost host;
    host.keepAnswersIn();
    host.setNotificationStatus(PermissionStatus::permanentlyDenied);
  }
  PermissionHost kept;
  kept.keepAnswersIn();
  EXPECT_EQ(kept.notificationStatus(), PermissionStatus::permanentlyDenied);
  PermissionHost forgetful;
  // Undecided and refused both read as denied, so the status alone cannot tell them apart. The
  // request below does: an undecided host can still be granted, a kept refusal cannot.
  EXPECT_EQ(forgetful.notificationStatus(), PermissionStatus::denied);
  forgetful.setNotificationDialogAnswer(PermissionStatus::granted);
  EXPECT_TRUE(forgetful.requestNotification());
  AppLifecycle::instance().reset();
}

TEST_F(LocalNotificationsTest, AnUnreadableKeptAnswerStartsUndecided) {
  const auto file = PermissionHost::defaultFile();
  // In turn: broken syntax, a status word that is not known, a number where an object belongs, and
  // an array at the top level.
  for (const char* text : {"{not json", R"({"notification": {"status": "sometimes"}})", R"({"notification": 3})", "[]"}) {
    SCOPED_TRACE(text);
    // An output stream does not create missing directories and fails silently, in which case the
    // loop would test an absent file instead of an unreadable one.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
    PermissionHost host;
    host.keepAnswersIn();
    EXPECT_EQ(host.notificationStatus(), PermissionStatus::denied);
    host.setNotificationDialogAnswer(PermissionStatus::granted);
    EXPECT_TRUE(host.requestNotification());
    loop.runUntilIdle();
    // The new answer has taken the place of the unreadable text, so the next host can read it.
    PermissionHost next;
    next.keepAnswersIn();
    EXPECT_EQ(next.notificationStatus(), PermissionStatus::granted);
    std::filesystem::remove(file);
  }
  AppLifecycle::instance().reset();
}

class AlarmCentreTest : public test::DataDirTest {
 protected:
  void SetUp() override {
    DataDirTest::SetUp();
    alarms.emplace();
    // The clock stands still at 1000, which makes any earlier fire date already past.
    alarms->setClock([] { return int64_t(1000); });
    alarms->install();
  }
  void TearDown() override {
    alarms.reset();
    ChannelRegistry::instance().reset();
    loop.runUntilIdle();
    DataDirTest::TearDown();
  }
  // Calls by method name over the channel, as the app's messages arrive, and rethrows the host's
  // error from get().
  core::Json call(const std::string& method, core::Json args = nullptr) {
    auto f = MethodChannel(AlarmCentre::kChannel).invokeMethod(method, std::move(args));
    loop.runUntilIdle();
    return f.get();
  }
  runtime::TestLoop loop;
  std::optional<AlarmCentre> alarms;
};

TEST_F(AlarmCentreTest, ABatchReplacesEveryAlarmAndARingIsConsumedOnce) {
  EXPECT_EQ(call("isAvailable"), true);
  EXPECT_EQ(call("authorizationStatus"), "notDetermined");
  EXPECT_EQ(call("requestAuthorization"), "authorized");
  EXPECT_EQ(call("lastBatchResult"), nullptr);
  core::Json batch{{"alarms",
                    {{{"fireDate", 5000}, {"title", "Fajr"}, {"kind", "fajr"}, {"soundName", "fajr_athan.mp3"}},
                     {{"fireDate", 3000}, {"title", "Isha"}, {"kind", "isha"}},
                     {{"fireDate", 900}, {"title", "late"}, {"kind", "asr"}}}},
                   {"stopLabel", "Stop"},
                   {"openLabel", "Open"}};
  // The fire date 900 lies before the clock's 1000, so that alarm counts as failed and does not
  // stop the other two from being scheduled.
  EXPECT_EQ(call("scheduleBatch", batch), (core::Json{{"requested", 3}, {"scheduled", 2}, {"failed", 1}}));
  auto list = alarms->alarms();
  ASSERT_EQ(list.size(), 2u);
  // The list is ordered by fire date, not by place in the batch: isha at 3000 comes before fajr at
  // 5000.
  EXPECT_EQ(list[0].kind, "isha");
  EXPECT_EQ(list[1].soundName, "fajr_athan.mp3");
  EXPECT_EQ(alarms->openLabel(), "Open");

  ASSERT_TRUE(alarms->ring("fajr", 5030));
  // Ringing takes the alarm off the list, so the same kind cannot ring twice. That leaves only
  // isha, which is why cancelAll later counts one.
  EXPECT_FALSE(alarms->ring("fajr", 5030));
  EXPECT_EQ(call("checkNavigateToHome"), true);
  EXPECT_EQ(call("checkNavigateToHome"), false);
  core::Json interactions = call("consumeAlarmInteractions");
  ASSERT_EQ(interactions.size(), 1u);
  // The interaction carries both times: 5000, when the alarm was due, and 5030, the time passed to
  // ring().
  EXPECT_EQ(interactions[0]["scheduledFireDate"], 5000);
  EXPECT_EQ(interactions[0]["interactedAt"], 5030);
  EXPECT_TRUE(call("consumeAlarmInteractions").empty());

  core::Json cancelled = call("cancelAll");
  EXPECT_EQ(cancelled["remaining"], 0);
  EXPECT_EQ(cancelled["verified"], true);
  EXPECT_TRUE(call("currentAlarms").empty());
  // The last batch then tells the list it heads: none scheduled, every alarm cancelled.
  EXPECT_EQ(call("lastBatchResult"),
            (core::Json{{"requested", 0}, {"scheduled", 0}, {"failed", 0}, {"cancelled", cancelled["cancelled"]}}));
  EXPECT_EQ(cancelled["cancelled"], 1);
  alarms->setAvailable(false);
  alarms->setAuthorization("denied");
  EXPECT_EQ(call("isAvailable"), false);
  EXPECT_EQ(call("authorizationStatus"), "denied");
}

}  // namespace
}  // namespace platform
