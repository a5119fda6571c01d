/*
 * Exercises the process-wide services behind Vendors and AppStore, first with their default
 * implementations and then with recording or fake doubles installed through the setters. Calls
 * return futures, so a test makes the call, runs the fixture's loop until idle and only then reads
 * the result or the error. The default analytics and crash services write their calls to files in
 * the test's data directory, which the log tests read back after a flush. Because the services
 * live in static state, what one test installs must be undone before the next one starts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/errors.h"
#include "platform/app_store.h"
#include "platform/remote_config.h"
#include "platform/tests/test_support.h"
#include "platform/testing/recording_vendors.h"
#include "platform/vendor_log.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"

namespace platform {
namespace {

class VendorsTest : public test::DataDirTest {
 protected:
  void TearDown() override {
    // Vendors keeps its services in static state, so a double installed by one test would still
    // answer in the next. The reset comes before the base teardown, while the fixture it ran under
    // is still in place.
    Vendors::reset();
    test::DataDirTest::TearDown();
  }
  // The lines of a service's call log once every pending line is written.
  std::vector<core::Json> logLines(const std::string& service) {
    // The flush is requested first, the loop then gets to run it, and get() rethrows if it failed.
    // Reading the file before these steps could miss lines still pending.
    auto f = VendorCallLog::flush();
    loop.runUntilIdle();
    f.get();
    std::vector<core::Json> out;
    // A missing file yields an empty vector, because the first getline fails. Callers therefore
    // assert the size before they index into the result.
    std::ifstream in(dataDir() / "vendor-calls" / (service + ".jsonl"));
    for (std::string line; std::getline(in, line);) out.push_back(core::Json::parse(line));
    return out;
  }
  // Returns the raw file without flushing, so call logLines for the same service first. A missing
  // file gives an empty string, which would satisfy a check that some text is absent.
  std::string fileText(const std::string& service) {
    std::ifstream in(dataDir() / "vendor-calls" / (service + ".jsonl"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  template <class T>
  T await(runtime::Future<T> f) {
    // Queued work has to run before get(), so that the future is settled when it is read. A failed
    // future rethrows here, which ends the test unless the caller catches it.
    loop.runUntilIdle();
    return f.get();
  }
  void awaitVoid(runtime::Future<void> f) {
    loop.runUntilIdle();
    f.get();
  }

  // The clock starts at noon UTC on 18 February 2026, with months counted from 1. Expected
  // timestamps in the tests depend on this value.
  runtime::TestLoop loop{core::DateTime::utc(2026, 2, 18, 12)};
};

TEST_F(VendorsTest, DefaultsLogEveryCallAsAJsonLineWithoutSecrets) {
  auto& analytics = Vendors::analytics();
  awaitVoid(analytics.setup({.apiKey = "phc_SECRETKEY", .host = "https://eu.ingest.example"}));
  awaitVoid(analytics.capture("prayer_screen_viewed", core::Json{{"source", "tab"}}));
  awaitVoid(analytics.identify("device-1", core::Json{{"language", "ar"}}, core::Json::object()));
  auto& crash = Vendors::crashReporter();
  awaitVoid(crash.start({.dsn = "https://0123abcd@o1.ingest.example/42", .environment = "production"}));
  CrashScope scope;
  scope.tags["tracker_migration"] = "true";
  scope.fingerprint = {"alarm_anomaly", "late"};
  scope.setContext("alarm_batch", core::Json{{"count", 3}});
  auto id = await(crash.captureMessage("Alarm fired late", CrashLevel::warning, scope));
  // A started reporter answers with a fresh id of 32 characters. The empty id is what callers get
  // while reporting is off, so the two must differ.
  EXPECT_EQ(id.size(), 32u);
  EXPECT_NE(id, CrashReporter::kEmptyEventId);

  auto lines = logLines("analytics");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["call"], "setup");
  // The log records that a key was given, as the word "set", and not the key itself.
  EXPECT_EQ(lines[0]["args"]["apiKey"], "set");
  EXPECT_EQ(lines[1]["call"], "capture");
  EXPECT_EQ(lines[1]["args"]["event"], "prayer_screen_viewed");
  EXPECT_EQ(lines[1]["at"], "2026-02-18T12:00:00.000Z");  // the loop's clock
  auto crashLines = logLines("crash_reports");
  ASSERT_EQ(crashLines.size(), 2u);
  EXPECT_EQ(crashLines[1]["args"]["eventId"], id);
  EXPECT_EQ(crashLines[1]["args"]["scope"]["contexts"]["alarm_batch"]["count"], 3);
  EXPECT_EQ(crashLines[1]["args"]["level"], "warning");
  // The search runs over the raw text and not the parsed fields, so a leak in a nested or
  // unexpected field is found too.
  for (const auto& text : {fileText("analytics"), fileText("crash_reports")}) {
    EXPECT_EQ(text.find("SECRETKEY"), std::string::npos);
    EXPECT_EQ(text.find("ingest.example"), std::string::npos);
    EXPECT_EQ(text.find("0123abcd"), std::string::npos);
  }
}

TEST_F(VendorsTest, WithoutSettingsTheServicesReportNotConfigured) {
  // The parameter is generic because the futures carry different result types. The text must match
  // the error exactly and also labels the failure when nothing is thrown. An exception of another
  // type leaves the lambda and fails the test.
  auto expectNotConfigured = [&](auto future, const std::string& text) {
    loop.runUntilIdle();
    try {
      future.get();
      ADD_FAILURE() << text;
    } catch (const NotConfiguredError& e) {
      EXPECT_STREQ(e.what(), text.c_str());
    }
  };
  expectNotConfigured(Vendors::analytics().setup({}), "product analytics not configured");
  expectNotConfigured(Vendors::analytics().reloadFeatureFlags(), "product analytics flags not configured");
  // An environment alone does not configure crash reporting; the call fails without a DSN.
  expectNotConfigured(Vendors::crashReporter().start({.environment = "staging"}), "crash reporting not configured");
  expectNotConfigured(Vendors::remoteConfig().fetchAndActivate(), "remote configuration not configured");
  expectNotConfigured(Vendors::push().getToken(), "push messaging not configured");
  expectNotConfigured(Vendors::push().subscribeToTopic("qv_push_v2_country_de"), "push messaging not configured");

  // The callers' defaults: no flag, no event taken, the remote defaults, a failed fetch.
  EXPECT_TRUE(await(Vendors::analytics().getFeatureFlag("client-flags-loaded-sentinel")).is_null());
  EXPECT_FALSE(Vendors::crashReporter().isEnabled());
  // Capturing while disabled is no error: the future completes with the empty id, so callers need
  // no check beforehand.
  EXPECT_EQ(await(Vendors::crashReporter().captureMessage("x", CrashLevel::error)), CrashReporter::kEmptyEventId);
  EXPECT_EQ(Vendors::remoteConfig().lastFetchStatus(), RemoteFetchStatus::failure);
  EXPECT_EQ(Vendors::remoteConfig().lastFetchTime().microsecondsSinceEpoch(), 0);
}

TEST_F(VendorsTest, RemoteConfigReadsDefaultsThenServerValuesWithTheirSource) {
  // The test keeps its own pointer to play the server, while reads go through Vendors as
  // application code would do them.
  auto rc = std::make_shared<testing::FakeRemoteConfig>();
  Vendors::setRemoteConfig(rc);
  auto& client = Vendors::remoteConfig();
  awaitVoid(client.setDefaults({{"orvessa", true},
                                {"splashMinDurationMs", 1500},
                                {"analyticsGlobalSamplingRate", 1.0},
                                {"official_times", "{}"}}));
  EXPECT_TRUE(client.getBool("orvessa"));
  EXPECT_EQ(client.getInt("splashMinDurationMs"), 1500);
  EXPECT_EQ(client.getDouble("analyticsGlobalSamplingRate"), 1.0);
  EXPECT_EQ(client.getValue("official_times").source, RemoteValueSource::defaultValue);
  // A key with neither a default nor a server value still answers: its source is staticValue and
  // its bool is false.
  EXPECT_EQ(client.getValue("unknown").source, RemoteValueSource::staticValue);
  EXPECT_FALSE(client.getBool("unknown"));

  // Server values are text. After the fetch, "false" overrides the boolean default true for
  // orvessa, and the source of official_times moves from defaultValue to remote.
  rc->setServerValues({{"orvessa", "false"}, {"official_times", "{\"v\":1}"}});
  EXPECT_TRUE(await(client.fetchAndActivate()));
  EXPECT_FALSE(client.getBool("orvessa"));
  EXPECT_EQ(client.getValue("official_times").source, RemoteValueSource::remote);
  EXPECT_EQ(client.lastFetchStatus(), RemoteFetchStatus::success);
  EXPECT_EQ(client.lastFetchTime(), loop.now());

  std::vector<std::set<std::string>> updates;
  auto sub = client.onConfigUpdated().listen([&](const std::set<std::string>& keys) { updates.push_back(keys); });
  // The update stream carries just the names of the changed keys, here one, and not the keys
  // fetched earlier. The value is read after activate(), where "1" counts as true.
  rc->pushUpdate({{"prayerAlarm", "1"}});
  loop.runUntilIdle();
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0], std::set<std::string>{"prayerAlarm"});
  EXPECT_TRUE(await(client.activate()));
  EXPECT_TRUE(client.getBool("prayerAlarm"));
}

TEST_F(VendorsTest, TheEmbeddedServerIsTheDataDirectorysFile) {
  std::filesystem::create_directories(dataDir() / "vendors");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next fetch. The directory must already exist, as ofstream does not create it.
  auto write = [&](const std::string& text) { std::ofstream(dataDir() / "vendors" / "remote-config.json") << text; };
  // Values may be JSON booleans, numbers or strings. partnerBanner is a string that itself holds
  // JSON, and getString returns it with the escapes resolved.
  write(R"({"launchGood30dayPopup2026": true, "partnerBanner": "{\"banners\": []}", "priority": 3})");
  LocalRemoteConfig rc;
  EXPECT_TRUE(await(rc.fetchAndActivate()));
  EXPECT_TRUE(rc.getBool("launchGood30dayPopup2026"));
  EXPECT_EQ(rc.getString("partnerBanner"), R"({"banners": []})");
  EXPECT_EQ(rc.getInt("priority"), 3);
  EXPECT_EQ(rc.lastFetchStatus(), RemoteFetchStatus::success);
  // This is valid JSON but an array at the top level, which the fetch rejects with a FormatError.
  write("[1, 2]");
  auto bad = rc.fetchAndActivate();
  loop.runUntilIdle();
  EXPECT_THROW(bad.get(), core::FormatError);
  EXPECT_EQ(rc.lastFetchStatus(), RemoteFetchStatus::failure);
  EXPECT_TRUE(rc.getBool("launchGood30dayPopup2026"));  // the activated values stay
}

TEST(RemoteConfigValue, ReadsTextTheClientsWay) {
  struct Case {
    std::string text;
    bool b;
    int64_t i;
    double d;
  };
  // Number parsing takes the whole text or gives zero: "12x" reads as 0, not 12, and "0.25" is 0
  // as an integer but 0.25 as a double. Bool accepts words regardless of case, as "ON" shows,
  // while "-7" is false although it is a nonzero number.
  const std::vector<Case> cases = {
      {"true", true, 0, 0}, {"ON", true, 0, 0},      {"1", true, 1, 1},    {"0", false, 0, 0},
      {"yes", true, 0, 0},  {"false", false, 0, 0},  {"12x", false, 0, 0}, {"0.25", false, 0, 0.25},
      {"", false, 0, 0},    {"-7", false, -7, -7},
  };
  for (const auto& c : cases) {
    RemoteConfigValue v{c.text, RemoteValueSource::remote};
    EXPECT_EQ(v.asBool(), c.b) << c.text;
    EXPECT_EQ(v.asInt(), c.i) << c.text;
    EXPECT_EQ(v.asDouble(), c.d) << c.text;
  }
}

TEST_F(VendorsTest, HostDeliversPushesTheWaysTheServiceWould) {
  auto push = std::make_shared<testing::FakePushMessaging>();
  Vendors::setPush(push);
  std::vector<PushMessage> foreground, opened;
  auto a = push->onMessage().listen([&](const PushMessage& m) { foreground.push_back(m); });
  auto b = push->onMessageOpenedApp().listen([&](const PushMessage& m) { opened.push_back(m); });
  std::vector<std::string> tokens;
  auto c = push->onTokenRefresh().listen([&](const std::string& t) { tokens.push_back(t); });
  std::vector<PushMessage> background;
  // The handler returns a future that is already done, so the background delivery has nothing
  // further to wait for.
  push->setBackgroundMessageHandler([&](const PushMessage& m) {
    background.push_back(m);
    return runtime::Future<void>::done();
  });

  PushMessage campaign{"m1", {{"type", "country_campaign"}, {"title", "Ramadan"}}, std::nullopt};
  PushMessage link{"m2", {{"url", "zandrel://tracker"}}, PushNotification{"Log Fajr", "Tap to log"}};
  // Each delivery kind reaches one destination. link is delivered twice yet appears once in
  // opened, because the launch delivery goes to getInitialMessage instead. campaign likewise lands
  // once in foreground and once in background.
  awaitVoid(push->deliver(campaign, PushDelivery::foreground));
  awaitVoid(push->deliver(link, PushDelivery::opened));
  awaitVoid(push->deliver(link, PushDelivery::launch));
  awaitVoid(push->deliver(campaign, PushDelivery::background));
  push->refreshToken("token-2");
  loop.runUntilIdle();
  EXPECT_EQ(foreground, std::vector<PushMessage>{campaign});
  EXPECT_EQ(opened, std::vector<PushMessage>{link});
  EXPECT_EQ(background, std::vector<PushMessage>{campaign});
  EXPECT_EQ(tokens, std::vector<std::string>{"token-2"});
  EXPECT_EQ(await(push->getInitialMessage()), link);
  EXPECT_FALSE(await(push->getInitialMessage()).has_value());  // given once

  push->setToken("token-1");
  EXPECT_EQ(await(push->getToken()), "token-1");
  awaitVoid(push->subscribeToTopic("qv_push_v2_country_de"));
  EXPECT_EQ(push->topics(), std::set<std::string>{"qv_push_v2_country_de"});
  push->setAuthorization(PushAuthorization::authorized);
  EXPECT_EQ(await(push->requestPermission({})), PushAuthorization::authorized);
  // A default-constructed permission request asks for no alerts, and the double records the
  // arguments it received.
  EXPECT_EQ(push->callsNamed("requestPermission")[0].args["alert"], false);
}

TEST_F(VendorsTest, RecordingDoublesAnswerAndFailOnRequest) {
  auto analytics = std::make_shared<testing::RecordingAnalyticsClient>();
  Vendors::setAnalytics(analytics);
  analytics->setFeatureFlag("onboarding_paywall", "test");
  // Failure is chosen by call name. The call itself returns normally and the error arrives through
  // its future; the failed call is still recorded, so it appears in callNames() below.
  analytics->failCalls({"capture"});
  EXPECT_EQ(await(Vendors::analytics().getFeatureFlag("onboarding_paywall")), "test");
  auto failed = Vendors::analytics().capture("x", nullptr);
  loop.runUntilIdle();
  EXPECT_THROW(failed.get(), std::runtime_error);
  // While reloads are held, the future stays pending even with the loop idle, which lets a test
  // observe the state in between. releaseReloads() followed by another loop run completes it.
  analytics->holdReloads(true);
  auto reload = Vendors::analytics().reloadFeatureFlags();
  loop.runUntilIdle();
  EXPECT_FALSE(reload.isDone());
  analytics->releaseReloads();
  loop.runUntilIdle();
  EXPECT_TRUE(reload.isDone());
  EXPECT_EQ(analytics->callNames(), (std::vector<std::string>{"getFeatureFlag", "capture", "reloadFeatureFlags"}));

  auto crash = std::make_shared<testing::RecordingCrashReporter>();
  Vendors::setCrashReporter(crash);
  crash->setEnabled(true);
  CrashEvent e;
  e.eventId = "0123456789abcdef0123456789abcdef";
  e.message = "tracker_sqlite_validation_state";
  e.level = CrashLevel::info;
  // An event that already carries an id keeps it, and the caller gets the same id back.
  EXPECT_EQ(await(Vendors::crashReporter().captureEvent(e, {})), "0123456789abcdef0123456789abcdef");
  ASSERT_EQ(crash->events().size(), 1u);
  EXPECT_EQ(crash->events()[0].event.message, "tracker_sqlite_validation_state");
  EXPECT_TRUE(std::filesystem::is_empty(dataDir()));  // doubles write no files
}

TEST_F(VendorsTest, CallLogKeepsOneOlderGenerationPastItsCap) {
  const std::string big(2000, 'x');
  // The padding alone is 700 × 2000 = 1,400,000 bytes, which must exceed kMaxFileBytes for the
  // older file to appear. If the cap is raised beyond the total written, raise the count as well.
  for (int i = 0; i < 700; ++i) runtime::unawaited(Vendors::analytics().capture("e", core::Json{{"pad", big}}));
  // Called for its flush; the returned lines are not needed.
  logLines("analytics");
  auto dir = dataDir() / "vendor-calls";
  EXPECT_TRUE(std::filesystem::exists(dir / "analytics.jsonl.1"));
  EXPECT_LE(std::filesystem::file_size(dir / "analytics.jsonl"), VendorCallLog::kMaxFileBytes);
  EXPECT_LE(std::filesystem::file_size(dir / "analytics.jsonl.1"), VendorCallLog::kMaxFileBytes);
}

TEST_F(VendorsTest, TheRemoteConfigurationClientWaitsForTheRemoteServices) {
  EXPECT_FALSE(Vendors::remoteServicesStarted());
  EXPECT_EQ(Vendors::remoteConfigIfStarted(), nullptr);
  awaitVoid(Vendors::startRemoteServices());
  // The addresses are compared, so both accessors must hand out the same object and not a copy.
  EXPECT_EQ(Vendors::remoteConfigIfStarted(), &Vendors::remoteConfig());
  // TearDown resets again after this, so reset() has to tolerate being called twice in a row.
  Vendors::reset();
  EXPECT_EQ(Vendors::remoteConfigIfStarted(), nullptr);
}

TEST_F(VendorsTest, TheStoreAnswersWhatTheHostSays) {
  EXPECT_EQ(await(AppStore::installSource()), std::nullopt);
  EXPECT_EQ(await(AppStore::storefrontCountryCode()), std::nullopt);
  AppStore::setInstallSource(InstallSource::testFlight);
  AppStore::setStorefrontCountryCode("GBR");
  EXPECT_EQ(await(AppStore::installSource()), InstallSource::testFlight);
  EXPECT_EQ(await(AppStore::storefrontCountryCode()), "GBR");
  // An installed query takes precedence over the stored country: the answer changes from "GBR" to
  // "FRA" without the stored code being cleared.
  AppStore::setStorefrontQuery([] { return runtime::Future<std::optional<std::string>>::value(std::string("FRA")); });
  EXPECT_EQ(await(AppStore::storefrontCountryCode()), "FRA");
  for (auto s : {InstallSource::appStore, InstallSource::testFlight, InstallSource::debug}) {
    EXPECT_EQ(installSourceFromString(toString(s)), s);
  }
  EXPECT_EQ(toString(InstallSource::testFlight), "iosTestFlight");
  // Parsing accepts the exact text that toString produces, "iosTestFlight", and gives no value for
  // a near match.
  EXPECT_FALSE(installSourceFromString("testflight"));
  // AppStore has static state of its own, and the fixture's TearDown calls only the Vendors reset,
  // so this test clears it here.
  AppStore::reset();
  EXPECT_EQ(await(AppStore::installSource()), std::nullopt);
}

}  // namespace
}  // namespace platform
