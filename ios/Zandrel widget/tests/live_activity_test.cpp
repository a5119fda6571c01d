// The Live Activities' contracts, the system's activities as the extension sees and ends them,
// and the log button's intent: the pending log, the completion record and its shield, the
// analytics request against a loopback HTTPS server, the ending of every match.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "core/errors.h"
#include "core/json.h"
#include "ios/OrvessaKit/orvessa_keys.h"
#include "ios/Shared/pending_intent_log.h"
#include "ios/Zandrel widget/LiveActivity/live_activity_contracts.h"
#include "ios/Zandrel widget/LiveActivity/log_prayer_intent.h"
#include "ios/Zandrel widget/tests/widget_test_support.h"
#include "platform/device.h"
#include "platform/live_activities.h"
#include "platform/screen_time.h"
#include "platform/settings.h"
#include "platform/testing/https_test_server.h"
#include "platform/vendor_log.h"

namespace ios {
namespace {

using core::Json;
using platform::ActivityStore;
using platform::LiveActivityState;
using platform::LiveActivitySystem;

// --- contracts ---

TEST(PrayerReminderContract, RoundTripsAndRefusals) {
  const Json minimal = Json::parse(R"({"prayer": "fajr", "day": "2026-03-01", "windowEndEpoch": 1772340000})");
  // The decoder checks the JSON's shape and not its meaning: "d" passes as a day further down. The
  // strict date check is made by trackerURL and by the intent.
  const auto a = PrayerReminderAttributes::fromJson(minimal);
  EXPECT_FALSE(a.windowStartEpoch || a.activityEndEpoch || a.earlyPhase);
  EXPECT_EQ(a.toJson(), minimal);  // no optional key comes back
  const Json full = Json::parse(R"({"prayer": "isha", "day": "2026-03-01", "windowStartEpoch": 1, "windowEndEpoch": 5,
                                    "activityEndEpoch": 4, "earlyPhase": true})");
  EXPECT_EQ(PrayerReminderAttributes::fromJson(full).toJson(), full);
  // Nulls are none, unknown keys ignored, whole numbers in any JSON form.
  const auto n = PrayerReminderAttributes::fromJson(Json::parse(
      R"({"prayer": "asr", "day": "d", "windowEndEpoch": 7.0, "windowStartEpoch": null, "earlyPhase": null, "x": 1})"));
  EXPECT_EQ(n.windowEndEpoch, 7);
  EXPECT_FALSE(n.windowStartEpoch || n.earlyPhase);

  // In order: no prayer, no window end, a number as prayer, a window end as text and one with a
  // fraction, a number where a flag belongs, and an array in place of the object. The 7.0 above
  // passes because it is a whole number.
  for (const char* bad : {R"({"day": "d", "windowEndEpoch": 1})", R"({"prayer": "asr", "day": "d"})",
                          R"({"prayer": 1, "day": "d", "windowEndEpoch": 1})", R"({"prayer": "asr", "day": "d", "windowEndEpoch": "1"})",
                          R"({"prayer": "asr", "day": "d", "windowEndEpoch": 1.5})",
                          R"({"prayer": "asr", "day": "d", "windowEndEpoch": 1, "earlyPhase": 1})", R"([])"}) {
    EXPECT_THROW(PrayerReminderAttributes::fromJson(Json::parse(bad)), core::FormatError) << bad;
  }
  using State = PrayerReminderAttributes::ContentState;
  // Neither key of the content state has a default, unlike the optional attributes, so a
  // half-filled state is refused.
  EXPECT_THROW(State::fromJson(Json::parse(R"({"logged": true})")), core::FormatError);
  EXPECT_THROW(State::fromJson(Json::parse(R"({"windowEndEpoch": 3})")), core::FormatError);
  const State s = State::fromJson(Json::parse(R"({"logged": true, "windowEndEpoch": 3})"));
  EXPECT_EQ(s.toJson(), Json::parse(R"({"logged": true, "windowEndEpoch": 3})"));
  EXPECT_EQ(s, (State{true, 3}));
  EXPECT_NE(s, (State{false, 3}));
  EXPECT_EQ(s.hash(), (State{true, 3}).hash());
  EXPECT_NE(s.hash(), (State{true, 4}).hash());
}

TEST(PrayerReminderContract, EndDateAndLink) {
  // The end is the earlier of the two epochs, or the window's while no activity end is set. Epochs
  // are in seconds: 1000 becomes 1000'000'000 microseconds.
  PrayerReminderAttributes a{"fajr", "2026-03-01", std::nullopt, 1000, std::nullopt, std::nullopt};
  EXPECT_EQ(a.effectiveEndDate().microsecondsSinceEpoch(), 1000'000'000);
  a.activityEndEpoch = 2000;  // later than the window: the window ends it
  EXPECT_EQ(a.effectiveEndDate().microsecondsSinceEpoch(), 1000'000'000);
  a.activityEndEpoch = 900;
  EXPECT_EQ(a.effectiveEndDate().microsecondsSinceEpoch(), 900'000'000);

  // The link carries the day only when the text is exactly a zero-padded date that exists.
  // Otherwise the plain tracker link is given, so a trailing "&date=-1" can't add a second
  // parameter to the URL.
  const struct {
    const char* day;
    const char* url;
  } links[] = {{"2026-03-01", "zandrel://tracker?day=2026-03-01"}, {"2026-3-1", "zandrel://tracker"},
               {"2026-02-30", "zandrel://tracker"}, {"2026-03-01&date=-1", "zandrel://tracker"}, {"", "zandrel://tracker"}};
  for (const auto& c : links) {
    a.day = c.day;
    EXPECT_EQ(a.trackerURL(), c.url) << c.day;
  }
}

TEST(RamadanContract, IdAndContentState) {
  using A = LiveActivitiesAppAttributes;
  // The id is required and must parse as a UUID. It comes back in upper case, so two spellings of
  // one id are equal after decoding.
  EXPECT_THROW(A::fromJson(Json::object()), core::FormatError);
  EXPECT_THROW(A::fromJson(Json{{"id", "not-a-uuid"}}), core::FormatError);
  EXPECT_EQ(A::fromJson(Json{{"id", "0b6f5a3e-1c2d-4e5f-8a9b-0c1d2e3f4a5b"}}).id, "0B6F5A3E-1C2D-4E5F-8A9B-0C1D2E3F4A5B");
  const auto made = A::make();
  EXPECT_EQ(A::fromJson(made.toJson()).id, made.id);
  EXPECT_NE(A::make().id, made.id);

  using S = A::ContentState;
  // An absent group and a null one are the same state, and that state writes no key at all.
  EXPECT_EQ(S::fromJson(Json::object()), S{});
  EXPECT_EQ(S::fromJson(Json{{"appGroupId", nullptr}}), S{});
  EXPECT_EQ(S{}.toJson(), Json::object());
  const S g{"group.com.zandrel"};
  EXPECT_EQ(S::fromJson(g.toJson()), g);
  EXPECT_NE(g, S{});
  EXPECT_NE(g.hash(), S{}.hash());
}

// --- the system's activities and the intent ---

class LiveActivityTest : public test::WidgetTest {
 protected:
  // The zone is set before local() is called, which makes 05:10 mean 08:40 UTC here. The activity
  // store and the device info are shared between tests, so both start from a known state; TearDown
  // leaves the device info as it is.
  void SetUp() override {
    WidgetTest::SetUp();
    setDeviceZone("America/St_Johns");  // UTC-3:30 in winter
    setNow(local(2026, 1, 15, 5, 10));
    LiveActivitySystem::clear();
    LiveActivitySystem::setEnabled(true);
    platform::Device::setInfo(platform::Device::hostDefaults());
  }
  // The variables go first and the reload follows, so the settings are read again without the
  // test's key and host.
  void TearDown() override {
    unsetenv("ZANDREL_POSTHOG_API_KEY");
    unsetenv("ZANDREL_POSTHOG_HOST");
    platform::Settings::reload();
    LiveActivitySystem::clear();
    WidgetTest::TearDown();
  }

  // Gives the attributes and the content state the same window end, and returns the store's id for
  // later lookups. A tap finds the activity by the prayer and day written here.
  std::string startReminder(const std::string& prayer, const std::string& day, int64_t windowEnd, bool logged = false) {
    PrayerReminderAttributes a{prayer, day, std::nullopt, windowEnd, std::nullopt, std::nullopt};
    return *LiveActivitySystem::start(PrayerReminderAttributes::kTypeName, a.toJson(),
                                      PrayerReminderAttributes::ContentState{logged, windowEnd}.toJson());
  }
  static Json content(const std::string& id) { return Json::parse(LiveActivitySystem::find(id)->contentJson); }
  // Peeks and doesn't drain, so a test can read the log several times.
  static Json pending() { return PendingIntentLog::peek(appSuite()); }
  void allowAnalytics(const char* deviceId = "device-1") {
    appSuite().set("AnalyticsEnabled", platform::DefaultsValue(true));
    appSuite().set("AnalyticsDeviceId", platform::DefaultsValue(std::string(deviceId)));
  }
  // Runs the intent; the requests it sends are kept.
  LogPrayerIntent::Outcome tap(const std::string& prayer, const std::string& day) {
    // Swaps the network for a recorder, so the request is kept and not sent. The list grows from
    // tap to tap until a test clears it.
    return LogPrayerIntent(prayer, day).perform({.send = [this](const platform::HttpRequest& r) { sent.push_back(r); }});
  }
  std::vector<platform::HttpRequest> sent;
};

TEST_F(LiveActivityTest, TheStoreListsByTypeAndDismissesAfterTheDate) {
  const std::string app = *LiveActivitySystem::create("{}", false);
  const std::string reminder = startReminder("fajr", "2026-01-15", 100);
  // create writes the new id into the attributes itself. Decoding upper-cases an id, so the
  // equality below also shows that the store's id is in upper case already.
  EXPECT_EQ(Json::parse(LiveActivitySystem::find(app)->attributesJson), (Json{{"id", app}}));
  EXPECT_EQ(LiveActivitiesAppAttributes::fromJson(Json::parse(LiveActivitySystem::find(app)->attributesJson)).id, app);
  auto running = ActivityStore::activities(PrayerReminderAttributes::kTypeName);
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0].id, reminder);
  EXPECT_TRUE(LiveActivitySystem::updateContent(reminder, Json{{"logged", false}, {"windowEndEpoch", 200}}));
  // The app's plug-in sees only its own type.
  const auto theApps = platform::SystemLiveActivityBridge().getAllActivities().get();
  ASSERT_EQ(theApps.size(), 1u);
  EXPECT_EQ(theApps[0].first, app);

  // The content given at the end replaces the update's 200 with 100. The second end and the late
  // update return false and leave that content alone, as the last expectation checks.
  EXPECT_TRUE(ActivityStore::end(reminder, Json{{"logged", true}, {"windowEndEpoch", 100}}, now() + core::Duration::seconds(60)));
  EXPECT_FALSE(ActivityStore::end(reminder, Json::object(), now()));  // already over
  EXPECT_FALSE(LiveActivitySystem::updateContent(reminder, Json::object()));
  EXPECT_TRUE(ActivityStore::activities(PrayerReminderAttributes::kTypeName).empty());
  EXPECT_EQ(LiveActivitySystem::find(reminder)->state, LiveActivityState::ended);
  // The state follows the clock: at 59 s the activity is still ended, and at exactly 60 s, the
  // dismissal date itself, it is dismissed.
  setNow(now() + core::Duration::seconds(59));
  EXPECT_EQ(LiveActivitySystem::find(reminder)->state, LiveActivityState::ended);
  setNow(now() + core::Duration::seconds(1));
  EXPECT_EQ(LiveActivitySystem::find(reminder)->state, LiveActivityState::dismissed);
  EXPECT_EQ(content(reminder), (Json{{"logged", true}, {"windowEndEpoch", 100}}));
}

TEST_F(LiveActivityTest, LoggingFajrOverLoopbackHttps) {
  const auto certs = platform::testing::TestCertificates::make();
  platform::testing::HttpsTestServer server(certs);
  server.on("POST", "/batch/", [](const platform::testing::TestRequest&) { return platform::testing::TestResponse{.body = "{}"}; });
  setenv("ZANDREL_POSTHOG_API_KEY", "test-project-key", 1);
  setenv("ZANDREL_POSTHOG_HOST", ("127.0.0.1:" + std::to_string(server.port())).c_str(), 1);
  platform::Settings::reload();
  allowAnalytics();
  auto info = platform::Device::hostDefaults();
  // The report turns "17.4" into "17.4.0" and the build text "142" into a number, as the
  // properties below expect.
  info.systemVersion = "17.4";
  info.appVersion = "1.4.0";
  info.buildNumber = "142";
  platform::Device::setInfo(info);
  // Two activities for the same prayer and day, with window ends 900 s apart, show that each keeps
  // its own end; the dhuhr one must stay untouched.
  const std::string first = startReminder("fajr", "2026-01-15", 1768462200);
  const std::string second = startReminder("fajr", "2026-01-15", 1768463100);
  const std::string other = startReminder("dhuhr", "2026-01-15", 1768480000);

  // The test's authority is passed along as an extra one; without it the handshake with the
  // loopback server would fail on an unknown issuer.
  const auto https = [&](const platform::HttpRequest& r) { platform::CurlHttpClient::perform(r, {.extraCaPem = certs.caPem}); };
  const auto outcome = LogPrayerIntent("fajr", "2026-01-15").perform({.send = https});
  EXPECT_TRUE(outcome.accepted && outcome.newPair && outcome.reported && outcome.completionRecorded);
  EXPECT_EQ(outcome.ended, 2);

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  const Json body = Json::parse(requests[0].body);
  EXPECT_EQ(requests[0].body, body.dump());  // compact
  EXPECT_EQ(body["api_key"], "test-project-key");
  ASSERT_EQ(body["batch"].size(), 1u);
  const Json& event = body["batch"][0];
  EXPECT_EQ(event["event"], "prayer_completed");
  EXPECT_EQ(event["distinct_id"], "device-1");
  // 05:10 at UTC-3:30 is 08:40 UTC, and the offset below is in minutes: -3.5 x 60 = -210. The date
  // property is the logged day's midnight and carries no zone.
  EXPECT_EQ(event["timestamp"], "2026-01-15T08:40:00.000Z");
  EXPECT_EQ(event["properties"], Json::parse(R"({
    "prayer_name": "Fajr", "is_on_time": true, "interaction": "live_activity", "date": "2026-01-15T00:00:00.000",
    "device_utc_offset_minutes": -210, "event_occurred_at": "2026-01-15T08:40:00.000Z",
    "$lib": "zandrel-ios-live-activity", "$os": "iOS", "$os_version": "17.4.0", "$app_version": "1.4.0",
    "$app_build": 142})"));

  // Both matches ended with their own window end, dismissed a minute later; the other runs on.
  EXPECT_EQ(content(first), (Json{{"logged", true}, {"windowEndEpoch", 1768462200}}));
  EXPECT_EQ(content(second), (Json{{"logged", true}, {"windowEndEpoch", 1768463100}}));
  EXPECT_EQ(*LiveActivitySystem::find(first)->dismissAtMs, (now() + core::Duration::seconds(60)).millisecondsSinceEpoch());
  EXPECT_EQ(LiveActivitySystem::find(other)->state, LiveActivityState::active);

  // The log for the app, and the completion for the shield.
  const Json log = pending();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0]["prayer"], "fajr");
  EXPECT_EQ(log[0]["day"], "2026-01-15");
  EXPECT_EQ(log[0]["loggedAtEpoch"], now().millisecondsSinceEpoch() / 1000);
  // A UUID in text form: 32 digits and 4 hyphens.
  EXPECT_EQ(log[0]["id"].get<std::string>().size(), 36u);
  // The key has the capitalised name and the date without zero padding: 2026_1_15, not 2026_01_15.
  EXPECT_EQ(appSuite().getInt("prayer_status_Fajr_2026_1_15"), 1);

  // Again before the app drains: one entry with a new id, no second request.
  setNow(now() + core::Duration::seconds(5));
  // The pair is still waiting in the log, so it isn't new and isn't reported again. Its entry is
  // replaced, not doubled: another id, and a time 5 s later.
  const auto again = LogPrayerIntent("fajr", "2026-01-15").perform({.send = https});
  EXPECT_FALSE(again.newPair || again.reported);
  EXPECT_EQ(server.requests().size(), 1u);
  ASSERT_EQ(pending().size(), 1u);
  EXPECT_NE(pending()[0]["id"], log[0]["id"]);
  EXPECT_EQ(pending()[0]["loggedAtEpoch"], log[0]["loggedAtEpoch"].get<int64_t>() + 5);

  // The vendor log has the decision, never the key or the address.
  std::ifstream in(test::dataDirectory() / "vendor-calls" / "analytics-batch.jsonl");
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line.find("test-project-key"), std::string::npos);
  EXPECT_EQ(line.find("127.0.0.1"), std::string::npos);
  const Json call = Json::parse(line);
  EXPECT_EQ(call["args"]["api_key"], "set");
  EXPECT_EQ(call["args"]["sent"], true);
}

TEST_F(LiveActivityTest, WhenNothingIsSent) {
  setenv("ZANDREL_POSTHOG_API_KEY", "k", 1);
  setenv("ZANDREL_POSTHOG_HOST", "127.0.0.1:9", 1);
  platform::Settings::reload();
  // Each row spoils one condition for a report and leaves the others good, so an empty list of
  // requests has a single cause.
  const struct {
    const char* name;
    std::optional<bool> enabled;
    const char* deviceId;
    bool loggedActivity;
  } cases[] = {
      {"analytics off", false, "d", false},
      {"analytics never set", std::nullopt, "d", false},
      {"no device id", true, "", false},
      {"an activity already shows it logged", true, "d", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows log the same pair. Left in the log, it would not be new in the next row, and the
    // silence would no longer prove that row's own condition.
    appSuite().remove(kPendingIntentLogsKey);
    LiveActivitySystem::clear();
    sent.clear();
    if (c.enabled) {
      appSuite().set("AnalyticsEnabled", platform::DefaultsValue(*c.enabled));
    } else {
      // An absent switch is a case of its own and must count as off.
      appSuite().remove("AnalyticsEnabled");
    }
    appSuite().set("AnalyticsDeviceId", platform::DefaultsValue(std::string(c.deviceId)));
    const std::string id = startReminder("asr", "2026-01-15", 1768500000, c.loggedActivity);
    const auto outcome = tap("asr", "2026-01-15");
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(outcome.alreadyLogged, c.loggedActivity);
    EXPECT_EQ(outcome.ended, 1);  // still ended
    EXPECT_EQ(pending().size(), 1u);
    EXPECT_EQ(content(id)["logged"], true);
  }
  // Without the key nothing is sent either; the decision is kept with the key "unset".
  unsetenv("ZANDREL_POSTHOG_API_KEY");
  platform::Settings::reload();
  allowAnalytics();
  appSuite().remove(kPendingIntentLogsKey);
  // Analytics is allowed and the log was cleared, so the missing key alone holds the request back.
  tap("isha", "2026-01-15");
  EXPECT_TRUE(sent.empty());
}

TEST_F(LiveActivityTest, OnlyTheFivePrayersAndARealDayAreLogged) {
  allowAnalytics();
  setenv("ZANDREL_POSTHOG_API_KEY", "k", 1);
  setenv("ZANDREL_POSTHOG_HOST", "https://127.0.0.1:9", 1);
  platform::Settings::reload();
  // "FAJR": the entry lower-cased, the completion and the report capitalised, the activity
  // matched as given.
  const std::string upper = startReminder("FAJR", "2026-01-15", 1768462200);
  const std::string lower = startReminder("fajr", "2026-01-15", 1768462200);
  const auto outcome = tap("FAJR", "2026-01-15");
  // Activities are matched on the prayer's exact text, so the lower-case one runs on although both
  // names lead to the same log entry.
  EXPECT_EQ(outcome.ended, 1);
  EXPECT_EQ(LiveActivitySystem::find(upper)->state, LiveActivityState::ended);
  EXPECT_EQ(LiveActivitySystem::find(lower)->state, LiveActivityState::active);
  ASSERT_EQ(pending().size(), 1u);
  EXPECT_EQ(pending()[0]["prayer"], "fajr");
  EXPECT_EQ(appSuite().getInt("prayer_status_Fajr_2026_1_15"), 1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].url, "https://127.0.0.1:9/batch/");
  EXPECT_EQ(Json::parse(sent[0].body)["batch"][0]["properties"]["prayer_name"], "Fajr");
  EXPECT_EQ(sent[0].headTimeout, core::Duration::seconds(10));
  EXPECT_EQ(sent[0].deadline, core::Duration::seconds(10));  // the whole request, however it trickles

  // Refused in turn: a prayer outside the five, a day without zero padding, a day that doesn't
  // exist, a day with a time after it, and empty texts. None equals the pair of the fajr activity
  // still running, so one activity ends in each round.
  for (auto [prayer, day] : {std::pair{"sunrise", "2026-01-15"}, {"fajr", "2026-1-15"}, {"fajr", "2026-02-30"},
                             {"fajr", "2026-01-15T00:00"}, {"", ""}}) {
    SCOPED_TRACE(std::string(prayer) + " " + day);
    appSuite().remove(kPendingIntentLogsKey);
    // The accepted tap above set this key; without the removal the contains check would find it.
    appSuite().remove("prayer_status_Fajr_2026_1_15");
    sent.clear();
    const std::string id = startReminder(prayer, day, 1768462200);
    const auto refused = tap(prayer, day);
    EXPECT_FALSE(refused.accepted);
    EXPECT_TRUE(pending().empty());
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(appSuite().contains("prayer_status_Fajr_2026_1_15"));
    EXPECT_EQ(refused.ended, 1);  // its activity still ends
    EXPECT_EQ(content(id)["logged"], true);
  }
}

// The completion is filed under the day in the tap, the 15th, although the clock says the 16th. It
// must still clear the blocking flag and the shield, because the prayer being blocked is that same
// Isha.
TEST_F(LiveActivityTest, YesterdaysIshaLoggedAfterMidnightLiftsItsShield) {
  setNow(local(2026, 1, 16, 0, 30));
  auto shared = orvessa::OrvessaKeys::sharedDefaults();
  shared->set(std::string(orvessa::OrvessaKeys::isBlocking), platform::DefaultsValue(true));
  shared->set(std::string(orvessa::OrvessaKeys::currentPrayerKey), platform::DefaultsValue("Isha"));
  platform::ManagedSettingsStore().setApplications(std::set<std::string>{R"({"app":"a"})"});
  tap("isha", "2026-01-15");
  EXPECT_EQ(appSuite().getInt("prayer_status_Isha_2026_1_15"), 1);
  EXPECT_EQ(shared->getBool(std::string(orvessa::OrvessaKeys::isBlocking)), false);
  EXPECT_EQ(platform::ManagedSettingsStore().shield(), platform::Shield{});
}

TEST(LogPrayerIntentValues, AppBuildAndEndpoint) {
  // Text becomes a number when it is digits with an optional sign, nothing around them, and fits
  // in 64 bits. 9223372036854775807 converts and 9223372036854775808 stays text, so a long build
  // number is neither wrapped nor clipped.
  const struct {
    const char* text;
    Json value;
  } builds[] = {{"142", 142}, {"+12", 12}, {"-7", -7}, {"1.2", "1.2"}, {"12345678901234567890", "12345678901234567890"},
                {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN}, {"9223372036854775808", "9223372036854775808"},
                {"+", "+"}, {"", ""}, {" 1", " 1"}};
  for (const auto& c : builds) EXPECT_EQ(appBuildValue(c.text), c.value) << c.text;

  // The result is https with one slash before batch, whether or not the host came with a scheme or
  // a final slash.
  EXPECT_EQ(batchEndpoint("eu.i.example.com"), "https://eu.i.example.com/batch/");
  EXPECT_EQ(batchEndpoint("https://127.0.0.1:8443/"), "https://127.0.0.1:8443/batch/");
  // Refused: nothing at all, plain http, a path, a space, a colon without a port, and a query.
  for (const char* bad : {"", "http://example.com", "example.com/path", "exa mple.com", "example.com:", "host?x"}) {
    EXPECT_FALSE(batchEndpoint(bad)) << bad;
  }
  // Raises the first letter and keeps the rest. The "Fajr" that a tap on "FAJR" records therefore
  // needs lower-casing first.
  EXPECT_EQ(capitalisedPrayerName("fajr"), "Fajr");
  EXPECT_EQ(capitalisedPrayerName("FAJR"), "FAJR");
  EXPECT_EQ(capitalisedPrayerName(""), "");
  EXPECT_EQ(prayerStatusFromRawValue(2), PrayerStatus::late);
  EXPECT_FALSE(prayerStatusFromRawValue(3));
  EXPECT_EQ(relativeDayFromRawValue("yesterday"), RelativeDay::yesterday);
  EXPECT_FALSE(relativeDayFromRawValue("Today"));
}

}  // namespace
}  // namespace ios
