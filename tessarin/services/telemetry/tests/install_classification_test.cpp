/*
 * Runs the install classification against a fake host channel, in-memory preferences and a test
 * clock. The pure decision is checked with a table; the other tests call detectFreshLaunch or set
 * the pending mark themselves, then run the reporting one or more times to imitate successive
 * starts. As the service keeps its progress in preferences, the same process-wide instance can
 * stand for a new start. Tests look at the host calls, the events sent, the log and the keys left
 * behind.
 */
#include "tessarin/services/telemetry/install_classification_service.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/testing/fake_host.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using platform::testing::FakeHostChannel;

class InstallClassificationTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    host = std::make_unique<FakeHostChannel>(InstallClassificationService::kChannel);
    // Marker writes succeed unless a test says otherwise; readInstallInfo has no default, so each
    // test that needs an answer supplies its own.
    host->answer("writeInstallMarker", true);
  }
  void TearDown() override {
    // The channel goes before the base fixture is torn down, the reverse of the order in SetUp.
    host.reset();
    TelemetryTest::TearDown();
  }
  InstallClassificationService& service() { return InstallClassificationService::instance(); }
  std::vector<std::string> hostMethods() { return host->methods(); }

  std::unique_ptr<FakeHostChannel> host;
};

TEST_F(InstallClassificationTest, Classify) {
  auto now = core::DateTime::utc(2026, 3, 1, 12);
  // Counts back from the fixed time above, so the rows at the 24 hour limit do not depend on the
  // real clock.
  auto hoursAgo = [&](int64_t h) { return now.subtract(core::Duration::hours(h)).millisecondsSinceEpoch(); };
  using T = InstallType;
  using M = InstallDetectionMethod;
  struct Case {
    const char* what;
    bool verified;
    std::optional<std::string> env;
    bool marker;
    std::optional<int64_t> firstMs;
    InstallClassification expected;
  };
  // The first row would be a first install by its date, one hour old, so it shows that the marker
  // wins. The last rows with a date use 100 hours, which would be a reinstall if the verified,
  // environment or production check were dropped. The differing case of production shows that case
  // is ignored.
  const Case cases[] = {
      {"a surviving keychain marker", true, "Production", true, hoursAgo(1), {T::reinstall, M::keychain}},
      {"a first download 23 hours ago", true, "Production", false, hoursAgo(23), {T::firstInstall, M::appTransaction}},
      {"exactly 24 hours ago", true, "production", false, hoursAgo(24), {T::firstInstall, M::appTransaction}},
      {"25 hours ago", true, "PRODUCTION", false, hoursAgo(25), {T::reinstall, M::appTransaction}},
      {"a sandbox record", true, "Sandbox", false, hoursAgo(100), {T::firstInstall, M::assumed}},
      {"an unverified record", false, "Production", false, hoursAgo(100), {T::firstInstall, M::assumed}},
      {"no first download", true, "Production", false, std::nullopt, {T::firstInstall, M::assumed}},
      {"no environment", true, std::nullopt, false, hoursAgo(100), {T::firstInstall, M::assumed}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InstallClassificationService::classify(c.verified, c.env, c.marker, now, c.firstMs), c.expected) << c.what;
  }
}

TEST_F(InstallClassificationTest, AFreshInstallIsReportedOnce) {
  // No device id is stored yet, which is what marks the install as fresh.
  service().detectFreshLaunch();
  EXPECT_EQ(prefs->getBool(InstallClassificationService::kPendingKey), true);
  await(prefs->setString("deviceID", "device-1"));
  // The device id now exists, so working the mark out again would give false and the install would
  // never be reported.
  service().detectFreshLaunch();  // once set, left alone
  EXPECT_EQ(prefs->getBool(InstallClassificationService::kPendingKey), true);

  // More than 24 hours ago, so the result is a reinstall; the extra 5 hours show that the day
  // count is cut to 3, not rounded up.
  auto firstDownload = loop.now().subtract(core::Duration::days(3) + core::Duration::hours(5));
  host->answer("readInstallInfo", {{"keychainMarkerPresent", false},
                                   {"appTransactionSupported", true},
                                   {"appTransactionVerified", true},
                                   {"environment", "Production"},
                                   {"originalPurchaseDateMs", firstDownload.millisecondsSinceEpoch()},
                                   {"originalAppVersion", "1.2"},
                                   {"appTransactionId", 77}});
  // Analytics is up beforehand, so the reporting does not have to wait on the clock.
  await(AnalyticsService::instance().initialize(true));
  await(service().classifyAndReportInstall());

  auto sent = capturedProperties("app_installed");
  ASSERT_EQ(sent.size(), 1u);
  core::Json expected{{"install_type", "reinstall"},
                      {"detection_method", "app_transaction"},
                      {"keychain_marker_found", false},
                      {"app_transaction_supported", true},
                      {"app_transaction_verified", true},
                      {"app_transaction_environment", "Production"},
                      {"original_purchase_date", firstDownload.toUtc().toIso8601String()},
                      {"days_since_original_purchase", 3},
                      {"original_app_version", "1.2"}};
  // Only the expected keys are compared, so an extra property would pass unnoticed; that is why
  // the transaction id is checked separately below.
  for (auto it = expected.begin(); it != expected.end(); ++it) EXPECT_EQ(sent[0][it.key()], it.value()) << it.key();
  EXPECT_FALSE(sent[0].contains("app_transaction_id"));  // not a text
  EXPECT_EQ(prefs->getBool(InstallClassificationService::kReportedKey), true);
  // Once the event is out, only the reported and marker-written keys are needed by later starts.
  EXPECT_FALSE(prefs->containsKey(InstallClassificationService::kPendingKey));
  EXPECT_FALSE(prefs->containsKey(InstallClassificationService::kPayloadKey));
  EXPECT_EQ(prefs->getBool(InstallClassificationService::kMarkerWrittenKey), true);
  EXPECT_TRUE(logged(LogLevel::debug,
                     "InstallClassification: reinstall (method=app_transaction, keychain=false, txnVerified=true, env=Production)"));

  host->clearCalls();
  await(service().classifyAndReportInstall());  // reported: only the marker, and it is written
  // Reported skips the classification, and the stored marker key skips the second write, so the
  // host is not called.
  EXPECT_TRUE(host->calls().empty());
  EXPECT_EQ(capturedProperties("app_installed").size(), 1u);
}

TEST_F(InstallClassificationTest, AnInstallFromBeforeThisLogicIsMarkedHandled) {
  // A device id stored before the first check is the sign of an install that already ran.
  await(prefs->setString("deviceID", "device-1"));
  service().detectFreshLaunch();
  // A stored false, not a missing key, so later starts leave the decision alone.
  EXPECT_EQ(prefs->getBool(InstallClassificationService::kPendingKey), false);
  await(service().classifyAndReportInstall());
  EXPECT_EQ(prefs->getBool(InstallClassificationService::kReportedKey), true);
  EXPECT_FALSE(prefs->containsKey(InstallClassificationService::kPendingKey));
  // The host is not asked for install information, yet the marker is still written, so that a
  // later reinstall can be recognized.
  EXPECT_EQ(hostMethods(), (std::vector<std::string>{"writeInstallMarker"}));
  EXPECT_TRUE(capturedNames().empty());
}

TEST_F(InstallClassificationTest, ALockedKeychainDefersEverything) {
  service().detectFreshLaunch();
  host->answer("readInstallInfo", {{"keychainUnavailable", true}});
  await(service().classifyAndReportInstall());
  // Writing a marker here would make the next start take this install for a reinstall.
  EXPECT_EQ(hostMethods(), (std::vector<std::string>{"readInstallInfo"}));  // no marker write
  EXPECT_FALSE(prefs->containsKey(InstallClassificationService::kPayloadKey));
  EXPECT_TRUE(logged(LogLevel::debug, "InstallClassification: keychain unavailable, deferring"));

  // The next start classifies.
  host->answer("readInstallInfo", {{"keychainMarkerPresent", true}});
  // The pending mark survived the deferral, so the same install goes through classification now.
  await(AnalyticsService::instance().initialize(true));
  await(service().classifyAndReportInstall());
  ASSERT_EQ(capturedProperties("app_installed").size(), 1u);
  EXPECT_EQ(capturedProperties("app_installed")[0]["detection_method"], "keychain");
}

TEST_F(InstallClassificationTest, AnalyticsThatNeverStartsKeepsThePayloadForALaterStart) {
  service().detectFreshLaunch();
  // An empty answer has no marker and no verified record, so it classifies as an assumed first
  // install.
  host->answer("readInstallInfo", core::Json::object());
  auto first = service().classifyAndReportInstall();
  // One second short of the 90 s limit the wait is still open; the next second ends it.
  loop.advance(core::Duration::seconds(89));
  EXPECT_FALSE(first.isDone());
  loop.advance(core::Duration::seconds(1));
  ASSERT_TRUE(first.isDone());
  first.get();
  EXPECT_TRUE(logged(LogLevel::debug, "InstallClassification: analytics not ready, deferring emit"));
  // The payload was stored before the wait began, so it outlives the time-out.
  auto stored = prefs->getString(InstallClassificationService::kPayloadKey);
  ASSERT_TRUE(stored);
  EXPECT_EQ(core::Json::parse(*stored)["install_type"], "first_install");

  // A later start sends what was computed the first time, without asking the host again.
  AnalyticsService::resetForTesting();
  host->clearCalls();
  // The host would now report this install's own marker. Reading it again would turn the result
  // into a reinstall, so the first_install expected below proves that the stored payload was used.
  host->answer("readInstallInfo", {{"keychainMarkerPresent", true}});
  auto second = service().classifyAndReportInstall();
  loop.advance(core::Duration::seconds(2));
  await(AnalyticsService::instance().initialize(true));
  // One poll interval is enough for the waiting service to notice that analytics has come up.
  loop.advance(core::Duration::milliseconds(250));
  ASSERT_TRUE(second.isDone());
  ASSERT_EQ(capturedProperties("app_installed").size(), 1u);
  EXPECT_EQ(capturedProperties("app_installed")[0]["install_type"], "first_install");
  EXPECT_EQ(hostMethods(), (std::vector<std::string>{}));  // the marker was written the first time
}

TEST_F(InstallClassificationTest, ChannelFailuresAreLoggedAndClassifyAsAssumed) {
  service().detectFreshLaunch();
  host->fail("readInstallInfo", "ERR", "keychain busy");
  host->fail("writeInstallMarker", "ERR", "read-only");
  await(AnalyticsService::instance().initialize(true));
  await(service().classifyAndReportInstall());
  EXPECT_TRUE(loggedContaining(LogLevel::error, "InstallClassification: readInstallInfo failed: "));
  EXPECT_TRUE(loggedContaining(LogLevel::error, "InstallClassification: writeInstallMarker failed: "));
  // The failed read left empty information, and the event still goes out, with the assumed method.
  EXPECT_EQ(capturedProperties("app_installed").at(0)["detection_method"], "assumed");
  // A failed write is not remembered, so a later start asks the host again.
  EXPECT_FALSE(prefs->containsKey(InstallClassificationService::kMarkerWrittenKey));

  // No host side at all.
  prefs = platform::SharedPreferences::inMemory();
  // The service now sees an empty store with no reported mark or device id, so the next check
  // treats it as a fresh install.
  platform::SharedPrefs::setInstance(prefs);
  // With the channel gone, the calls end as a missing plugin, which has its own log message,
  // rather than as a host error.
  host.reset();
  service().detectFreshLaunch();
  await(service().classifyAndReportInstall());
  EXPECT_TRUE(logged(LogLevel::error, "InstallClassification: channel not registered on native side"));
  // Two in total: the event from the first half is still among those captured.
  EXPECT_EQ(capturedProperties("app_installed").size(), 2u);
}

TEST_F(InstallClassificationTest, ACorruptStoredPayloadIsClassifiedAgain) {
  // Set directly, as if an earlier start had stored its payload and then stopped before sending.
  await(prefs->setBool(InstallClassificationService::kPendingKey, true));
  await(prefs->setString(InstallClassificationService::kPayloadKey, "{broken"));
  host->answer("readInstallInfo", {{"keychainMarkerPresent", true}});
  await(AnalyticsService::instance().initialize(true));
  await(service().classifyAndReportInstall());
  EXPECT_TRUE(loggedContaining(LogLevel::error, "InstallClassification: stored payload corrupt: "));
  // The result can only come from a new host answer, since the stored text could not be parsed;
  // the marker in that answer makes it a reinstall.
  EXPECT_EQ(capturedProperties("app_installed").at(0)["install_type"], "reinstall");
}

}  // namespace
}  // namespace tessarin
