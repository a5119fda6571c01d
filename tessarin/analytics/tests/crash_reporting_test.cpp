/*
 * Runs the crash reporting service against a fake client that records its calls, so a test can
 * count starts and read their arguments. One test looks only at the options built for an
 * environment, and the others start or stop the client and then inspect the record. The fixture
 * sets the DSN variable that starting the client depends on, and the last test removes it to reach
 * the failure path.
 */
#include "tessarin/analytics/crash_reporting_service.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

class CrashReportingTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    // The final 1 makes setenv replace a value already present in the environment, so the tests
    // don't depend on the machine's own setting.
    setenv("ZANDREL_SENTRY_DSN", "https://public@crash.test/1", 1);
  }
  void TearDown() override {
    unsetenv("ZANDREL_SENTRY_DSN");
    TelemetryTest::TearDown();
  }
  std::vector<core::Json> starts() const {
    std::vector<core::Json> out;
    for (const auto& c : crash->callsNamed("start")) out.push_back(c.args);
    return out;
  }
};

TEST_F(CrashReportingTest, OptionsPerEnvironment) {
  auto staging = CrashReportingService::optionsFor("staging", true, true);
  EXPECT_EQ(staging.tracesSampleRate, 1.0);
  EXPECT_FALSE(staging.sampleRate);  // the client's default: all
  EXPECT_EQ(staging.replaySessionSampleRate, 1.0);
  EXPECT_EQ(staging.replayOnErrorSampleRate, 1.0);
  EXPECT_FALSE(staging.debug);

  auto dev = CrashReportingService::optionsFor("development", false, true);
  EXPECT_EQ(dev.sampleRate, 1.0);
  EXPECT_TRUE(dev.debug);
  EXPECT_EQ(dev.diagnosticLevel, platform::CrashLevel::debug);
  EXPECT_FALSE(dev.replaySessionSampleRate);

  // Onboarding changes the error sample rate alone: 1.0 before it is complete, 0.1 after, while
  // traces and profiles stay at 0.1.
  for (auto [onboarded, rate] : {std::pair{false, 1.0}, std::pair{true, 0.1}}) {
    auto prod = CrashReportingService::optionsFor("production", false, onboarded);
    EXPECT_EQ(prod.tracesSampleRate, 0.1);
    EXPECT_EQ(prod.profilesSampleRate, 0.1);
    EXPECT_EQ(prod.sampleRate, rate);
    EXPECT_EQ(prod.environment, "production");
  }
}

TEST_F(CrashReportingTest, TwoStartsAtOnceAreOne) {
  auto a = CrashReportingService::initialize(std::string("device-1"), "staging", true);
  auto b = CrashReportingService::initialize(std::string("device-1"), "staging", true);
  // The loop runs only after both calls are made, so the second arrives while the first is still
  // pending. Awaiting the first before making the second would give two starts.
  loop.runUntilIdle();
  a.get();
  b.get();
  EXPECT_EQ(starts().size(), 1u);
  EXPECT_EQ(crash->callsNamed("setUser").at(0).args["id"], "device-1");
  // Once finished, the next call starts again.
  await(CrashReportingService::initialize(std::nullopt, "staging", true));
  EXPECT_EQ(starts().size(), 2u);
  EXPECT_EQ(crash->callsNamed("setUser").size(), 1u);  // no device id yet: no user
}

TEST_F(CrashReportingTest, ProductionRateFollowsTheOnboardingStateAtTheStart) {
  await(CrashReportingService::initialize(std::nullopt, "production", false));
  await(prefs->setBool("onboardingComplete", true));
  await(prefs->setDouble("longitude", 2.35));
  // The same arguments now yield 0.1 instead of 1.0, because the rate is worked out from the
  // preferences at each start and not kept from the first one.
  await(CrashReportingService::initialize(std::nullopt, "production", false));
  auto s = starts();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0]["sampleRate"], 1.0);
  EXPECT_EQ(s[1]["sampleRate"], 0.1);
  EXPECT_TRUE(crash->callsNamed("setUser").empty());
}

TEST_F(CrashReportingTest, EnableAndDisableFollowTheClientsState) {
  await(CrashReportingService::disable());  // never started: nothing, not even a log line
  EXPECT_TRUE(crash->callsNamed("close").empty());
  EXPECT_EQ(ZandrelLogger::logCount(), 0u);

  EnvironmentManager::instance().overrideEnvironment(Environment::staging);
  await(prefs->setString("deviceID", "device-7"));
  await(CrashReportingService::enable());
  EXPECT_TRUE(crash->isEnabled());
  EXPECT_TRUE(logged(LogLevel::debug, "Crash reporting enabled"));
  EXPECT_EQ(starts().at(0)["environment"], "staging");
  // Enabling a client that is already enabled must not start it again, so the count stays at one.
  await(CrashReportingService::enable());
  EXPECT_EQ(starts().size(), 1u);

  await(CrashReportingService::disable());
  EXPECT_FALSE(crash->isEnabled());
  EXPECT_TRUE(logged(LogLevel::debug, "Crash reporting disabled"));

  unsetenv("ZANDREL_SENTRY_DSN");  // no DSN: the client refuses, enable logs it
  await(CrashReportingService::enable());
  EXPECT_TRUE(loggedContaining(LogLevel::error, "Failed to enable crash reporting: crash reporting not configured"));
  EXPECT_FALSE(crash->isEnabled());
}

}  // namespace
}  // namespace tessarin
