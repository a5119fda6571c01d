// The support report, its event and the form address. The hosted database is played by a real
// HTTPS server on loopback; the slow-answer case runs on a real loop and waits 3 s.

#include "tessarin/services/support/support_diagnostics_service.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/errors.h"
#include "core/json.h"
#include "platform/hosted_database.h"
#include "platform/testing/https_test_server.h"
#include "platform/url_launcher.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using platform::testing::HttpsTestServer;
using platform::testing::TestCertificates;
using platform::testing::TestRequest;
using platform::testing::TestResponse;

// Section double for the report tests: it hands back the body it was built with and notes each
// collect call, so a test can tell a section that ran from one that was passed over.
class FixedSection : public SupportDiagnosticsAdapter {
 public:
  FixedSection(std::string key, core::Json body) : key_(std::move(key)), body_(std::move(body)) {}
  std::string key() const override { return key_; }
  runtime::Future<core::Json> collect(const SupportDiagnosticsContext& context) override {
    // The note joins entry point and report time, as in "settings 2026-03-14T09:26:53.589", which
    // shows that both reached the section through its context.
    seen.push_back(context.source.entryPoint + " " + context.generatedAt.toIso8601String());
    co_return body_;
  }
  std::vector<std::string> seen;

 private:
  std::string key_;
  core::Json body_;
};

class ThrowingSection : public SupportDiagnosticsAdapter {
 public:
  // The padding matters: the report files this section under the trimmed "broken", while the log
  // line quotes the key untrimmed.
  std::string key() const override { return " broken "; }
  runtime::Future<core::Json> collect(const SupportDiagnosticsContext&) override {
    throw core::FormatError("section exploded");
    // Never reached, but its co_return makes collect a coroutine, so the throw goes through the
    // coroutine's promise instead of leaving the call directly.
    co_return core::Json();
  }
};

// Fixed clock value with milliseconds. As a local time it prints without a zone suffix, so the
// expected texts hold on a machine in any time zone.
const core::DateTime kAt = core::DateTime::local(2026, 3, 14, 9, 26, 53, 589);

class SupportReportTest : public testing::TelemetryTest {
 protected:
  // Made once for the suite. It has to run before a fixture object is constructed, because the
  // server member dereferences certs_ in its initialiser.
  static void SetUpTestSuite() { certs_ = new TestCertificates(TestCertificates::make()); }
  static void TearDownTestSuite() { delete certs_; }

  void SetUp() override {
    TelemetryTest::SetUp();
    // The handler reads the answer member when a request arrives, so a test can change it between
    // two submissions without registering the route again.
    server.on("POST", "/rest/v1/rpc/create_debug_event", [this](const TestRequest& r) {
      requests.push_back(r);
      return answer;
    });
    launcher = std::make_shared<RecordingLauncher>();
    platform::UrlLauncher::setInstance(launcher);
  }
  void TearDown() override {
    server.release();
    // Drops this case's launcher, so the next one does not inherit its canOpen or its list.
    platform::UrlLauncher::setInstance(nullptr);
    // The shared store is process-wide; a case that made one from the environment must not leave
    // it to the next.
    SupabaseDebugEventStore::resetForTesting();
    TelemetryTest::TearDown();
  }

  // A store over the real HTTP client, which accepts the loopback server through the suite's own
  // CA. Transfers are bounded at 4 s. Each call builds a new client and store.
  std::shared_ptr<SupabaseDebugEventStore> store() {
    auto http = std::make_shared<platform::CurlHttpClient>(platform::CurlHttpClient::Options{certs_->caPem});
    return std::make_shared<SupabaseDebugEventStore>(std::make_shared<platform::HostedDatabaseClient>(
        server.url(""), kKey, http, core::Duration::seconds(4)));
  }
  // Service under test with a fixed clock. A null store is a valid argument and stands for an app
  // without a configured database. The lambdas capture the fixture, so the service must not
  // outlive the test.
  SupportDiagnosticsService service(std::shared_ptr<SupabaseDebugEventStore> s) {
    // Each call makes a new id, "anon-1", then "anon-2", so the ids counter tells how often the
    // intake asked for one.
    auto intake = std::make_shared<DebugEventIntake>(std::move(s), [this] { return "anon-" + std::to_string(++ids); });
    // The query is read again for each address that is built, so assigning to the member changes
    // the next one.
    return SupportDiagnosticsService(
        [this] { return runtime::Future<std::string>::value(query); }, intake, [] { return kAt; });
  }

  struct RecordingLauncher : platform::UrlLauncher {
    runtime::Future<bool> canLaunch(std::string) override { return runtime::Future<bool>::value(canOpen); }
    // Records even when canOpen is false. An address missing from opened therefore means the
    // caller did not go on to launch, not that the double refused it.
    runtime::Future<bool> launch(std::string url, platform::LaunchMode mode) override {
      opened.push_back({url, mode});
      return runtime::Future<bool>::value(true);
    }
    bool canOpen = true;
    std::vector<platform::LaunchedUrl> opened;
  };

  static inline const std::string kKey = "sb_publishable_" + std::string(31, 'x');  // 46 characters
  static TestCertificates* certs_;
  HttpsTestServer server{*certs_};
  TestResponse answer{.body = R"({"id": "evt-42"})"};
  std::vector<TestRequest> requests;
  // Spaces are written both as "+" and as "%20" on purpose: both decode to a space, and the form
  // address writes both back as "+".
  std::string query = "?version=1.4.0&build_number=142&device_type=iPhone+14+Pro&OS=iOS%2017.4";
  int ids = 0;
  std::shared_ptr<RecordingLauncher> launcher;
};

TestCertificates* SupportReportTest::certs_ = nullptr;

// Drives the section rules with five adapters: keys are trimmed, a blank key is skipped, a
// repeated key replaces the earlier body, and a throw becomes that section's error while the rest
// still run.
TEST_F(SupportReportTest, TheReportHasItsKeysInOrderAndAFailingSectionGivesItsError) {
  await(prefs->setBool("debugMode", true));
  auto first = std::make_shared<FixedSection>("first", core::Json{{"b", 1}, {"a", 2}});
  // The leading space is trimmed, so this is a second "first". It is collected last, yet its body
  // appears in the first place: a repeated key keeps its position and takes the newer value.
  auto later = std::make_shared<FixedSection>(" first", core::Json{{"replaced", true}});
  auto last = std::make_shared<FixedSection>("last", core::Json::object());
  auto blank = std::make_shared<FixedSection>("  ", core::Json{{"never", true}});
  // Building the report needs no store; only submitting it does.
  SupportDiagnosticsService s = service(nullptr);
  core::Json report = await(s.buildSupportLog({first, std::make_shared<ThrowingSection>(), blank, last, later}, *prefs,
                                              {"settings", "general"}, decodeQueryParameters(query)));
  // Compared as text because the order of the keys is part of what is checked; a comparison by
  // value could let a reordering pass.
  EXPECT_EQ(report.dump(),
            R"({"schema_version":2,"event_name":"support_report","generated_at":"2026-03-14T09:26:53.589",)"
            R"("source":{"entry_point":"settings","selected_issue_area":"general"},)"
            R"("device":{"version":"1.4.0","build_number":"142","device_type":"iPhone 14 Pro","OS":"iOS 17.4"},)"
            R"("common":{"debug_mode":true,"production_logging_enabled":false,"verbose_qibla_logging":false},)"
            R"("diagnostics":{"first":{"replaced":true},"broken":{"error":"section exploded"},"last":{}}})");
  // One entry only: the later section with the same key replaced the body in the report but did
  // not cause a second collect.
  EXPECT_EQ(first->seen, (std::vector<std::string>{"settings 2026-03-14T09:26:53.589"}));
  // A blank key is sorted out before collect, so the section does no work at all.
  EXPECT_TRUE(blank->seen.empty());
  EXPECT_TRUE(logged(LogLevel::error, "Failed to collect support diagnostics \" broken \": section exploded"));
  EXPECT_EQ(ZandrelLogger::logs().back().category, "[SUPPORT]");

  // No area, no adapters.
  report = await(s.buildSupportLog({}, *prefs, {"app_deletion_quick_action", ""}, {}));
  // An empty issue area leaves its key out instead of writing an empty string.
  EXPECT_EQ(report["source"].dump(), R"({"entry_point":"app_deletion_quick_action"})");
  EXPECT_EQ(report["diagnostics"].dump(), "{}");
  EXPECT_EQ(report["device"].dump(), "{}");
}

TEST_F(SupportReportTest, DeviceParametersDecodeAsAQuery) {
  struct Case {
    std::string query;
    DeviceParameters expected;
  } cases[] = {
      {"", {}},
      {"?", {}},
      {"?a=1&b=x+y&c=%C3%A9%20z", {{"a", "1"}, {"b", "x y"}, {"c", "é z"}}},
      {"flag&=skipped&&k=", {{"flag", ""}, {"k", ""}}},
      {"?a=1&b=2&a=3", {{"a", "3"}, {"b", "2"}}},
      {"??a=1", {{"?a", "1"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeQueryParameters(c.query), c.expected) << c.query;
  // A bad escape is an error, not literal text: here the digits are not hexadecimal, and in the
  // next line one of the two is missing.
  EXPECT_THROW(decodeQueryParameters("?a=%zz"), core::FormatError);
  EXPECT_THROW(decodeQueryParameters("?a=%4"), core::FormatError);
}

// In the first case "ref" is in both the form's query and the device parameters: the device's
// value wins but stays in the form's position. New names follow, then log_id, then device_id, and
// the fragment remains at the end. Ids are trimmed, and a blank or absent one adds nothing.
TEST_F(SupportReportTest, TheFormAddressKeepsItsQueryThenDeviceParametersThenTheIds) {
  const DeviceParameters device{{"version", "1.4.0"}, {"OS", "iOS 17.4"}, {"ref", "device"}};
  struct Case {
    std::string uri;
    std::optional<std::string> deviceId, eventId;
    std::string expected;
  } cases[] = {
      {"https://help.test/report?ref=form&x=1#top", " dev-1 ", "evt-9",
       "https://help.test/report?ref=device&x=1&version=1.4.0&OS=iOS+17.4&log_id=evt-9&device_id=dev-1#top"},
      {"https://help.test/report", "   ", "", "https://help.test/report?version=1.4.0&OS=iOS+17.4&ref=device"},
      {"https://help.test/", std::nullopt, std::nullopt, "https://help.test/?version=1.4.0&OS=iOS+17.4&ref=device"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SupportDiagnosticsService::buildUriWithLogId(c.uri, c.deviceId, c.eventId, device), c.expected) << c.uri;
  }
  // Without a scheme the text is refused, even though it looks like a host and a path.
  EXPECT_THROW(SupportDiagnosticsService::buildUriWithLogId("help.test/report", {}, {}, device), core::FormatError);
}

TEST_F(SupportReportTest, VersionAndPlatformComeFromTheDeviceParameters) {
  using S = SupportDiagnosticsService;
  EXPECT_EQ(S::debugEventAppVersion({{"version", " 1.4.0 "}, {"app_version", "9"}}), "1.4.0");
  // A blank version counts as missing, so the lookup falls through to app_version.
  EXPECT_EQ(S::debugEventAppVersion({{"version", "  "}, {"app_version", "9"}}), "9");
  EXPECT_EQ(S::debugEventAppVersion({}), std::nullopt);
  // The platform is the first word of the trimmed OS text: " iOS 17.4" gives "iOS". An explicit
  // platform parameter goes before it.
  EXPECT_EQ(S::debugEventPlatform({{"OS", " iOS 17.4"}}), "iOS");
  EXPECT_EQ(S::debugEventPlatform({{"platform", "watchOS"}, {"OS", "iOS 17.4"}}), "watchOS");
  EXPECT_EQ(S::debugEventPlatform({{"OS", " "}}), std::nullopt);
}

TEST_F(SupportReportTest, TheAnswerGivesTheEventIdOrAFormatError) {
  EXPECT_EQ(parseDebugEventRpcResponse("evt"), "evt");
  // A string under "id" wins even when it is empty; create_debug_event is consulted only when "id"
  // does not hold a string, as the next line shows with 5.
  EXPECT_EQ(parseDebugEventRpcResponse(core::Json{{"id", ""}, {"create_debug_event", "x"}}), "");
  EXPECT_EQ(parseDebugEventRpcResponse(core::Json{{"id", 5}, {"create_debug_event", "x"}}), "x");
  struct Case {
    core::Json answer;
    std::string message;
  } cases[] = {
      {"", "Unexpected debug event RPC response: String"},
      {7, "Unexpected debug event RPC response: int"},
      {nullptr, "Unexpected debug event RPC response: Null"},
      {core::Json::array({"evt"}), "Unexpected debug event RPC response: List<dynamic>"},
      {core::Json{{"id", 1}}, "Unexpected debug event RPC response: Map<String, dynamic>"},
  };
  // The bare empty string is refused here although an empty "id" inside an object was accepted
  // above.
  for (const Case& c : cases) {
    try {
      parseDebugEventRpcResponse(c.answer);
      // Reached only if the call returns. Without it, an answer that is wrongly accepted would
      // pass, since the message check sits in the catch block.
      ADD_FAILURE() << c.answer.dump();
    } catch (const core::FormatError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// The whole path: the report is built, posted to the server, and the id from its answer goes into
// the form address together with the stored device id.
TEST_F(SupportReportTest, AnAnsweredEventPutsItsIdAndTheDeviceIdIntoTheForm) {
  await(prefs->setString("deviceID", "device-7"));
  SupportDiagnosticsService s = service(store());
  std::string uri = await(s.buildSupportUri("https://help.test/report", *prefs, {"settings", "general"}));
  EXPECT_EQ(uri,
            "https://help.test/report?version=1.4.0&build_number=142&device_type=iPhone+14+Pro&OS=iOS+17.4"
            "&log_id=evt-42&device_id=device-7");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].header("apikey"), kKey);
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + kKey);
  core::Json body = core::Json::parse(requests[0].body);
  std::vector<std::string> keys;
  // Walks the body in its own order, so the parameter names are checked for sequence as well as
  // presence.
  for (auto it = body.begin(); it != body.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"p_anon_install_id", "p_event_name", "p_metadata", "p_app_version",
                                            "p_platform"}));
  EXPECT_EQ(body["p_anon_install_id"], "anon-1");
  EXPECT_EQ(body["p_event_name"], "support_report");
  EXPECT_EQ(body["p_app_version"], "1.4.0");
  EXPECT_EQ(body["p_platform"], "iOS");
  EXPECT_EQ(body["p_metadata"]["schema_version"], 2);
  // The event carries the anonymous id, never the device id.
  EXPECT_EQ(requests[0].body.find("device-7"), std::string::npos);

  // The anonymous id is stored once and reused.
  EXPECT_EQ(prefs->getString("anon_install_id"), "anon-1");
  // With no device parameters the second event has null for version and platform, and the address
  // carries just the two ids.
  query = "";
  uri = await(s.buildSupportUri("https://help.test/report", *prefs, {"settings", "general"}));
  EXPECT_EQ(uri, "https://help.test/report?log_id=evt-42&device_id=device-7");
  ASSERT_EQ(requests.size(), 2u);
  body = core::Json::parse(requests[1].body);
  EXPECT_EQ(body["p_anon_install_id"], "anon-1");
  EXPECT_TRUE(body["p_app_version"].is_null());
  EXPECT_TRUE(body["p_platform"].is_null());
  // Two reports, one generated id: the second submission read the stored one.
  EXPECT_EQ(ids, 1);
  // The database key must not turn up in any log message of this run.
  for (const LogEntry& e : ZandrelLogger::logs()) EXPECT_EQ(e.message.find(kKey), std::string::npos);
}

// Four ways to end without a usable id: a server error, a body that is not JSON, JSON of the wrong
// shape, and an empty id. In each the address is still built and still carries the device id.
TEST_F(SupportReportTest, AFailedSubmissionGivesNoIdAndTheFormStillOpens) {
  await(prefs->setString("deviceID", "device-7"));
  struct Case {
    TestResponse answer;
    std::string logged;
  } cases[] = {
      {{.status = 500, .body = R"({"message": "boom"})"}, "The hosted database answered 500: boom"},
      {{.body = "{not json"}, "The hosted database's answer is not JSON"},
      {{.body = "42"}, "Unexpected debug event RPC response: int"},
      {{.body = R"({"id": ""})"}, ""},  // an empty id is an id, but adds no "log_id"
  };
  SupportDiagnosticsService s = service(store());
  for (const Case& c : cases) {
    // Clears the messages of the case before, so a match has to come from this submission.
    ZandrelLogger::resetForTesting();
    answer = c.answer;
    std::string uri = await(s.buildSupportUri("https://help.test/report", *prefs, {"settings", "general"}));
    EXPECT_EQ(uri.find("log_id"), std::string::npos) << uri;
    EXPECT_NE(uri.find("device_id=device-7"), std::string::npos) << uri;
    if (!c.logged.empty()) {
      EXPECT_TRUE(loggedContaining(LogLevel::error, "Failed to submit debug event \"support_report\": " + c.logged))
          << c.logged;
    }
  }
}

// On a real loop: the intake's 3 s run on the wall clock while the server holds its answer
// (the transfer's own bound is 10 s).
TEST(SupportReportRealTime, AnAnswerAfterThreeSecondsIsTooLate) {
  // This loop follows real time, unlike the fixture's, which the tests advance by hand; that is
  // why the case stands outside the fixture.
  runtime::Loop loop;
  ZandrelLogger::resetForTesting();
  ZandrelLogger::setConsole([](std::string_view) {});
  TestCertificates certs = TestCertificates::make();
  HttpsTestServer server(certs);
  server.on("POST", "/rest/v1/rpc/create_debug_event", [](const TestRequest&) {
    // holdHead keeps the answer back until release, so the request is accepted but nothing comes
    // back during the wait.
    return TestResponse{.body = R"({"id": "late"})", .holdHead = true};
  });
  auto http = std::make_shared<platform::CurlHttpClient>(platform::CurlHttpClient::Options{certs.caPem});
  auto store = std::make_shared<SupabaseDebugEventStore>(
      std::make_shared<platform::HostedDatabaseClient>(server.url(""), "k", http, core::Duration::seconds(10)));
  DebugEventIntake intake(store, [] { return std::string("anon"); });
  auto prefs = platform::SharedPreferences::inMemory();
  const auto started = std::chrono::steady_clock::now();
  // The outer optional tells whether createEvent finished at all, the inner one whether it gave an
  // id. A timeout is a finished call with an empty inner value.
  std::optional<std::optional<std::string>> result;
  // The closure is a named local because a coroutine lambda reaches its captures through the
  // closure object, which must still exist when it resumes.
  auto run = [&]() -> runtime::Future<void> {
    result = co_await intake.createEvent("1.0", core::Json::object(), "iOS", *prefs);
    loop.stop();
  };
  auto done = run();
  loop.run();
  const auto waited = std::chrono::steady_clock::now() - started;
  // Lets the held answer go and drains the loop, so whatever remains of the transfer runs while
  // client and server still exist.
  server.release();
  loop.runUntilIdle();
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, std::nullopt);
  // The lower limit allows 100 ms of slack under 3 s. The upper one, 9 s, stays below the
  // transfer's 10 s, so passing both shows that the intake's own limit ended the wait.
  EXPECT_GE(waited, std::chrono::milliseconds(2900));
  EXPECT_LT(waited, std::chrono::seconds(9));
  bool timedOut = false;
  for (const LogEntry& e : ZandrelLogger::logs()) {
    // rfind with position 0 is a prefix test. The kind of failure is looked for in the stack
    // trace, which is optional and so is checked before it is read.
    timedOut |= e.message.rfind("Failed to submit debug event \"support_report\": ", 0) == 0 &&
                e.stackTrace && e.stackTrace->find("TimeoutError") != std::string::npos;
  }
  EXPECT_TRUE(timedOut);
  ZandrelLogger::resetForTesting();
}

TEST_F(SupportReportTest, WithoutAStoreTheReportIsBuiltAndTheFormOpensWithoutAnId) {
  // No settings: no store.
  SupabaseDebugEventStore::resetForTesting();
  EXPECT_EQ(SupabaseDebugEventStore::shared(), nullptr);
  setenv(SupabaseDebugEventStore::kProjectUrlSetting, "https://db.test", 1);
  // A key of blanks counts as no key: with the address set, there is still no store.
  setenv(SupabaseDebugEventStore::kKeySetting, "   ", 1);
  platform::Settings::reload();
  SupabaseDebugEventStore::resetForTesting();
  EXPECT_EQ(SupabaseDebugEventStore::shared(), nullptr);
  setenv(SupabaseDebugEventStore::kKeySetting, kKey.c_str(), 1);
  platform::Settings::reload();
  // Each change to the environment is followed by a settings reload and a store reset, so that
  // shared decides from the new values.
  SupabaseDebugEventStore::resetForTesting();
  EXPECT_NE(SupabaseDebugEventStore::shared(), nullptr);
  // The environment belongs to the process; left set, these values would configure a store for
  // later cases.
  unsetenv(SupabaseDebugEventStore::kProjectUrlSetting);
  unsetenv(SupabaseDebugEventStore::kKeySetting);
  platform::Settings::reload();

  SupportDiagnosticsService s = service(nullptr);
  std::string uri = await(s.buildSupportUri("https://help.test/report?lang=en", *prefs, {"settings", "general"}));
  EXPECT_EQ(uri, "https://help.test/report?lang=en&version=1.4.0&build_number=142&device_type=iPhone+14+Pro&OS=iOS+17.4");
  EXPECT_TRUE(logged(LogLevel::warning, "Debug event store is not configured; continuing without debug event id"));
  // Without a store the intake stops early: nothing is sent, and no anonymous id is generated or
  // saved.
  EXPECT_TRUE(requests.empty());
  EXPECT_FALSE(prefs->containsKey("anon_install_id"));
}

TEST_F(SupportReportTest, TheFormOpensInTheAskedModeUnlessThePlatformCannotOpenIt) {
  EXPECT_TRUE(await(SupportDiagnosticsService::launchSupportUri("https://help.test/report")));
  EXPECT_TRUE(await(SupportDiagnosticsService::launchSupportUri("https://help.test/x", platform::LaunchMode::inAppWebView)));
  launcher->canOpen = false;
  // canLaunch answers false, so the result is false and "/y" is absent from the list checked next.
  EXPECT_FALSE(await(SupportDiagnosticsService::launchSupportUri("https://help.test/y")));
  EXPECT_EQ(launcher->opened, (std::vector<platform::LaunchedUrl>{
                                  {"https://help.test/report", platform::LaunchMode::externalApplication},
                                  {"https://help.test/x", platform::LaunchMode::inAppWebView}}));

  // The recording default, as the host plays it.
  platform::UrlLauncher::setInstance(nullptr);
  EXPECT_TRUE(await(SupportDiagnosticsService::launchSupportUri("https://help.test/z")));
  // An assertion rather than an expectation, because the refusal checked next depends on this
  // switch having taken effect.
  ASSERT_TRUE(platform::UrlLauncher::setCannotOpen(true));
  EXPECT_FALSE(await(SupportDiagnosticsService::launchSupportUri("https://help.test/w")));
  EXPECT_EQ(platform::UrlLauncher::launched(),
            (std::vector<platform::LaunchedUrl>{{"https://help.test/z", platform::LaunchMode::externalApplication}}));
}

}  // namespace
}  // namespace tessarin
