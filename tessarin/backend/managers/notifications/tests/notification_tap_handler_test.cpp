// Taps and actions: the tracker write and the Screen Time sync of both paths (the background one
// in a second process on the same preference file), and the Iftar navigation's guards.

#include "tessarin/backend/managers/notifications/notification_tap_handler.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "core/errors.h"
#include "core/time_zone.h"
#include "runtime/loop.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using core::DateTime;
using platform::NotificationResponse;
using platform::PendingNotificationRequest;

// One recorded tracker write, kept with its source so that a test can tell a foreground action
// from a background one.
struct Write {
  DateTime day;
  PrayerName prayer;
  int64_t status;
  PrayerSource source;
};
struct Sync {
  std::string prayer;
  int64_t status;
  DateTime day;
};

// Replaces the handler's process-wide targets with lambdas that record into this fixture, so tests
// can check what was called and with which values. The lambdas capture this, and the device zone
// is global too, so TearDown must undo both before the fixture goes away.
class TapTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    savedZone_ = &core::TimeZone::device();
    core::TimeZone::setDevice(core::TimeZone::get("Asia/Riyadh"));
    auto& t = NotificationTapTargets::current();
    t.setPrayerStatus = [this](DateTime day, PrayerName p, int64_t status, PrayerSource source) {
      // A failing write records nothing and returns a failed future, which lets a test check that
      // the handling stops there.
      if (failWrites) return runtime::Future<void>::error(std::make_exception_ptr(std::runtime_error("disk full")));
      writes.push_back({day, p, status, source});
      return runtime::Future<void>::done();
    };
    t.syncPrayerCompletion = [this](std::string p, int64_t status, DateTime day) {
      syncs.push_back({p, status, day});
      return runtime::Future<void>::done();
    };
    t.pendingRequests = [this] { return runtime::Future<std::vector<PendingNotificationRequest>>::value(pending); };
    t.openIftarOverMainTabs = [this](int index) {
      opened.push_back(index);
      return true;
    };
    t.isFeatureEnabled = [this](FeatureFlag f) { return f == FeatureFlag::iftarModalNotification2026 && iftarFlag; };
  }
  void TearDown() override {
    NotificationTapTargets::current() = {};
    core::TimeZone::setDevice(*savedZone_);
    TelemetryTest::TearDown();
  }
  // The guard is met with a stored place as well as the flag, so all three values are written.
  void completeOnboarding() {
    prefs->setDouble("latitude", 21.4).onComplete([](const auto&) {});
    prefs->setDouble("longitude", 39.8).onComplete([](const auto&) {});
    prefs->setBool("onboardingComplete", true).onComplete([](const auto&) {});
  }
  // Drives the handler to completion on the fixture's loop. The error sits in the future, and
  // get() rethrows it so that EXPECT_THROW can see it.
  void respond(std::optional<std::string> action, std::optional<std::string> payload) {
    auto f = handleNotificationResponse(NotificationResponse{1, std::move(action), std::move(payload)});
    loop.runUntilIdle();
    if (f.hasError()) f.get();
  }

  std::vector<Write> writes;
  std::vector<Sync> syncs;
  std::vector<int> opened;
  std::vector<PendingNotificationRequest> pending;
  bool failWrites = false;
  bool iftarFlag = true;

 private:
  const core::TimeZone* savedZone_ = nullptr;
};

TEST_F(TapTest, ActionsWriteTheTrackerAndSyncScreenTime) {
  struct Case {
    const char* action;
    const char* payload;
    PrayerName prayer;
    int64_t status;
  };
  // Action "1" gives status 1, and both "2" and "7" give 2, so a number other than 1 is not passed
  // through as it is. Prayer names match in any case. The last payload is 21:00 UTC on 28
  // February, which is midnight on 1 March in Riyadh, so the write belongs to 1 March.
  const Case cases[] = {
      {"1", "asr 2026-03-01T15:30:00.000", PrayerName::asr, 1},
      {"2", "asr 2026-03-01T15:30:00.000", PrayerName::asr, 2},
      {"7", "FAJR 2026-03-01T04:59:00.000", PrayerName::fajr, 2},
      {"1", "isha 2026-02-28T21:00:00.000Z", PrayerName::isha, 1},  // zoned: read as the local day
  };
  for (const auto& c : cases) {
    writes.clear();
    syncs.clear();
    respond(c.action, c.payload);
    ASSERT_EQ(writes.size(), 1u) << c.payload;
    EXPECT_EQ(writes[0].prayer, c.prayer);
    EXPECT_EQ(writes[0].status, c.status);
    EXPECT_EQ(writes[0].source, PrayerSource::notificationForeground);
    EXPECT_EQ(writes[0].day, DateTime::local(2026, 3, 1)) << c.payload;
    ASSERT_EQ(syncs.size(), 1u);
    EXPECT_EQ(syncs[0].prayer, std::string(toKeyString(c.prayer)));
    EXPECT_EQ(syncs[0].status, c.status);
    EXPECT_EQ(syncs[0].day, DateTime::local(2026, 3, 1));
  }
}

TEST_F(TapTest, NothingForUnparseablePayloadsPlainTapsOrPushPayloads) {
  // Onboarding is completed first so that an empty list of openings cannot be explained by the
  // onboarding guard.
  completeOnboarding();
  for (std::optional<std::string> payload :
       {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("isha"),
        std::optional<std::string>("{\"type\":\"fcm\",\"message\":{}} 2026-03-01T18:00:00.000")}) {
    // The last payload ends in a valid time, yet its JSON front part makes it be dropped quietly.
    // That differs from "sunrise" below, which parses as a payload but is no tracked prayer and
    // therefore throws.
    respond("1", payload);
  }
  respond(std::nullopt, "asr 2026-03-01T15:30:00.000");
  EXPECT_TRUE(writes.empty());
  EXPECT_TRUE(opened.empty());
  // A name the tracker does not know fails the response.
  EXPECT_THROW(respond("1", "sunrise 2026-03-01T06:00:00.000"), core::ArgumentError);
  EXPECT_TRUE(writes.empty());
}

TEST_F(TapTest, IftarOpensOnlyInTheWindowWithTheFlagOnboardedAndIshaPending) {
  const std::string maghrib = "maghrib 2026-03-01T18:04:00.000";
  // The second request is also later that night but is not the Isha prayer, so on its own it must
  // not allow the opening.
  pending = {{12, "Isha at 19:34", "", "isha 2026-03-01T19:34:00.000"},
             {13, "Reminder", "", "middleOfTheNight 2026-03-01T23:50:00.000"}};
  respond(std::nullopt, maghrib);
  EXPECT_TRUE(opened.empty()) << "onboarding incomplete";
  EXPECT_TRUE(logged(LogLevel::debug, "Ignoring notification tap navigation because onboarding is incomplete"));

  completeOnboarding();
  respond(std::nullopt, maghrib);
  EXPECT_EQ(opened, std::vector<int>{2});

  opened.clear();
  respond("1", maghrib);  // an action on it writes and still opens
  EXPECT_EQ(opened, std::vector<int>{2});
  EXPECT_EQ(writes.size(), 1u);

  opened.clear();
  iftarFlag = false;
  respond(std::nullopt, maghrib);
  // The flag is back on before the next two taps, so each refusal has a single cause: first the
  // date, then the prayer.
  iftarFlag = true;
  respond(std::nullopt, "maghrib 2026-03-20T18:00:00.000");
  respond(std::nullopt, "asr 2026-03-01T15:30:00.000");
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(logged(LogLevel::debug, "Ignoring non-Maghrib or out-of-window notification tap: asr"));

  pending = {{13, "Reminder", "", "middleOfTheNight 2026-03-01T23:50:00.000"}};
  respond(std::nullopt, maghrib);
  EXPECT_TRUE(opened.empty()) << "the Isha reminder never counts";

  failWrites = true;
  // Isha is pending again, so only the failed write can keep the screen closed. This fixes the
  // order: the tracker write comes before the navigation.
  pending = {{12, "Isha", "", "isha 2026-03-01T19:34:00.000"}};
  EXPECT_THROW(respond("2", maghrib), std::runtime_error);
  EXPECT_TRUE(opened.empty()) << "a failed write ends the handling";
}

TEST_F(TapTest, PendingIshaAndTheWindow) {
  DateTime maghrib = DateTime::local(2026, 3, 1, 18, 4);
  // Only id 4 has the exact name and a time after 18:04 on the same day. The next evening's entry
  // stands first, so taking the first Isha in the list would fail here.
  std::vector<PendingNotificationRequest> list = {
      {1, "", "", "isha 2026-03-02T19:34:00.000"},  // the next evening
      {2, "", "", "garbage"},
      {3, "", "", "isha 2026-03-01T18:00:00.000"},  // before Maghrib
      {4, "", "", "isha 2026-03-01T19:34:00.000"},
      {5, "", "", "Isha 2026-03-01T19:35:00.000"},  // the name is compared exactly
  };
  auto found = pendingIshaForIftar(list, maghrib);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, 4);
  EXPECT_FALSE(pendingIshaForIftar({}, maghrib));
  EXPECT_TRUE(isWithinIftarModalRamadanWindow(DateTime::local(2026, 2, 18, 18)));
  EXPECT_FALSE(isWithinIftarModalRamadanWindow(DateTime::local(2026, 3, 20, 18)));
  // Midnight at the start of 18 February is outside the window, although 18:00 on that day is
  // inside.
  EXPECT_FALSE(isWithinIftarModalRamadanWindow(DateTime::local(2026, 2, 18)));
  // The tapped payload's prayer name is matched in any case, unlike the names in the pending list
  // above.
  EXPECT_TRUE(isIftarModalEligibleNotificationPayload("MAGHRIB 2026-03-01T18:04:00.000"));
  EXPECT_FALSE(isIftarModalEligibleNotificationPayload("maghrib soon"));
  EXPECT_EQ(normalizePrayerDate(DateTime::local(2026, 3, 1, 23, 59)), DateTime::local(2026, 3, 1));
  EXPECT_THROW(statusOfAction("one"), core::ArgumentError);
}

// The background worker: a second process with its own loop and preference store on the same
// file writes through the habit service; the app sees the status after reload().
TEST_F(TapTest, BackgroundActionsWriteInTheirOwnProcessAndTheAppSeesThemAfterReload) {
  auto opening = platform::SharedPreferences::open();
  std::shared_ptr<platform::SharedPreferences> store = await(opening);
  // This store replaces the fixture's as the shared instance and is the parent's view of the file.
  // The habit target below is set before the fork, so the child inherits it.
  platform::SharedPrefs::setInstance(store);
  // The habit service's write: status for the calendar day, source notificationBackground.
  NotificationTapTargets::current().recordPrayerHabit = [](DateTime time, std::string name, PrayerHabitStatus status) {
    return SharedPrefsTrackerRepository().setPrayerStatus(normalizePrayerDate(time), prayerNameFromString(name),
                                                          statusNumber(status), PrayerSource::notificationBackground);
  };
  // The background handler answers false when there is no action or the payload cannot be parsed,
  // without raising an error.
  EXPECT_FALSE(await(notificationTapBackground({1, std::nullopt, "asr 2026-03-01T15:30:00.000"})));
  EXPECT_FALSE(await(notificationTapBackground({1, "1", "nonsense"})));

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool ok = false;
    // The child works on a new thread with a loop of its own instead of the fixture's loop copied
    // by the fork. Joining the thread before ok is read makes its result visible.
    std::thread worker([&] {
      runtime::Loop own;
      // Dropping the inherited store makes the handler open one again, as a fresh process would.
      platform::SharedPrefs::reset();  // its own memory
      auto f = notificationTapBackground({7, "1", "asr 2026-03-01T15:30:00.000"});
      f.onComplete([&](const runtime::Future<bool>& done) {
        ok = !done.hasError() && done.get();
        // The flush has to finish before the loop stops, since the parent can see only what
        // reached the file.
        auto flushing = platform::SharedPrefs::instance().flush();
        flushing.onComplete([&](const runtime::Future<bool>&) { own.stop(); });
      });
      own.run();
    });
    worker.join();
    // _exit skips the exit handlers and static destructors copied from the test runner. The exit
    // code is the only result passed back.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string key = habitKey(2026, 3, 1, "Asr");
  // The parent read the file before the child wrote to it, so its memory lacks the key until
  // reload().
  EXPECT_FALSE(store->containsKey(key));
  await(store->reload());
  EXPECT_EQ(store->getInt(key), 1);
}

}  // namespace
}  // namespace tessarin
