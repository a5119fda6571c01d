/*
 * Runs the push registry service against a loopback HTTPS server on virtual time and checks what
 * it sends, stores, logs and reports. The fixture feeds the service through provider callbacks
 * that read fixture fields when called, so a test changes a field and the next run sees it. A
 * typical test sets the server's answer, runs one registration until the loop is idle, then
 * compares the outcome with the recorded requests, the preferences and the captured events. The
 * endpoint and secret travel through environment variables, and a change to them has to be
 * followed by a settings reload.
 */
#include "tessarin/services/push_registry/push_registry_service.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>

#include "core/json.h"
#include "platform/http.h"
#include "platform/settings.h"
#include "platform/testing/https_test_server.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using core::Duration;
using core::Json;
using platform::testing::HttpsTestServer;
using platform::testing::TestCertificates;
using platform::testing::TestRequest;
using platform::testing::TestResponse;

// Long and distinctive, so that finding it in a log message can only mean the secret itself was
// written there.
const std::string kSecret = "zpr_" + std::string(48, 'a');

// An HTTP client that never answers.
class SilentHttpClient : public platform::HttpClient {
 public:
  runtime::Future<platform::HttpResponse> send(platform::HttpRequest) override {
    // The completer stays in the client and nothing completes it, so the future handed out remains
    // pending and only the caller's own deadline can end the wait.
    pending_.emplace_back();
    return pending_.back().future();
  }

 private:
  std::vector<runtime::Completer<platform::HttpResponse>> pending_;
};

class PushRegistryTest : public testing::TelemetryTest {
 protected:
  // Order matters: the base comes first because the preferences are used here, and the server must
  // exist before configure(true) asks for its URL. The handler reads status, body and hold anew on
  // each request, so a test can change them between registrations.
  void SetUp() override {
    TelemetryTest::SetUp();
    certificates = TestCertificates::make();
    server = std::make_unique<HttpsTestServer>(certificates);
    (void)prefs->setString("deviceID", "device 1/ü");
    (void)prefs->setString(PushRegistryService::kAccountIdKey, "rc-42");
    configure(true);
    reset();
    server->on("POST", "/register", [this](const TestRequest&) { return TestResponse{.status = status, .body = body, .holdHead = hold}; });
  }
  // The loop is drained first, while the service, the server and the fixture fields captured by
  // the callbacks still exist. The service then goes before the server it talks to, and the base
  // is torn down last.
  void TearDown() override {
    loop.runUntilIdle();
    PushRegistryService::resetForTesting();
    server->release();
    server.reset();
    unsetenv("ZANDREL_PUSH_REGISTRY_STAGING_URL");
    unsetenv("ZANDREL_PUSH_REGISTRY_STAGING_SECRET");
    TelemetryTest::TearDown();
  }
  // The last argument of setenv is 1, so an existing value is overwritten; calling this again
  // restores the server's address after a test has changed it.
  void configure(bool on) {
    if (on) {
      setenv("ZANDREL_PUSH_REGISTRY_STAGING_URL", server->url("").c_str(), 1);
      setenv("ZANDREL_PUSH_REGISTRY_STAGING_SECRET", kSecret.c_str(), 1);
    } else {
      unsetenv("ZANDREL_PUSH_REGISTRY_STAGING_URL");
      unsetenv("ZANDREL_PUSH_REGISTRY_STAGING_SECRET");
    }
    platform::Settings::reload();
  }
  // Installs a service with a full set of providers. Without an argument requests go through curl,
  // which is given the test certificate authority; a passed client replaces the transport and
  // leaves everything else alike.
  void reset(std::shared_ptr<platform::HttpClient> http = nullptr) {
    PushRegistryService::Providers p;
    auto text = [](std::optional<std::string> v) {
      return [v] { return runtime::Future<std::optional<std::string>>::value(v); };
    };
    // Reads the field at each call rather than at setup, so a test can swap or clear a token
    // between two registrations. The future is already finished, so the lookup adds no waiting.
    p.fcmToken = [this] { return runtime::Future<std::optional<std::string>>::value(fcm); };
    p.apnsToken = [this] { return runtime::Future<std::optional<std::string>>::value(apns); };
    p.timeZone = text("Europe/Berlin");
    p.appVersion = [] { return std::string("3.4.1"); };
    p.appBuild = [] { return std::string("120"); };
    p.locale = [] { return std::string("en_US"); };
    // The debug channel maps to the staging endpoint, which is why the fixture sets the staging
    // variables.
    p.buildChannel = [] { return BuildChannel::debug; };
    p.reportGateGaveUp = [this] { return gateGaveUp; };
    p.analyticsReady = [this] { return analyticsReady; };
    // Keeps the events in the order they are reported and answers true at once, so a report
    // completes as soon as it is made.
    p.trackConfirmed = [this](std::string event, Json props) {
      events.push_back({std::move(event), std::move(props)});
      return runtime::Future<bool>::value(true);
    };
    std::string ca = certificates.caPem;
    // The endpoint settings are read when this factory runs, not when it is installed. The
    // authority text and the client are captured by value, so the factory does not depend on
    // locals of reset.
    p.makeClient = [ca, http](PushRegistryEndpoint e) -> std::shared_ptr<PushRegistryClient> {
      auto client = http ? http : std::make_shared<platform::CurlHttpClient>(platform::CurlHttpClient::Options{ca});
      return std::make_shared<HttpPushRegistryClient>(endpointSettings(e), client);
    };
    PushRegistryService::resetForTesting(std::move(p));
  }
  PushRegistryService& service() { return PushRegistryService::instance(); }
  // Runs one registration to its end. The check is EXPECT because ASSERT macros need a function
  // that returns void.
  PushRegistryOutcome registerNow(const std::string& trigger = "launch") {
    auto f = service().registerIfNeeded(trigger);
    loop.runUntilIdle();
    EXPECT_TRUE(f.isDone());
    return f.get();
  }
  // What the server answers from now on (set before requests are made, read by its thread).
  void answer(int s, std::string b = "{}") {
    status = s;
    body = std::move(b);
  }
  // status and hold are atomic because the server's thread reads them. body and record are plain
  // strings, so they may change only while no request is being answered.
  std::atomic<int> status = 200;
  std::atomic<bool> hold = false;
  std::string record = R"({"device_id":"x"})";
  std::string body = "{}";

  TestCertificates certificates;
  std::unique_ptr<HttpsTestServer> server;
  // An empty optional stands for a device without that token.
  std::optional<std::string> fcm = "fcm-token", apns = "apns-token";
  bool gateGaveUp = false, analyticsReady = true;
  std::vector<std::pair<std::string, Json>> events;
};

TEST_F(PushRegistryTest, ASuccessIsReportedOnceAndAnIdenticalRunWithin24HoursIsDebounced) {
  answer(200, R"({"ok":true})");
  EXPECT_EQ(registerNow(), PushRegistryOutcome::success);
  ASSERT_EQ(server->requests().size(), 1u);
  TestRequest r = server->requests()[0];
  EXPECT_EQ(r.header("X-App-Secret"), kSecret);
  EXPECT_EQ(r.header("Content-Type"), "application/json");
  // The request keeps its own field order while the stored copy below is sorted by key, so the two
  // texts differ although they hold the same fields.
  EXPECT_EQ(r.body, R"({"device_id":"device 1/ü","rc_app_user_id":"rc-42","fcm_token":"fcm-token","apns_token":"apns-token",)"
                    R"("channel":"debug","app_version":"3.4.1","locale":"en_US","tz":"Europe/Berlin"})");
  EXPECT_EQ(prefs->getString(PushRegistryService::kLastSuccessPayloadKey),
            R"({"apns_token":"apns-token","app_version":"3.4.1","channel":"debug","device_id":"device 1/ü",)"
            R"("fcm_token":"fcm-token","locale":"en_US","rc_app_user_id":"rc-42","tz":"Europe/Berlin"})");
  // The times can be compared exactly because the virtual clock has not moved since the attempt
  // was recorded.
  EXPECT_EQ(service().lastAttempt(), (PushRegistryAttempt{core::DateTime::now().millisecondsSinceEpoch(), "launch", "success", 200}));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].second, (Json{{"outcome", "success"}, {"trigger", "launch"}, {"status_code", 200}, {"has_apns_token", true}}));
  EXPECT_EQ(prefs->getString(PushRegistryService::kLastReportedStatusKey), "3.4.1:120:success:has_apns_token=true");

  loop.advance(Duration::hours(23));
  EXPECT_EQ(registerNow("token_refresh"), PushRegistryOutcome::skippedDebounced);
  EXPECT_EQ(server->requests().size(), 1u);
  EXPECT_EQ(service().lastAttempt()->outcome, "skippedDebounced");
  EXPECT_EQ(service().lastAttempt()->statusCode, std::nullopt);
  EXPECT_EQ(events.size(), 1u);  // reported as success: the same signature, no event
  // Forced, or 24 hours on, or another payload: sent.
  EXPECT_EQ(await(service().registerIfNeeded("debug_menu", false, "typed")), PushRegistryOutcome::success);
  // The text given as third argument travels in the JSON body as internal_secret.
  EXPECT_EQ(Json::parse(server->requests().back().body)["internal_secret"], "typed");
  // The forced run came 23 hours after the first success, so this one is 47 hours after the first
  // and 24 after the forced one. Whichever success counts, the window has passed.
  loop.advance(Duration::hours(24));
  EXPECT_EQ(registerNow(), PushRegistryOutcome::success);
  EXPECT_EQ(server->requests().size(), 3u);
}

TEST_F(PushRegistryTest, StatusesOtherThanSuccess) {
  struct Case {
    // 403 and 429 have outcomes of their own; 500 and 404 stand for the rest, which fall together
    // as failed.
    int status;
    PushRegistryOutcome outcome;
  } cases[] = {{403, PushRegistryOutcome::forbidden}, {429, PushRegistryOutcome::rateLimited}, {500, PushRegistryOutcome::failed},
               {404, PushRegistryOutcome::failed}};
  for (const auto& c : cases) {
    answer(c.status, R"({"error":"no"})");
    EXPECT_EQ(registerNow(), c.outcome) << c.status;
    EXPECT_EQ(service().lastAttempt()->statusCode, c.status);
    EXPECT_TRUE(logged(LogLevel::warning, "Push registry register (launch) returned " + std::to_string(c.status) + R"(: {"error":"no"})"));
  }
  // Nothing succeeded, so nothing is debounced.
  size_t before = server->requests().size();
  answer(403);
  EXPECT_EQ(registerNow(), PushRegistryOutcome::forbidden);
  EXPECT_EQ(server->requests().size(), before + 1);
  // The first event is checked because each different status reports one of its own.
  EXPECT_EQ(events.front().second, (Json{{"outcome", "forbidden"}, {"trigger", "launch"}, {"status_code", 403}, {"has_apns_token", true}}));
  // Only the last signature is stored. The loop ended on 404, so the closing 403 counts as a
  // change and is reported again, although 403 was also the first status.
  EXPECT_EQ(prefs->getString(PushRegistryService::kLastReportedStatusKey), "3.4.1:120:forbidden:403:has_apns_token=true");
  EXPECT_FALSE(prefs->containsKey(PushRegistryService::kLastSuccessPayloadKey));
}

TEST_F(PushRegistryTest, AServiceThatNeverAnswersFailsWithTimeoutAtFiveSeconds) {
  reset(std::make_shared<SilentHttpClient>());
  // Taken before the call, because the stored attempt carries the time it ended: start plus 5000
  // ms.
  int64_t start = core::DateTime::now().millisecondsSinceEpoch();
  auto f = service().registerIfNeeded("launch");
  // Stops one microsecond short, so the two checks together pin the deadline to exactly five
  // seconds, neither earlier nor later.
  loop.advance(Duration::seconds(5) - Duration::microseconds(1));
  EXPECT_FALSE(f.isDone());
  loop.advance(Duration::microseconds(1));
  ASSERT_TRUE(f.isDone());
  EXPECT_EQ(f.get(), PushRegistryOutcome::failed);
  EXPECT_EQ(service().lastAttempt(), (PushRegistryAttempt{start + 5000, "launch", "failed", std::nullopt}));
  ASSERT_EQ(events.size(), 1u);
  // The comparison covers the whole object: an attempt that got no answer carries an error type
  // and has neither a status code nor the token flag.
  EXPECT_EQ(events[0].second, (Json{{"outcome", "failed"}, {"trigger", "launch"}, {"error_type", "timeout"}}));
}

TEST_F(PushRegistryTest, ALoopbackServerThatHoldsItsAnswerIsATimeout) {
  // On virtual time only the transfer's own deadline ends the wait, at the same 5 s.
  hold = true;
  EXPECT_EQ(registerNow(), PushRegistryOutcome::failed);
  ASSERT_EQ(events.size(), 1u) << events.back().second.dump();
  EXPECT_EQ(events[0].second["error_type"], "timeout");
}

// The app secret never goes out in clear: a plain address is refused before anything connects.
TEST_F(PushRegistryTest, APlainAddressIsNeverSpokenTo) {
  platform::testing::PlainLoopbackPort plain;
  // Only the address changes; the secret from SetUp stays, so the failure comes from the plain
  // address and not from missing configuration.
  setenv("ZANDREL_PUSH_REGISTRY_STAGING_URL", plain.url("").c_str(), 1);
  platform::Settings::reload();
  reset();
  EXPECT_EQ(registerNow(), PushRegistryOutcome::failed);
  EXPECT_FALSE(plain.knocked());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].second["error_type"], "HttpError");
}

TEST_F(PushRegistryTest, WithoutAnEndpointNothingConnects) {
  configure(false);
  EXPECT_EQ(registerNow(), PushRegistryOutcome::failed);
  EXPECT_TRUE(server->requests().empty());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].second["error_type"], "NotConfiguredError");
  EXPECT_TRUE(loggedContaining(LogLevel::error, "Push registry register (launch) failed: "));
  // The secret never reaches the log.
  configure(true);
  // The 500 makes the service log the answer, so the search below covers a line written after an
  // exchange that carried the secret.
  answer(500);
  registerNow();
  for (const auto& e : ZandrelLogger::logs()) EXPECT_EQ(e.message.find(kSecret), std::string::npos) << e.message;
}

// The inputs are spoilt one after another and none is restored, which shows the order of the
// checks: with all three gone the device ID is named, with two gone the account ID, and the tokens
// come last.
TEST_F(PushRegistryTest, SkipsAndTheirReports) {
  fcm.reset();
  apns.reset();
  EXPECT_EQ(registerNow(), PushRegistryOutcome::skippedNoToken);
  EXPECT_EQ(events.back().second, (Json{{"outcome", "skippedNoToken"}, {"trigger", "launch"}, {"has_apns_token", false}}));
  // Without a response the status slot of the signature reads null.
  EXPECT_EQ(prefs->getString(PushRegistryService::kLastReportedStatusKey), "3.4.1:120:skippedNoToken:null:has_apns_token=false");
  (void)prefs->remove(PushRegistryService::kAccountIdKey);
  EXPECT_EQ(registerNow(), PushRegistryOutcome::skippedNoRcId);
  (void)prefs->setString("deviceID", "");
  EXPECT_EQ(registerNow(), PushRegistryOutcome::skippedNoDeviceId);
  EXPECT_EQ(events.size(), 3u);
  // The same skip again: the same signature, no event.
  EXPECT_EQ(registerNow(), PushRegistryOutcome::skippedNoDeviceId);
  EXPECT_EQ(events.size(), 3u);
  EXPECT_TRUE(server->requests().empty());
}

TEST_F(PushRegistryTest, WithoutAnApnsTokenTheRegistrationStillGoesOut) {
  apns.reset();
  // A 201 counts as success just like a 200.
  answer(201);
  EXPECT_EQ(registerNow(), PushRegistryOutcome::success);
  Json body = Json::parse(server->requests().at(0).body);
  // The missing token is left out of the body, not sent as null; the FCM token alone is enough to
  // register.
  EXPECT_FALSE(body.contains("apns_token"));
  EXPECT_EQ(events.back().second["has_apns_token"], false);
}

TEST_F(PushRegistryTest, RunsAreSerialAndTheSecondOfTwoIsDebounced) {
  answer(200);
  // Both calls are made before the loop runs. If they overlapped, the second would find no stored
  // success and send a request too. Its different trigger does not matter, since the trigger is
  // not part of the compared payload.
  auto a = service().registerIfNeeded("launch");
  auto b = service().registerIfNeeded("rc_identity_change");
  loop.runUntilIdle();
  EXPECT_EQ(a.get(), PushRegistryOutcome::success);
  EXPECT_EQ(b.get(), PushRegistryOutcome::skippedDebounced);
  EXPECT_EQ(server->requests().size(), 1u);
}

TEST_F(PushRegistryTest, ReportsWaitForAnalyticsAndTheGateStopsThem) {
  answer(200);
  analyticsReady = false;
  // The outcome is delivered while the report still waits, so slow analytics never hold up the
  // registration.
  EXPECT_EQ(registerNow(), PushRegistryOutcome::success);
  // One second inside the 90 second limit: the report is still waiting and goes out within 250 ms
  // once analytics is ready.
  loop.advance(Duration::seconds(89));
  EXPECT_TRUE(events.empty());
  analyticsReady = true;
  loop.advance(Duration::milliseconds(250));
  EXPECT_EQ(events.size(), 1u);
  // Not ready within 90 seconds: not sent, the signature not stored.
  (void)prefs->remove(PushRegistryService::kLastReportedStatusKey);
  analyticsReady = false;
  answer(500);
  fcm = "another-token";  // not the payload that succeeded: sent again
  registerNow();
  // Past the limit. The failure has a new signature, so only the missing readiness keeps the event
  // count at one.
  loop.advance(Duration::seconds(91));
  EXPECT_EQ(events.size(), 1u);
  EXPECT_FALSE(prefs->containsKey(PushRegistryService::kLastReportedStatusKey));
  // The gate gave up: attempts are stored, nothing is reported.
  analyticsReady = true;
  gateGaveUp = true;
  registerNow();
  loop.runUntilIdle();
  EXPECT_EQ(events.size(), 1u);
  EXPECT_EQ(service().lastAttempt()->statusCode, 500);
}

TEST_F(PushRegistryTest, TheServerRecordOfThisDevice) {
  // The server sees the one path segment decoded.
  server->on("GET", "/device/device 1/ü", [this](const TestRequest&) {
    return TestResponse{.body = record};
  });
  EXPECT_EQ(await(service().fetchServerRecord()), (Json{{"device_id", "x"}}));
  EXPECT_EQ(server->requests().back().header("X-App-Secret"), kSecret);
  // Valid JSON but not an object, which is read as no record.
  record = "[1]";
  EXPECT_EQ(await(service().fetchServerRecord()), std::nullopt);
}

TEST_F(PushRegistryTest, RecordsAndChannels) {
  // A success leaves the status code out of its signature, so 200 and 201 give the same text;
  // other outcomes include it.
  EXPECT_EQ(PushRegistryService::signature("3.4.1", "120", PushRegistryOutcome::success, 200, {{"has_apns_token", true}}),
            "3.4.1:120:success:has_apns_token=true");
  // A present status code of the wrong type rejects the whole record, as does the fractional time
  // below, while an absent code is accepted.
  EXPECT_EQ(PushRegistryAttempt::fromJsonString(R"({"ts":1,"trigger":"launch","outcome":"failed","status_code":"500"})"), std::nullopt);
  EXPECT_EQ(PushRegistryAttempt::fromJsonString(R"({"ts":1.5,"trigger":"launch","outcome":"failed"})"), std::nullopt);
  EXPECT_EQ(PushRegistryAttempt::fromJsonString("nope"), std::nullopt);
  EXPECT_EQ(PushRegistryAttempt::fromJsonString(R"({"ts":1,"trigger":"launch","outcome":"failed"})"),
            (PushRegistryAttempt{1, "launch", "failed", std::nullopt}));
  EXPECT_EQ(buildChannelFor(Environment::development), BuildChannel::debug);
  EXPECT_EQ(buildChannelFor(Environment::staging), BuildChannel::testflight);
  // The names do not line up: a staging environment gives the testflight channel, which uses the
  // production endpoint.
  EXPECT_EQ(endpointFor(BuildChannel::testflight), PushRegistryEndpoint::production);
  EXPECT_EQ(endpointFor(BuildChannel::debug), PushRegistryEndpoint::staging);
  EXPECT_EQ(apnsEnvironmentFor(BuildChannel::debug), "development");
  EXPECT_EQ(apnsEnvironmentFor(BuildChannel::appstore), "production");
  // The slash is escaped as well, so an ID that contains one stays a single path segment.
  EXPECT_EQ(percentEncoded("a b/c"), "a%20b%2Fc");
}

}  // namespace
}  // namespace tessarin
