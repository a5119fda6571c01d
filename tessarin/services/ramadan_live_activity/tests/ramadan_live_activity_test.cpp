/*
 * Runs the service against the test activity system, with a fake host channel where the scheduling
 * replies matter. Every test gets a new service whose feature flag, frame phase and prayer times
 * come from the fixture, and moves time with at() or loop.advance(). Results are read from what
 * the service leaves behind: its own state, the system's list and update counts, the app group's
 * items, the preferences and the log.
 */
#include "tessarin/services/ramadan_live_activity/ramadan_live_activity_service.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/app_group_items.h"
#include "platform/live_activities.h"
#include "platform/testing/fake_host.h"
#include "tessarin/backend/managers/tests/prayer_manager_test_support.h"
#include "tessarin/utils/day_key_helper.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;
using core::Json;
using platform::LiveActivityState;
using platform::LiveActivitySystem;
using platform::testing::FakeHostChannel;
using Service = RamadanLiveActivityService;

class RamadanLiveActivityTest : public testing::ManagerTest {
 protected:
  void SetUp() override {
    // The base goes first, because the lines below use members it provides.
    testing::ManagerTest::SetUp();
    // Riyadh keeps one offset all year, so no clock change disturbs the hour counts in these
    // tests.
    zone("Asia/Riyadh");
    flags[FeatureFlag::fastingLiveActivityEst2026] = true;
    // Only stores the dependencies; the service itself is made at the first service() call of the
    // test.
    reset();
    PrayerTimeManagerSettings s;
    s.latitude = 21.4;
    s.longitude = 39.8;
    make(s);
  }
  void TearDown() override {
    // Work that was posted or left unawaited finishes while the service still exists. The base is
    // torn down last, because dropping the service still uses the channel.
    loop.runUntilIdle();
    Service::resetForTesting();
    // Takes out a bridge that a test has put in, so that it does not carry over to the next one.
    platform::LiveActivityBridge::setInstance(nullptr);
    testing::ManagerTest::TearDown();
  }

  // Fajr at 05:00 and Maghrib at 18:00 of every local day, unless told otherwise.
  void reset(bool withDefaultCity = false) {
    Service::Dependencies d;
    // The lambdas read the fixture's members when called, so a test can change a flag, the frame
    // phase or the missing Fajr after the service has been made.
    d.isFeatureEnabled = [this](FeatureFlag f) { return flags[f]; };
    d.midFrame = [this] { return midFrame; };
    // Left empty, it is filled by the service's constructor with the catalogue's text.
    if (!withDefaultCity) d.unknownLocationText = [] { return runtime::Future<std::string>::value("Unknown Location"); };
    d.prayerTime = [this](const PrayerTimeManager&, PrayerTime p, int days) -> std::optional<DateTime> {
      if (p == PrayerTime::fajr && days == 1 && noTomorrowFajr) return std::nullopt;
      DateTime now = DateTime::now();
      // The day is counted from the test clock's date, so at() moves the prayer times along with
      // it. From 1 March, -1 gives 28 February.
      DateTime day = addCalendarDays(DateTime::local(now.year(), now.month(), now.day()), days);
      // Any prayer but Fajr reads 18:00, which is enough because the service asks only for Fajr
      // and Maghrib.
      return DateTime::local(day.year(), day.month(), day.day(), p == PrayerTime::fajr ? 5 : 18);
    };
    Service::resetForTesting(std::move(d));
  }
  // Sets the clock to a time on 1 March 2026; the timer test uses loop.advance() instead to let
  // time run.
  void at(int hour, int minute = 0) { loop.setWallClock(DateTime::local(2026, 3, 1, hour, minute)); }
  Service& service() { return Service::instance(); }
  Json item(const std::string& key) { return await(platform::AppGroupItemWriter::instance().getItem(key)); }

  bool midFrame = false;
  bool noTomorrowFajr = false;
};

TEST_F(RamadanLiveActivityTest, StartWritesTheValuesAndAfterSevenHoursARestartTakesANewId) {
  FakeHostChannel host(Service::kChannel);
  host.answer("scheduleBackgroundTask", true);
  host.answer("cancelBackgroundTasks", nullptr);
  at(12);
  std::optional<std::string> id = await(service().startLiveActivity(manager.get()));
  ASSERT_TRUE(id);
  EXPECT_EQ(prefs->getString(Service::kActivityIdKey), id);
  // Whole seconds as text, computed here the same way the service does it.
  EXPECT_EQ(item(*id + "_todayFajrTime"), Json(std::to_string(DateTime::local(2026, 3, 1, 5).millisecondsSinceEpoch() / 1000)));
  EXPECT_EQ(item(*id + "_yesterdayMaghribTime"), Json(std::to_string(DateTime::local(2026, 2, 28, 18).millisecondsSinceEpoch() / 1000)));
  EXPECT_EQ(item(*id + "_cityName"), Json("Unknown Location"));
  EXPECT_EQ(item(*id + "_hijriOffset"), Json("0"));

  // 6 hours 59 minutes after the start counts as 6 whole hours, so this is still a plain update
  // and the id stays.
  at(18, 59);
  (void)prefs->setString("cityName", "Makkah");
  EXPECT_TRUE(await(service().updateLiveActivityIfActive(manager.get())));
  EXPECT_EQ(service().activityId(), id);
  // One, not two: creating the activity does not count as an update.
  EXPECT_EQ(LiveActivitySystem::find(*id)->updates, 1);
  EXPECT_EQ(item(*id + "_cityName"), Json("Makkah"));

  // Exactly seven hours, the first moment at which the update becomes a restart.
  at(19, 0);
  EXPECT_TRUE(await(service().updateLiveActivityIfActive(manager.get())));
  ASSERT_TRUE(service().activityId());
  EXPECT_NE(service().activityId(), id);
  EXPECT_EQ(LiveActivitySystem::find(*id)->state, LiveActivityState::ended);
  // The end removes the stored id and the new start writes its own, so the preference must follow
  // the replacement.
  EXPECT_EQ(prefs->getString(Service::kActivityIdKey), service().activityId());
  // A second start while one runs updates it and gives its id.
  std::optional<std::string> running = service().activityId();
  EXPECT_EQ(await(service().startLiveActivity(manager.get())), running);
  // The ended activity stays in the list beside the running one; a third entry would mean the
  // second start had created another.
  EXPECT_EQ(LiveActivitySystem::list().size(), 2u);
}

TEST_F(RamadanLiveActivityTest, TheNextUpdateIsTheNextSignificantTimeOrFiveMinutesPastMidnight) {
  FakeHostChannel host(Service::kChannel);
  host.answer("scheduleBackgroundTask", true);
  host.answer("cancelBackgroundTasks", nullptr);
  struct Case {
    int hour, minute;
    bool noTomorrowFajr;
    DateTime expected;
  } cases[] = {
      {3, 0, false, DateTime::local(2026, 3, 1, 5)},           // before Fajr: Fajr
      {12, 0, false, DateTime::local(2026, 3, 1, 18)},         // between: Maghrib
      {18, 5, false, DateTime::local(2026, 3, 1, 18, 10)},     // just after Maghrib: Maghrib + 10 min
      {18, 30, false, DateTime::local(2026, 3, 2, 5)},         // later: tomorrow's Fajr
      {21, 0, true, DateTime::local(2026, 3, 2, 0, 5)},        // without tomorrow's Fajr: 00:05
  };
  for (const auto& c : cases) {
    at(c.hour, c.minute);
    noTomorrowFajr = c.noTomorrowFajr;
    // Only the first case starts an activity, and the others reuse it. The last one could not
    // start its own, since a start needs tomorrow's Fajr.
    if (!service().isActive()) ASSERT_TRUE(await(service().startLiveActivity(manager.get())));
    // Drops the calls made by the start, so that only those of the rescheduling below are
    // compared.
    host.clearCalls();
    await(service().scheduleSignificantTimeUpdates());
    // The order counts as well: the old task is cancelled before the new one is requested.
    ASSERT_EQ(host.methods(), (std::vector<std::string>{"cancelBackgroundTasks", "scheduleBackgroundTask"}));
    EXPECT_EQ(host.calls()[1].arguments, (Json{{"timestamp", double(c.expected.millisecondsSinceEpoch()) / 1000.0}}))
        << c.hour << ":" << c.minute;
    // The host accepted the task, so no timer may run beside it.
    EXPECT_FALSE(service().fallbackTimerPending());
  }
}

TEST_F(RamadanLiveActivityTest, AHostThatCannotScheduleGetsTheInAppTimer) {
  FakeHostChannel host(Service::kChannel);
  // A plain false is a refusal without an error, which takes the branch that logs and falls back.
  host.answer("scheduleBackgroundTask", false);
  host.answer("cancelBackgroundTasks", nullptr);
  at(12);
  std::optional<std::string> id = await(service().startLiveActivity(manager.get()));
  ASSERT_TRUE(id);
  EXPECT_TRUE(service().fallbackTimerPending());
  EXPECT_EQ(service().fallbackTarget(), DateTime::local(2026, 3, 1, 18));
  // The service's warning reaches the app's log at debug level, with its own level and the time
  // written into the text.
  EXPECT_TRUE(logged(LogLevel::debug, "WARNING: " + liveActivityTimeText(DateTime::now()) +
                                          ": Failed to schedule native background task, falling back to timer"));
  // From 12:00 to Maghrib at 18:00 is six hours; one second short of that the timer must not have
  // fired.
  loop.advance(Duration::hours(6) - Duration::seconds(1));
  EXPECT_EQ(LiveActivitySystem::find(*id)->updates, 0);
  loop.advance(Duration::seconds(1));
  // The timer fires at exactly 18:00. Maghrib itself is then no longer later than now, which
  // leaves 18:10 as the nearest time.
  EXPECT_EQ(LiveActivitySystem::find(*id)->updates, 1);
  // The update registered the next one, Maghrib + 10 minutes.
  EXPECT_EQ(service().fallbackTarget(), DateTime::local(2026, 3, 1, 18, 10));
  // No host at all: the same, with the error in the log.
  host.fail("scheduleBackgroundTask", "gone", "no scheduler");
  // An error reply goes through the catch in scheduleAt(), not the refusal branch, and must end in
  // a timer too.
  await(service().scheduleSignificantTimeUpdates());
  EXPECT_TRUE(service().fallbackTimerPending());
}

TEST_F(RamadanLiveActivityTest, SystemVersions) {
  struct Case {
    const char* name;
    const char* version;
    bool supported;
  } cases[] = {
      {"iOS", "16.0", false}, {"iOS", "16", false},  {"iOS", "16.1", true}, {"iOS", "16.1.2", true},
      {"iOS", "17", true},    {"iOS", "15.9", false}, {"iOS", "", false},    {"iOS", "sixteen", false},
      {"iOS", "16.x", false}, {"Linux", "6.1.0-18-amd64", true},
  };
  // "16" fails because its minor reads as 0, and "16.x" because its minor is unreadable. The Linux
  // version passes without being parsed at all.
  for (const auto& c : cases) EXPECT_EQ(liveActivitiesSystemVersionSupported(c.name, c.version), c.supported) << c.version;
  EXPECT_TRUE(await(service().isSupported()));  // the host plays the newest system
  LiveActivitySystem::setEnabled(false);
  // The version still passes, so this false comes from the bridge's own answer.
  EXPECT_FALSE(await(service().isSupported()));
}

TEST_F(RamadanLiveActivityTest, OnlyActivitiesTheSystemStillShowsAreAdoptedOrKept) {
  std::string ended = *LiveActivitySystem::create("{}", false);
  LiveActivitySystem::setState(ended, LiveActivityState::ended);
  std::string dismissed = *LiveActivitySystem::create("{}", false);
  LiveActivitySystem::setState(dismissed, LiveActivityState::dismissed);
  // Neither listed activity counts, so nothing is adopted and the start below has to create a
  // third one.
  EXPECT_FALSE(await(service().checkSystemActivityState()));
  EXPECT_FALSE(service().isActive());
  at(12);
  std::optional<std::string> started = await(service().startLiveActivity(manager.get()));
  ASSERT_TRUE(started);
  EXPECT_NE(*started, ended);
  EXPECT_NE(*started, dismissed);

  // The user dismisses it: the remembered id is forgotten.
  LiveActivitySystem::setState(*started, LiveActivityState::dismissed);
  // Here the service has an id of its own, so the check looks that one up rather than searching
  // for one to adopt.
  EXPECT_FALSE(await(service().checkSystemActivityState()));
  EXPECT_FALSE(service().isActive());

  // An unknown one counts: adopted, without a manager or the stored id.
  std::string unknown = *LiveActivitySystem::create("{}", false);
  LiveActivitySystem::setState(unknown, LiveActivityState::unknown);
  (void)prefs->remove(Service::kActivityIdKey);
  EXPECT_TRUE(await(service().checkSystemActivityState()));
  EXPECT_EQ(service().activityId(), unknown);
  // The real start is not known on adoption, so the time is now; the two are equal because the
  // test clock stands still in between.
  EXPECT_EQ(service().startTime(), DateTime::now());
  // The dismissal above cleared the manager, and adopting does not bring one.
  EXPECT_EQ(service().manager(), nullptr);
  // Adoption sets the id in memory and does not write it to the preferences.
  EXPECT_FALSE(prefs->containsKey(Service::kActivityIdKey));
  LiveActivitySystem::setState(unknown, LiveActivityState::stale);
  // A stale activity is still on show, so the id the service holds is kept.
  EXPECT_TRUE(await(service().checkSystemActivityState()));
}

TEST_F(RamadanLiveActivityTest, TheHostsUpdateAfterAColdStartAdoptsWithoutUpdating) {
  at(12);
  // Created in the system directly, as if left over from an earlier run, so the service does not
  // know its id yet.
  std::string running = *LiveActivitySystem::create("{}", false);
  service();  // made at start-up, which installs its handler
  Json answer = await(platform::ChannelRegistry::instance().invokeOnApp(Service::kChannel, "updateLiveActivity"));
  EXPECT_TRUE(answer.is_null());
  EXPECT_EQ(service().activityId(), running);
  // Adopted but not updated, because without a manager there are no prayer times to send.
  EXPECT_EQ(LiveActivitySystem::find(running)->updates, 0);
  // With a manager known, the host's call updates.
  EXPECT_TRUE(await(service().updateLiveActivityIfActive(manager.get())));
  EXPECT_TRUE(await(platform::ChannelRegistry::instance().invokeOnApp(Service::kChannel, "updateLiveActivity")).is_null());
  // One update from the direct call, which also supplied the manager, and one from the host's
  // call.
  EXPECT_EQ(LiveActivitySystem::find(running)->updates, 2);
  // A method name the service does not handle gets the same null answer, not an error.
  EXPECT_TRUE(await(platform::ChannelRegistry::instance().invokeOnApp(Service::kChannel, "somethingElse")).is_null());
}

TEST_F(RamadanLiveActivityTest, TheFlagOffEndsAtTheNextUpdate) {
  at(12);
  std::optional<std::string> id = await(service().startLiveActivity(manager.get()));
  ASSERT_TRUE(id);
  flags[FeatureFlag::fastingLiveActivityEst2026] = false;
  // False although an activity was running: the update found the flag off and ended it instead.
  EXPECT_FALSE(await(service().updateLiveActivityIfActive(manager.get())));
  EXPECT_FALSE(service().isActive());
  EXPECT_EQ(LiveActivitySystem::find(*id)->state, LiveActivityState::ended);
  EXPECT_FALSE(prefs->containsKey(Service::kActivityIdKey));
  // With the id already gone, a second end only logs a warning and gives false.
  EXPECT_FALSE(await(service().endLiveActivity()));
  EXPECT_TRUE(loggedContaining(LogLevel::debug, "Cannot end Live Activity: iOS check failed or no active ID"));
}

// A bridge whose end always fails.
class RefusingBridge : public platform::SystemLiveActivityBridge {
 public:
  runtime::Future<Json> endActivity(std::string) override {
    // The failure arrives through the future, so it is raised at the co_await in endNow(), before
    // that function's own clean-up. Creating an activity still works, as the rest is inherited.
    return runtime::Future<Json>::error(std::make_exception_ptr(std::runtime_error("refused")));
  }
};

TEST_F(RamadanLiveActivityTest, AFailedEndStillForgetsTheActivity) {
  // Put in before the start, so that the same bridge creates the activity and later refuses to end
  // it.
  platform::LiveActivityBridge::setInstance(std::make_shared<RefusingBridge>());
  at(12);
  ASSERT_TRUE(await(service().startLiveActivity(manager.get())));
  // False reports the refusal, yet the id and its stored copy must both be gone, or the app could
  // never start another activity.
  EXPECT_FALSE(await(service().endLiveActivity()));
  EXPECT_FALSE(service().isActive());
  EXPECT_FALSE(prefs->containsKey(Service::kActivityIdKey));
  EXPECT_TRUE(loggedContaining(LogLevel::debug, "Failed to end Ramadan Live Activity: refused"));
}

TEST_F(RamadanLiveActivityTest, MidFrameTheUpdateAndTheEndWaitForAPostedTask) {
  at(12);
  std::optional<std::string> id = await(service().startLiveActivity(manager.get()));
  ASSERT_TRUE(id);
  // Set only after the start, so the activity already exists when the frame begins.
  midFrame = true;
  auto f = service().updateLiveActivityIfActive(manager.get());
  // The update has only been posted or is still waiting, so its future cannot be done until the
  // loop runs.
  EXPECT_FALSE(f.isDone());
  EXPECT_TRUE(await(std::move(f)));
  EXPECT_EQ(LiveActivitySystem::find(*id)->updates, 1);
  EXPECT_TRUE(await(service().endLiveActivity()));
  // This line is logged only on the posted path, which shows that the end did not run directly.
  EXPECT_TRUE(loggedContaining(LogLevel::debug, "Ending Live Activity on scheduled task"));
  EXPECT_FALSE(service().isActive());
}

TEST_F(RamadanLiveActivityTest, MissingTimesAndTheLaunchPreference) {
  // One of the four times is enough to stop the start, and no activity may be left behind in the
  // system.
  noTomorrowFajr = true;
  EXPECT_EQ(await(service().startLiveActivity(manager.get())), std::nullopt);
  EXPECT_TRUE(loggedContaining(LogLevel::debug, "Can't start Live Activity: some prayer times are missing"));
  EXPECT_TRUE(LiveActivitySystem::list().empty());

  EXPECT_FALSE(prefs->containsKey(Service::kActivateOnLaunchKey));
  EXPECT_TRUE(service().shouldActivateLiveActivityOnLaunch());
  // Reading the preference stored its default; the read after the explicit false shows that a
  // stored value wins over it.
  EXPECT_EQ(prefs->getBool(Service::kActivateOnLaunchKey), true);
  service().setShouldActivateLiveActivityOnLaunch(false);
  EXPECT_FALSE(service().shouldActivateLiveActivityOnLaunch());
}

TEST_F(RamadanLiveActivityTest, TheCataloguesUnknownLocation) {
  // Replaces the dependencies from SetUp, which is possible because no service has been made yet.
  // The expected text matches the stub's wording, but here it comes from the catalogue.
  reset(true);
  at(12);
  std::optional<std::string> id = await(service().startLiveActivity(manager.get()));
  ASSERT_TRUE(id);
  EXPECT_EQ(item(*id + "_cityName"), Json("Unknown Location"));
}

}  // namespace
}  // namespace tessarin
