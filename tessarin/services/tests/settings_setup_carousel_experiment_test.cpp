// The set-up carousel experiment: staging forces test and leaves no trace, a stored decision is
// final (and only exact names count), an answer is stored with its raw exposure, silence gives
// control for this launch only, and the read waits for the foreground.

#include "tessarin/services/settings_setup_carousel_experiment.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/app_lifecycle.h"
#include "tessarin/testing/telemetry_test_support.h"
#include "tessarin/utils/foreground_gate.h"

namespace tessarin {
namespace {

using Experiment = SettingsSetupCarouselExperiment;
using Variant = SettingsSetupCarouselVariant;

// Drives the experiment on the test's own event loop, with the app in the foreground and analytics
// running. Time passes only when a test advances the loop, so the waiting limits are checked
// without real delays.
class CarouselExperimentTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    // The gate's state is static and would carry over from one test to the next, so it is reset on
    // both sides.
    ForegroundGate::resetForTesting();
    // decide holds its read back until the app is resumed, so a test that awaits it needs this
    // state first.
    platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
    await(AnalyticsService::instance().initialize(true));
  }
  void TearDown() override {
    ForegroundGate::resetForTesting();
    TelemetryTest::TearDown();
  }
  // The analytics lookup answering `answer` for the experiment (null: nothing ever loads).
  ExperimentVariantFetcher::FlagFetcher answering(core::Json answer) {
    // The answer is copied into the function, but `this` is held as a pointer, so the fetcher must
    // not be used after the test object is gone.
    return [this, answer](const std::string& key) {
      // Counted before the key is compared, so a count of zero proves that nothing at all was
      // asked.
      ++reads;
      return runtime::Future<core::Json>::value(key == Experiment::kExperiment ? answer
                                                                               : core::Json(nullptr));
    };
  }
  std::vector<std::string> exposures() {
    // Lets queued work finish first, so that an event still on its way is not taken for a missing
    // one.
    loop.runUntilIdle();
    std::vector<std::string> out;
    for (const auto& p : capturedProperties("experiment_exposure"))
      out.push_back(p["variant"].get<std::string>());
    return out;
  }
  // Gives the raw text, which keeps "nothing stored" apart from an empty or unknown name.
  std::optional<std::string> stored() { return prefs->getString(Experiment::kDecisionKey); }
  int reads = 0;
};

TEST_F(CarouselExperimentTest, StagingIsTestWithNothingStoredOrTracked) {
  setCurrentEnvironment(Environment::staging);
  EXPECT_EQ(Experiment::resolvedSync(), Variant::test);
  // The fetcher would answer "control", so the result shows that the answer plays no part in
  // staging.
  EXPECT_EQ(await(Experiment::decide(answering("control"))), Variant::test);
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(stored(), std::nullopt);
  EXPECT_TRUE(exposures().empty());
  EXPECT_TRUE(logged(LogLevel::debug, "Settings setup carousel forced to test (debug/TestFlight)"));
}

// The comparison is case-sensitive, and an empty text is no decision either. Both ways of asking,
// persistedDecision and resolvedSync, have to agree on this.
TEST_F(CarouselExperimentTest, OnlyExactStoredNamesAreADecision) {
  struct Case {
    const char* stored;
    std::optional<Variant> decision;
  } cases[] = {
      {"test", Variant::test}, {"control", Variant::control}, {"TEST", std::nullopt}, {"", std::nullopt}};
  for (const auto& c : cases) {
    await(prefs->setString(Experiment::kDecisionKey, c.stored));
    EXPECT_EQ(Experiment::persistedDecision(), c.decision) << c.stored;
    EXPECT_EQ(Experiment::resolvedSync(), c.decision) << c.stored;
  }
  // A stored decision ends the experiment: no read, no exposure.
  await(prefs->setString(Experiment::kDecisionKey, "control"));
  EXPECT_EQ(await(Experiment::decide(answering("test"))), Variant::control);
  EXPECT_EQ(reads, 0);
  // "TEST" counts as none: the experiment is asked again.
  await(prefs->setString(Experiment::kDecisionKey, "TEST"));
  EXPECT_EQ(await(Experiment::decide(answering("test"))), Variant::test);
  // The new decision replaces the unusable text, so the next launch finds an exact name.
  EXPECT_EQ(stored(), "test");
  EXPECT_EQ(exposures(), std::vector<std::string>{"test"});
}

// The two records differ on purpose: "control-2" is stored as "control", the name that a later
// launch can read back, while the exposure keeps "control-2" as it was received.
TEST_F(CarouselExperimentTest, AnyOtherAnswerIsControlStoredWithTheRawExposure) {
  EXPECT_EQ(await(Experiment::decide(answering("control-2"))), Variant::control);
  EXPECT_EQ(stored(), "control");
  EXPECT_EQ(exposures(), std::vector<std::string>{"control-2"});
  EXPECT_TRUE(
      logged(LogLevel::debug, "PostHog experiment settings-setup-carousel: variant=control-2 -> control"));
}

// The null comes back at once but counts as no answer, so decide goes on waiting. At 4900 ms it is
// still open and at 5100 ms it is done, which brackets the limit without depending on its exact
// millisecond.
TEST_F(CarouselExperimentTest, SilenceForFiveSecondsIsControlUnstored) {
  auto f = Experiment::decide(answering(nullptr));
  loop.advance(core::Duration::milliseconds(4900));
  EXPECT_FALSE(f.isDone());
  loop.advance(core::Duration::milliseconds(200));
  ASSERT_TRUE(f.isDone());
  EXPECT_EQ(f.get(), Variant::control);
  // With nothing stored, a later launch asks again.
  EXPECT_EQ(stored(), std::nullopt);
  EXPECT_TRUE(exposures().empty());
  EXPECT_TRUE(logged(
      LogLevel::debug,
      "PostHog experiment settings-setup-carousel unresolved, falling back to control (not persisted)"));
}

TEST_F(CarouselExperimentTest, TheReadWaitsForTheForeground) {
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::paused);
  auto f = Experiment::decide(answering("test"));
  // Thirty seconds are well past the five-second limit, so that limit cannot be running while the
  // app is paused. Otherwise a launch in the background would end as control without asking.
  loop.advance(core::Duration::seconds(30));
  EXPECT_FALSE(f.isDone());
  EXPECT_EQ(reads, 0);
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
  EXPECT_EQ(await(std::move(f)), Variant::test);
}

}  // namespace
}  // namespace tessarin
