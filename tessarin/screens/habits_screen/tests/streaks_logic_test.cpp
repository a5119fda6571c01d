// The rules around a celebrated day: which badge is presented, and when the feedback prompt is
// due. Over the preference store's tracker half in memory.

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/errors.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/screens/habits_screen/badges.h"
#include "tessarin/screens/habits_screen/habits_feedback_screen.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

// Checks two decisions against a tracker store: which unlocked badge to present, and whether to
// ask for feedback. The fixture resets the feature flags around each test, and a test writes
// counts and shown marks to the store before asking. The store subclass here fails one read, to
// show that the feedback gate then answers false and logs a warning.
class FailingCountStore : public SharedPrefsTrackerRepository {
 public:
  runtime::Future<int64_t> getFeedbackPrayerDayStreak() override { throw std::runtime_error("store closed"); }
};

class StreakRulesTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    // Overrides are static and would outlast a test, so they are cleared both before and after it.
    FeatureFlagManager::resetForTesting();
  }
  void TearDown() override {
    FeatureFlagManager::resetForTesting();
    TelemetryTest::TearDown();
  }
  SharedPrefsTrackerRepository store;
};

TEST_F(StreakRulesTest, TheHighestDueBadgeIsPresentedFirstThenTheNextOnLaterDays) {
  std::vector<int64_t> presented;
  // With a streak of 14, three badges are due. Each pass marks the presented one as shown, which
  // gives 3, 2, 1; the fourth pass finds none and leaves the loop.
  for (int day = 0; day < 4; ++day) {
    auto data = await(calculateBadgeUnlockData(store, 14));
    if (!data) break;
    presented.push_back(data->badgeNumber);
    await(store.setBadgeModalShown(data->badgeNumber, true));
  }
  EXPECT_EQ(presented, (std::vector<int64_t>{3, 2, 1}));
  EXPECT_EQ(await(calculateBadgeUnlockData(store, 4)), std::nullopt);  // badge 1 shown, 2 waits for 5 days

  auto six = BadgeUnlockData::forBadge(6);
  EXPECT_EQ(six.milestoneDays, 180);
  EXPECT_EQ(six.squareArtPath, "assets/6_month_streak_shareable_element_square.png");
  EXPECT_EQ(six.stickerArtPath, "assets/6_month_streak_shareable_element.png");
  EXPECT_THROW(badgeInfo(7), core::ArgumentError);
}

TEST_F(StreakRulesTest, TheFeedbackPromptIsDueFromThreeCompletedDays) {
  FeatureFlagManager::setOverride(FeatureFlag::feedbackModal, true);
  struct Case {
    int64_t count;
    bool shown;
    Availability review;
    bool due;
  } cases[] = {
      {2, false, Availability::available, false}, {3, false, Availability::available, true},
      {9, false, Availability::available, true},  {3, false, Availability::loading, false},
      {3, false, Availability::unavailable, false},
  };
  for (const auto& c : cases) {
    await(store.setFeedbackPrayerDayStreak(c.count));
    EXPECT_EQ(await(feedbackPromptDue(store, c.review)), c.due) << c.count << " " << toString(c.review);
  }
  // The count is still 3 from the last row and the review is available, so the shown mark alone
  // turns the answer to false.
  await(store.setFeedbackModalShown(true));
  EXPECT_FALSE(await(feedbackPromptDue(store, Availability::available)));

  FeatureFlagManager::setOverride(FeatureFlag::feedbackModal, false);
  SharedPrefsTrackerRepository fresh;
  // 5 is above the threshold of 3, so the count can't be the reason for the false; the flag is.
  await(fresh.setFeedbackPrayerDayStreak(5));
  EXPECT_FALSE(await(feedbackPromptDue(fresh, Availability::available)));

  // The flag has to be on again, or the gate could answer false without the failing read being the
  // cause.
  FeatureFlagManager::setOverride(FeatureFlag::feedbackModal, true);
  await(store.setFeedbackModalShown(false));
  FailingCountStore failing;
  EXPECT_FALSE(await(feedbackPromptDue(failing, Availability::available)));
  // Matches only the fixed start of the line, leaving the error text after it open.
  EXPECT_TRUE(loggedContaining(LogLevel::warning, "Feedback prompt gate read failed: "));
}

}  // namespace
}  // namespace tessarin
