/*
 * Checks the window calculation by itself, then drives the nudge service against a local HTTPS
 * server acting as the push registry and a fake host channel acting as the native side. The
 * fixture wires both into the process-wide service through its Dependencies and controls the
 * clock, the preferences and the opt-in flag. Tests set replies by path, or by path and call
 * number, call the service, and then compare request bodies, host calls, stored keys and tracked
 * events. Server counts last for a whole test, even when reset() puts a new service in place.
 */
#include "tessarin/services/prayer_la_nudge/prayer_la_nudge_service.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <mutex>

#include "core/json.h"
#include "core/time_zone.h"
#include "platform/channels.h"
#include "platform/http.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/testing/fake_host.h"
#include "platform/testing/https_test_server.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;
using core::Json;
using platform::testing::FakeHostChannel;
using platform::testing::HttpsTestServer;
using platform::testing::TestCertificates;
using platform::testing::TestRequest;
using platform::testing::TestResponse;
using Service = PrayerLaNudgeService;

// Fixed local hours make the windows easy to predict. Passing the same hour for Maghrib and Isha
// gives a Maghrib window of zero length, which buildPrayerWindows leaves out.
DailyPrayerTimes dayAt(int y, int m, int d, int maghribHour = 18, int ishaHour = 19) {
  return {DateTime::local(y, m, d, 5), DateTime::local(y, m, d, 6, 30), DateTime::local(y, m, d, 12),
          DateTime::local(y, m, d, 15), DateTime::local(y, m, d, maghribHour), DateTime::local(y, m, d, ishaHour)};
}

TEST(PrayerWindowsTest, WindowsOfFourDaysAndTheirEdges) {
  core::TimeZone::setDevice(core::TimeZone::get("Europe/Berlin"));
  std::vector<DailyPrayerTimes> days = {dayAt(2026, 1, 4), dayAt(2026, 1, 5, 18, 18), dayAt(2026, 1, 6), dayAt(2026, 1, 7),
                                        dayAt(2026, 1, 8)};
  std::vector<PrayerWindow> w = buildPrayerWindows(days);
  // Four days of five, less the 5th's Maghrib, whose Isha does not come after it.
  ASSERT_EQ(w.size(), 19u);
  EXPECT_EQ(w[0].toJson(), (Json{{"day", "2026-01-04"}, {"prayer", "fajr"},
                                 {"window_start", DateTime::local(2026, 1, 4, 5).millisecondsSinceEpoch() / 1000},
                                 {"window_end", DateTime::local(2026, 1, 4, 6, 30).millisecondsSinceEpoch() / 1000}}));
  // Isha is the fifth window of the 4th and runs over midnight, from 19:00 to the 5th's Fajr at
  // 05:00.
  EXPECT_EQ(w[4].prayer, PrayerName::isha);
  EXPECT_EQ(w[4].end, DateTime::local(2026, 1, 5, 5));
  std::vector<std::string> fifth;
  for (const auto& x : w) {
    if (x.day == "2026-01-05") fifth.push_back(std::string(name(x.prayer)));
  }
  EXPECT_EQ(fifth, (std::vector<std::string>{"fajr", "dhuhr", "asr", "isha"}));
  // 01:30 before Fajr: yesterday's Isha, under yesterday's day.
  auto now = currentOrNextWindow(days, DateTime::local(2026, 1, 6, 1, 30));
  ASSERT_TRUE(now);
  EXPECT_EQ(now->prayer, PrayerName::isha);
  EXPECT_EQ(now->day, "2026-01-05");
  // Between sunrise and Dhuhr: the next is that day's Dhuhr.
  auto next = currentOrNextWindow(days, DateTime::local(2026, 1, 6, 9));
  EXPECT_EQ(next->prayer, PrayerName::dhuhr);
  EXPECT_EQ(next->day, "2026-01-06");
  // The list ends with the 8th, whose Fajr only closes the 7th's Isha, so by the 9th there is
  // neither an open window nor a later one.
  EXPECT_EQ(currentOrNextWindow(days, DateTime::local(2026, 1, 9, 9)), std::nullopt);
  // Whole seconds, the fraction dropped.
  PrayerWindow x{"2026-01-05", PrayerName::dhuhr, DateTime::local(2026, 1, 5, 12, 0, 0, 400), DateTime::local(2026, 1, 5, 15)};
  // The start lies 400 ms past noon, and the division by 1000 brings it back to the second of noon
  // itself.
  EXPECT_EQ(x.toJson()["window_start"], DateTime::local(2026, 1, 5, 12).millisecondsSinceEpoch() / 1000);
  EXPECT_EQ(dayStringFor(DateTime::local(2026, 1, 5, 23, 59)), "2026-01-05");
  // 2026 is not a leap year, so the text has the right form but names no real date.
  EXPECT_EQ(parseDayString("2026-02-29"), std::nullopt);
  // The month has a single digit, which makes the text nine characters long instead of ten.
  EXPECT_EQ(parseDayString("2026-2-28"), std::nullopt);
  EXPECT_EQ(parseDayString("2026-02-28"), DateTime::local(2026, 2, 28));
}

// Each window goes under its list's own date, the day the log-prayer intent records it on: at
// Uelen 5 June's Fajr begins at 23:57 on the 4th, and that Fajr's window is the 5th's, not a
// second Fajr of the 4th.
TEST(PrayerWindowsTest, AFajrBegunTheEveningBeforeIsItsOwnDaysWindow) {
  core::TimeZone::setDevice(core::TimeZone::get("Asia/Anadyr"));
  // The date of Fajr is passed apart from the day d, since it may fall on the evening before; the
  // other five times stay on d.
  auto uelen = [](int d, int fajrDay, int fajrHour, int fajrMinute) {
    return DailyPrayerTimes{DateTime::local(2027, 6, fajrDay, fajrHour, fajrMinute), DateTime::local(2027, 6, d, 0, 16),
                            DateTime::local(2027, 6, d, 11, 22), DateTime::local(2027, 6, d, 17, 35),
                            DateTime::local(2027, 6, d, 22, 27), DateTime::local(2027, 6, d, 22, 39)};
  };
  const std::vector<DailyPrayerTimes> days = {uelen(3, 3, 0, 4), uelen(4, 4, 0, 0), uelen(5, 4, 23, 57),
                                              uelen(6, 5, 23, 53), uelen(7, 6, 23, 49)};
  std::vector<std::string> fajrDays;
  for (const auto& w : buildPrayerWindows(days)) {
    if (w.prayer == PrayerName::fajr) fajrDays.push_back(w.day);
  }
  EXPECT_EQ(fajrDays, (std::vector<std::string>{"2027-06-03", "2027-06-04", "2027-06-05", "2027-06-06"}));
  // The 4th's Isha runs from 22:39 to 23:57 and is over by 23:58, while the 5th's Fajr runs from
  // 23:57 to 00:16 and holds the moment.
  auto now = currentOrNextWindow(days, DateTime::local(2027, 6, 4, 23, 58));
  ASSERT_TRUE(now);
  EXPECT_EQ(now->prayer, PrayerName::fajr);
  EXPECT_EQ(now->day, "2027-06-05");
}

// Sets up the service with a real HTTP client and a scripted server. The server's handlers and
// count() share counts under the mutex; scripted, statusOf and bodyOf are to be filled before the
// call that should meet them.
class NudgeTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    // The device zone is process-wide, so the earlier one is remembered here and put back in
    // TearDown.
    savedZone = &core::TimeZone::device();
    core::TimeZone::setDevice(core::TimeZone::get("Europe/Berlin"));
    // The dates in the tests hang on this clock: it is 10 March at 10:00 in Berlin, so a log of
    // the 9th is still fresh and one of the 2nd has expired.
    loop.setWallClock(DateTime::local(2026, 3, 10, 10));
    certificates = TestCertificates::make();
    server = std::make_unique<HttpsTestServer>(certificates);
    for (const char* path : {"/la/token", "/la/schedule", "/la/activity", "/la/logs", "/la/test-nudge"}) {
      server->on("POST", path, [this, path](const TestRequest& r) {
        std::lock_guard lock(mutex);
        // Calls are numbered from 1 for each path. A scripted entry such as "/la/logs#5" changes
        // the reply to the fifth call only; the others take statusOf for the path, where 0, the
        // value of a missing map entry, stands for 200.
        int n = ++counts[path];
        auto it = scripted.find(std::string(path) + "#" + std::to_string(n));
        int s = it != scripted.end() ? it->second : statusOf[path];
        (void)r;
        // A path without a body of its own answers with an empty JSON object, so the reply still
        // parses.
        return TestResponse{.status = s == 0 ? 200 : s, .body = bodyOf[path].empty() ? "{}" : bodyOf[path]};
      });
    }
    server->on("DELETE", "/la/token", [this](const TestRequest&) {
      std::lock_guard lock(mutex);
      // Deletions are counted under a key with the method in front, as uploads of the token use
      // the same path.
      ++counts["DELETE /la/token"];
      return TestResponse{.status = statusOf["DELETE /la/token"] == 0 ? 200 : statusOf["DELETE /la/token"]};
    });
    setenv("ZANDREL_PUSH_REGISTRY_STAGING_URL", server->url("").c_str(), 1);
    setenv("ZANDREL_PUSH_REGISTRY_STAGING_SECRET", ("zpr_" + std::string(48, 'b')).c_str(), 1);
    // The server's address is known only once it runs, so the variables are set after it is made
    // and the settings are then read again.
    platform::Settings::reload();
    (void)prefs->setString("deviceID", "dev-1");
    host = std::make_unique<FakeHostChannel>(Service::kChannel);
    host->answer("startObserving", Json{{"supportsInputPushToken", true}});
    host->answer("getState", Json{{"activitiesEnabled", true}, {"pushToStartToken", "tok-1"}});
    for (const char* m : {"endActivity", "endAllActivities", "ackPendingActivityReports", "ackPendingIntentLogs"}) host->answer(m, nullptr);
    // With nothing waiting on the native side, a drain has no work unless a test replaces these
    // answers.
    host->answer("peekPendingActivityReports", Json::array());
    host->answer("peekPendingIntentLogs", Json::array());
    reset();
  }
  void TearDown() override {
    // Work still queued on the loop is finished first, while the service, host and server all
    // exist. The service then goes before the channel and the server it talks to.
    loop.runUntilIdle();
    Service::resetForTesting();
    host.reset();
    server->release();
    server.reset();
    unsetenv("ZANDREL_PUSH_REGISTRY_STAGING_URL");
    unsetenv("ZANDREL_PUSH_REGISTRY_STAGING_SECRET");
    core::TimeZone::setDevice(*savedZone);
    TelemetryTest::TearDown();
  }
  // Replaces the process-wide service with a new one over the same fixture. Preferences, server
  // counts and recorded events stay as they are, so a test that resets midway has to compare with
  // earlier counts.
  void reset() {
    Service::Dependencies d;
    // The callbacks read the fixture's fields at each call, so a test can change optedIn or
    // language between two calls without a reset.
    d.isEnabled = [this] { return optedIn; };
    d.setOptInFlag = [this](bool v) { optedIn = v; };
    d.tracker = [this]() -> TrackerRepository& { return tracker; };
    d.languageCode = [this] { return language; };
    d.buildChannel = [] { return BuildChannel::debug; };
    d.track = [this](std::string e, Json p) {
      events.push_back({e, p});
      return runtime::Future<void>::done();
    };
    d.identify = [this](Json p) {
      identified.push_back(p);
      return runtime::Future<void>::done();
    };
    // The factory holds its own copy of the certificate text, which lets the client accept the
    // test server's certificate without reaching back into the fixture.
    std::string ca = certificates.caPem;
    d.makeClient = [ca](PushRegistryEndpoint e) {
      return std::make_shared<HttpPrayerLaNudgeClient>(endpointSettings(e),
                                                       std::make_shared<platform::CurlHttpClient>(platform::CurlHttpClient::Options{ca}));
    };
    Service::resetForTesting(std::move(d));
  }
  // Looked up at each use because reset() replaces the instance; a reference kept from before a
  // reset must not be used after it.
  Service& service() { return Service::instance(); }
  int count(const std::string& path) {
    std::lock_guard lock(mutex);
    return counts[path];
  }
  // Gives the parsed POST bodies in the order of the server's request list. Deletions on the same
  // path are left out.
  std::vector<Json> bodies(const std::string& path) {
    std::vector<Json> out;
    for (const auto& r : server->requests()) {
      if (r.path == path && r.method == "POST") out.push_back(Json::parse(r.body));
    }
    return out;
  }
  // Writes the queue straight into the preferences, replacing what is stored there, in the form
  // "day|prayer" to record. The made-up names p0, p1 and so on keep the keys distinct, so n can go
  // beyond the five real prayers of a day.
  void pendingLogs(int n, const std::string& day) {
    Json logs = Json::object();
    for (int i = 0; i < n; ++i) {
      std::string prayer = "p" + std::to_string(i);
      logs[day + "|" + prayer] = Json{{"day", day}, {"prayer", prayer}, {"logged", true}};
    }
    (void)prefs->setString(Service::kPendingLogsKey, logs.dump());
  }

  const core::TimeZone* savedZone = nullptr;
  TestCertificates certificates;
  std::unique_ptr<HttpsTestServer> server;
  std::unique_ptr<FakeHostChannel> host;
  std::mutex mutex;
  std::map<std::string, int> counts, statusOf, scripted;
  std::map<std::string, std::string> bodyOf;
  // Read through isEnabled and written through setOptInFlag, so an opt-in call on the service
  // changes it as well as a test's own assignment.
  bool optedIn = true;
  std::string language = "en";
  SharedPrefsTrackerRepository tracker;
  std::vector<std::pair<std::string, Json>> events;
  std::vector<Json> identified;
};

TEST_F(NudgeTest, EightyFivePendingLogsGoInBatchesOfFortyAndAFailedBatchKeepsTheRest) {
  pendingLogs(85, "2026-03-09");
  await(service().flushPendingLogsNow());
  std::vector<Json> sent = bodies("/la/logs");
  // 85 logs make two full batches of 40 and a last one of 5.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0]["logs"].size(), 40u);
  EXPECT_EQ(sent[1]["logs"].size(), 40u);
  EXPECT_EQ(sent[2]["logs"].size(), 5u);
  EXPECT_EQ(sent[0]["device_id"], "dev-1");
  EXPECT_EQ(sent[0]["logs"][0], (Json{{"day", "2026-03-09"}, {"prayer", "p0"}, {"logged", true}}));
  EXPECT_EQ(service().pendingLogCount(), 0);

  pendingLogs(85, "2026-03-09");
  scripted["/la/logs#5"] = 500;  // the second batch of this flush
  await(service().flushPendingLogsNow());
  // The first flush took calls 1 to 3, so this one makes calls 4 and 5 and stops at the failure
  // without trying its third batch. Only the 40 accepted logs leave the queue: 85 - 40 = 45.
  EXPECT_EQ(count("/la/logs"), 5);
  EXPECT_EQ(service().pendingLogCount(), 45);
}

TEST_F(NudgeTest, StatusWritesCoalesceIntoOneUploadAndExpiredLogsAreDropped) {
  pendingLogs(1, "2026-03-02");  // more than 7 days before now
  DateTime day = DateTime::local(2026, 3, 10);
  // The writes come at seconds 0 and 1, and the loop then runs on to second 3. The second Fajr
  // write takes the place of the first under the same day and prayer, so the single request
  // carries two records, not three, and the one of 2 March is not among them.
  service().onPrayerStatusWrite(day, PrayerName::fajr, 1);
  loop.advance(Duration::seconds(1));
  service().onPrayerStatusWrite(day, PrayerName::fajr, 2);
  service().onPrayerStatusWrite(day, PrayerName::asr, 0);  // un-logged: no end
  loop.advance(Duration::seconds(2));
  std::vector<Json> sent = bodies("/la/logs");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["logs"], (Json::array({Json{{"day", "2026-03-10"}, {"prayer", "fajr"}, {"logged", true}},
                                           Json{{"day", "2026-03-10"}, {"prayer", "asr"}, {"logged", false}}})));
  std::vector<Json> ends;
  for (const auto& c : host->calls()) {
    if (c.method == "endActivity") ends.push_back(c.arguments);
  }
  // Ending the activity is not coalesced: both Fajr writes, with status 1 and then 2, ask the host
  // for it, while the Asr write with status 0 does not.
  EXPECT_EQ(ends, (std::vector<Json>{Json{{"prayer", "fajr"}, {"day", "2026-03-10"}}, Json{{"prayer", "fajr"}, {"day", "2026-03-10"}}}));
  // Not opted in: nothing is queued.
  optedIn = false;
  service().onPrayerStatusWrite(day, PrayerName::isha, 1);
  // The earlier logs went out with the upload, so a count of zero shows that the Isha write was
  // ignored.
  EXPECT_EQ(service().pendingLogCount(), 0);
}

// Over the store on disk, whose memory holds a queued log only once it is written: an upload asked
// for at once (the app coming to the front) sends the status just logged.
TEST_F(NudgeTest, AnUploadAtOnceSendsTheStatusJustLogged) {
  // This store starts without the fixture's values, so it needs a device id of its own before the
  // service can send under "dev-1".
  auto file = await(platform::SharedPreferences::open(platform::Paths::dataDirectory() / "nudge-prefs.json"));
  (void)await(file->setString("deviceID", "dev-1"));
  platform::SharedPrefs::setInstance(file);
  service().onPrayerStatusWrite(DateTime::local(2026, 3, 10), PrayerName::fajr, 1);
  // The loop is not advanced between the write and this call, so the upload cannot count on the
  // log having reached the file; it has to take the log in by itself.
  await(service().flushPendingLogsNow());
  std::vector<Json> sent = bodies("/la/logs");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["logs"], (Json::array({Json{{"day", "2026-03-10"}, {"prayer", "fajr"}, {"logged", true}}})));
  EXPECT_EQ(service().pendingLogCount(), 0);
  // The fixture's own store goes back in before the teardown.
  platform::SharedPrefs::setInstance(prefs);
}

// A report is acknowledged once sending it again could not help. A 404 and a token report without
// its fields are final, while 429 and 500 may pass later, so those reports stay with the native
// side for the next drain.
TEST_F(NudgeTest, ActivityReportsAreAcknowledgedUnlessTheyMayStillPass) {
  auto report = [](const char* id, const char* method, Json args) { return Json{{"id", id}, {"method", method}, {"arguments", args}}; };
  Json args{{"prayer", "asr"}, {"day", "2026-03-10"}, {"token", "upd"}, {"activityEndEpoch", 1773150000}};
  host->answer("peekPendingActivityReports",
               Json::array({report("a404", "onActivityToken", args), report("a429", "onActivityToken", args),
                            report("a500", "onActivityEnded", args), report("nofields", "onActivityToken", Json::object()),
                            Json{{"id", 7}}, report("notoken", "onActivityToken", Json{{"prayer", "asr"}, {"day", "2026-03-10"}})}));
  // Only the first three reports have the fields for a request, so calls 1, 2 and 3 belong to
  // a404, a429 and a500 in that order.
  scripted["/la/activity#1"] = 404;
  scripted["/la/activity#2"] = 429;
  scripted["/la/activity#3"] = 500;
  await(service().drainActivityReports());
  Json ack;
  for (const auto& c : host->calls()) {
    if (c.method == "ackPendingActivityReports") ack = c.arguments;
  }
  // The report with the number 7 as its id is missing here too: ids are acknowledged as texts, and
  // it has none.
  EXPECT_EQ(ack, (Json{{"ids", {"a404", "nofields", "notoken"}}}));
  std::vector<Json> posted = bodies("/la/activity");
  ASSERT_EQ(posted.size(), 3u);
  EXPECT_EQ(posted[0], (Json{{"device_id", "dev-1"}, {"day", "2026-03-10"}, {"prayer", "asr"}, {"apns_environment", "development"},
                             {"update_token", "upd"}, {"activity_end_epoch", 1773150000}}));
  // The third request comes from onActivityEnded. It says that the activity ended and leaves out
  // the end time, though the report's arguments hold one.
  EXPECT_EQ(posted[2]["ended"], true);
  EXPECT_FALSE(posted[2].contains("activity_end_epoch"));
}

TEST_F(NudgeTest, IntentLogsWriteUnmarkedPrayersOnly) {
  DateTime day = DateTime::local(2026, 3, 10);
  // Asr already has status 2 before the drain, so the intent's log for it must not overwrite that
  // status.
  await(tracker.setPrayerStatus(day, PrayerName::asr, 2));
  // A tap half a minute before now, which has to come back in the event as 30 seconds.
  int64_t tap = DateTime::now().millisecondsSinceEpoch() / 1000 - 30;
  host->answer("peekPendingIntentLogs",
               Json::array({Json{{"id", "late"}, {"prayer", "asr"}, {"day", "2026-03-10"}, {"loggedAtEpoch", tap}},
                            Json{{"id", "new"}, {"prayer", "fajr"}, {"day", "2026-03-10"}},
                            Json{{"id", "sun"}, {"prayer", "sunrise"}, {"day", "2026-03-10"}},
                            Json{{"id", "bad"}, {"prayer", "isha"}, {"day", "10.03.2026"}}}));
  // The result counts the prayers written, not the logs read: of the four, only Fajr was both
  // valid and unmarked.
  EXPECT_EQ(await(service().drainIntentLogs()), 1);
  EXPECT_EQ(await(tracker.getPrayerStatus(day, PrayerName::asr)), 2);  // left late
  EXPECT_EQ(await(tracker.getPrayerStatus(day, PrayerName::fajr)), 1);
  // Both valid logs are tracked, Asr with applied false and Fajr with applied true. Sunrise, which
  // is no prayer to record, and the malformed day give no event.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].second, (Json{{"prayer_name", "Asr"}, {"date", day.toIso8601String()}, {"applied", false}, {"seconds_since_tap", 30}}));
  EXPECT_EQ(events[1].second["applied"], true);
  // The Fajr log came without loggedAtEpoch, so there is no delay to report.
  EXPECT_FALSE(events[1].second.contains("seconds_since_tap"));
  Json ack;
  for (const auto& c : host->calls()) {
    if (c.method == "ackPendingIntentLogs") ack = c.arguments;
  }
  // The unusable logs are acknowledged along with the good ones; otherwise the native side would
  // hand them over again at each drain.
  EXPECT_EQ(ack, (Json{{"ids", {"late", "new", "sun", "bad"}}}));
}

TEST_F(NudgeTest, ADrainAskedThreeTimesWhileOneRunsRunsOnceMore) {
  runtime::Completer<Json> held;
  int peeks = 0;
  host->handle("peekPendingIntentLogs", [&](const platform::MethodCall&) {
    ++peeks;
    // The first peek stays open until the test completes it, which keeps the first drain running
    // while the others are asked for. A later peek gets an empty list at once.
    return peeks == 1 ? held.future() : runtime::Future<Json>::value(Json::array());
  });
  auto first = service().drainIntentLogs();
  // Lets the first drain get as far as its open peek before the next three calls come in.
  loop.runUntilIdle();
  auto a = service().drainIntentLogs();
  auto b = service().drainIntentLogs();
  auto c = service().drainIntentLogs();
  held.complete(Json::array());
  loop.runUntilIdle();
  for (auto* f : {&first, &a, &b, &c}) EXPECT_TRUE(f->isDone());
  // One peek belongs to the held drain and one to the single run that the three later calls share.
  // That further run is needed because a log may arrive after the first peek, and all four futures
  // still complete.
  EXPECT_EQ(peeks, 2);
}

TEST_F(NudgeTest, TheTokenIsSentAgainAfter24HoursOrANewLanguage) {
  await(service().refreshPushToStartToken());
  ASSERT_EQ(count("/la/token"), 1);
  // The fake host reports support for input push tokens in its startObserving answer, yet an
  // upload from this direct refresh carries false.
  EXPECT_EQ(bodies("/la/token")[0], (Json{{"device_id", "dev-1"}, {"push_to_start_token", "tok-1"}, {"apns_environment", "development"},
                                          {"supports_input_push_token", false}, {"language", "en"}}));
  loop.advance(Duration::hours(23));
  await(service().refreshPushToStartToken());
  EXPECT_EQ(count("/la/token"), 1);
  // 23 hours and one more make exactly 24, so the limit itself already counts as due.
  loop.advance(Duration::hours(1));
  await(service().refreshPushToStartToken());
  EXPECT_EQ(count("/la/token"), 2);
  // A change of language does not wait for the 24 hours, although the token went out a moment ago.
  language = "ar";
  await(service().refreshPushToStartToken());
  EXPECT_EQ(count("/la/token"), 3);
  // Not opted in: a new token is only recorded, and the first upload after opting in goes out.
  optedIn = false;
  await(service().handleNativeCall(platform::MethodCall("onPushToStartToken", Json{{"token", "tok-2"}})));
  EXPECT_EQ(count("/la/token"), 3);
  EXPECT_EQ(prefs->getString(Service::kLastTokenKey), "tok-2");
  // Without a time of sending, the recorded token does not count as recently uploaded.
  EXPECT_FALSE(prefs->containsKey(Service::kLastTokenAtKey));
}

TEST_F(NudgeTest, OptingOutOfflineLeavesADeletionPendingThatOptingBackInClears) {
  optedIn = true;
  // The server refuses the deletion, yet the opt-out holds on the device and the device id is
  // stored as the note of what is still to be deleted.
  statusOf["DELETE /la/token"] = 503;
  PrayerLaNudgeOptInResult out = await(service().setOptIn(false, nullptr, PrayerLaNudgeOptInSource::settings));
  EXPECT_TRUE(out.serverDeletionPending);
  EXPECT_EQ(out.message, "Opted out locally; server token deletion is pending (HTTP 503) and will retry automatically");
  EXPECT_EQ(prefs->getString(Service::kPendingDeletionKey), "dev-1");
  EXPECT_EQ(events.back().second, (Json{{"enabled", false}, {"source", "settings"}}));
  // Taken as a baseline: opting back in has to drop the pending deletion without sending it, since
  // a deletion after the new registration would remove the token just uploaded.
  int deletions = count("DELETE /la/token");
  PrayerLaNudgeOptInResult in = await(service().setOptIn(true, nullptr, PrayerLaNudgeOptInSource::labs));
  EXPECT_FALSE(in.serverDeletionPending);
  EXPECT_EQ(count("DELETE /la/token"), deletions);
  EXPECT_FALSE(prefs->containsKey(Service::kPendingDeletionKey));
  EXPECT_EQ(in.message, "Opted in: token + schedule re-registered");
  // The same value again: no second event, the identify again.
  size_t eventCount = events.size(), identifies = identified.size();
  await(service().setOptIn(true, nullptr, PrayerLaNudgeOptInSource::labs));
  EXPECT_EQ(events.size(), eventCount);
  EXPECT_GT(identified.size(), identifies);
}

TEST_F(NudgeTest, WithoutAnEndpointTheUploadWarnsAndKeepsWhatIsPending) {
  // The variable goes first, then the settings are read again, and then a new service is made, so
  // that nothing keeps the address from SetUp.
  unsetenv("ZANDREL_PUSH_REGISTRY_STAGING_URL");
  platform::Settings::reload();
  reset();
  pendingLogs(3, "2026-03-09");
  await(service().flushPendingLogsNow());
  // A flush that cannot find its endpoint completes like any other and leaves all three logs for a
  // later one.
  EXPECT_EQ(service().pendingLogCount(), 3);
  EXPECT_TRUE(loggedContaining(LogLevel::warning, "Prayer LA nudge log upload failed: "));
  EXPECT_TRUE(server->requests().empty());
}

TEST_F(NudgeTest, TheScheduleIsDebouncedForSixHoursAndAFalseHasTokenReseeds) {
  // Five days give four with windows, and each has five of them, hence the 20 in the request.
  std::vector<DailyPrayerTimes> days = {dayAt(2026, 3, 9), dayAt(2026, 3, 10), dayAt(2026, 3, 11), dayAt(2026, 3, 12),
                                        dayAt(2026, 3, 13)};
  (void)prefs->setString(Service::kLastTokenEnvironmentKey, "development");
  // With this reply the server says it holds no token for the device, which makes the service
  // upload the token again as part of the sync.
  bodyOf["/la/schedule"] = R"({"has_token":false})";
  await(service().syncSchedule(days));
  EXPECT_EQ(count("/la/schedule"), 1);
  EXPECT_EQ(bodies("/la/schedule")[0]["windows"].size(), 20u);
  EXPECT_EQ(count("/la/token"), 1);  // reseeded
  // Five hours are within the six, so the same schedule is not sent again.
  loop.advance(Duration::hours(5));
  await(service().syncSchedule(days));
  EXPECT_EQ(count("/la/schedule"), 1);
  // The second argument forces the sync past the waiting time.
  await(service().syncSchedule(days, true));
  EXPECT_EQ(count("/la/schedule"), 2);
}

TEST_F(NudgeTest, AManagerDisposedOrDestroyedFirstIsNotTouchedAgain) {
  // At exit the tree disposes the prayer-time manager before the process-wide service goes.
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "disposed");
    // Opted out, so the service takes hold of the manager without any schedule being sent.
    optedIn = false;
    PrayerTimeManagerSettings s;
    s.latitude = 52.52;
    s.longitude = 13.405;
    auto manager = std::make_unique<PrayerTimeManager>(s);
    await(service().handleAppActive(manager.get()));
    // The service still knows the manager at this point. The first round leaves a disposed object
    // in place, the second frees it as well.
    manager->dispose();
    if (destroy) manager.reset();
    // Re-enabling used to resend through the stale manager; the service's end removed its listener.
    await(service().setMenstruationSuppressed(true));
    await(service().setMenstruationSuppressed(false));
    // The old service ends here, after the manager was disposed, so its cleanup must not reach for
    // a manager that is gone.
    reset();
    loop.runUntilIdle();
  }
  // reset() leaves the server's counts alone, so this one check covers both rounds.
  EXPECT_EQ(count("/la/schedule"), 0);
}

TEST_F(NudgeTest, AManagerThatGoesWhileTheResumeSyncWaitsIsNotUsed) {
  // The app is disposed while its resume sync waits on the native side: the sync goes on
  // without the manager (the sanitizers catch a read of it).
  for (bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "gone" : "kept");
    PrayerTimeManagerSettings s;
    s.latitude = 52.52;
    s.longitude = 13.405;
    auto manager = std::make_unique<PrayerTimeManager>(s);
    // The count carries over from the round before, so each round looks only at the difference.
    const int before = count("/la/schedule");
    auto syncing = service().handleAppActive(manager.get());
    // The sync has to be still waiting here; had it finished, the manager would not go away in the
    // middle of it.
    ASSERT_FALSE(syncing.isDone());
    if (gone) {
      manager->dispose();
      manager.reset();
    }
    await(syncing);
    // The round that keeps the manager shows that the sync does send one schedule, so the zero in
    // the other round comes from the missing manager.
    EXPECT_EQ(count("/la/schedule") - before, gone ? 0 : 1);
    // The service is replaced before a kept manager leaves scope at the end of the round.
    reset();
    loop.runUntilIdle();
  }
}

}  // namespace
}  // namespace tessarin
