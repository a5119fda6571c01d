// The animation outcome: one report per page, the time since first shown in whole
// milliseconds, and the event of each flow's copy.

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_kit/onboarding_animation_outcome_tracker.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

class AnimationOutcomeTrackerTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    await(AnalyticsService::instance().initialize(true));
  }
  std::vector<core::Json> captured(const std::string& event) {
    loop.runUntilIdle();
    std::vector<core::Json> out;
    for (const auto& c : analytics->callsNamed("capture"))
      if (c.args["event"] == event) out.push_back(c.args["properties"]);
    return out;
  }
};

TEST_F(AnimationOutcomeTrackerTest, ReportsOnceWithTheTimeSinceFirstShown) {
  OnboardingAnimationOutcomeTracker tracker("salaam", "prayer_timelapse",
                                            OnboardingAnimationOutcomeTracker::Flow::v4,
                                            OnboardingServices::process());
  tracker.markShown();
  loop.advance(core::Duration::microseconds(1'250'999));
  tracker.markShown();  // a second call keeps the first time
  tracker.track("completed");
  tracker.track("skipped");
  auto sent = captured("onboarding_v4_animation_completed");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["step_id"], "salaam");
  EXPECT_EQ(sent[0]["animation"], "prayer_timelapse");
  EXPECT_EQ(sent[0]["outcome"], "completed");
  EXPECT_EQ(sent[0]["elapsed_ms"], 1250);  // rounded toward zero
  EXPECT_TRUE(tracker.tracked());
}

TEST_F(AnimationOutcomeTrackerTest, WithoutMarkShownNoElapsedTimeAndTheV5CopysEvent) {
  OnboardingAnimationOutcomeTracker tracker("getting_setup", "setup_theater",
                                            OnboardingAnimationOutcomeTracker::Flow::v5,
                                            OnboardingServices::process());
  tracker.track("reduced_motion");
  EXPECT_TRUE(captured("onboarding_v4_animation_completed").empty());
  auto sent = captured("onboarding_v5_animation_completed");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["outcome"], "reduced_motion");
  EXPECT_FALSE(sent[0].contains("elapsed_ms"));
  // The properties keep their order: step, animation, outcome, then the time once shown.
  tracker.markShown();
  auto p = tracker.properties("failsafe", *tracker.shownAt() + core::Duration::milliseconds(7));
  std::vector<std::string> keys;
  for (auto it = p.begin(); it != p.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"step_id", "animation", "outcome", "elapsed_ms"}));
  EXPECT_EQ(p["elapsed_ms"], 7);
}

}  // namespace
}  // namespace tessarin
