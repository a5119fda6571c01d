// What follows a mark, on a virtual clock on Tuesday 3 March 2026 at 16:00, over the
// preference store, with the celebration, badge, feedback and overlay faces recorded.

#include "tessarin/screens/habits_screen/post_completion.h"

#include <gtest/gtest.h>

#include "core/time_zone.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/haptic_experiment_manager.h"
#include "tessarin/backend/managers/tracker_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/testing/telemetry_test_support.h"
#include "tessarin/utils/day_key_helper.h"

namespace tessarin {
namespace {

using core::DateTime;

// Drives PostCompletion without a widget tree. Hooks feed it the screen's state from plain fields,
// and faces write down what it would have displayed. Marks are read from a real preference store,
// so a case must store the day's prayers as well as call mark(). Delays run on a virtual clock:
// mark() finishes the work due at once, and loop.advance() brings on the timers.
class PostCompletionTest : public testing::TelemetryTest {
 protected:
  // One request for the progress ring: the fractions it runs between and whether a haptics future
  // came with it.
  struct Ring {
    double from, to;
    bool withHaptics;
  };
  struct Surfaces {
    std::optional<BadgeUnlockData> badge;
    int64_t streak;
    bool feedback;
  };

  void SetUp() override {
    TelemetryTest::SetUp();
    // Saved before the zone is changed, so TearDown can put the machine's own zone back for later
    // suites.
    saved_ = &core::TimeZone::device();
    core::TimeZone::setDevice(core::TimeZone::get("Europe/London"));
    // Set after the zone, because a local date-time is read in the device's zone.
    loop.setWallClock(DateTime::local(2026, 3, 3, 16));
    FeatureFlagManager::resetForTesting();
    HapticExperimentManager::resetForTesting();
    await(AnalyticsService::instance().initialize(true));
    store = std::make_shared<SharedPrefsTrackerRepository>();
    make();
  }
  void TearDown() override {
    // Timers are cancelled and the object dropped before the loop is drained, so nothing delayed
    // can call hooks of a fixture that is going away.
    if (post) post->cancelTimers();
    post.reset();
    loop.runUntilIdle();
    HapticExperimentManager::resetForTesting();
    FeatureFlagManager::resetForTesting();
    core::TimeZone::setDevice(*saved_);
    TelemetryTest::TearDown();
  }

  // Also called by cases that need a new object after ending the old one. The recorded lists, the
  // store and the progress carry over, as they belong to the fixture.
  void make() {
    PostCompletion::Hooks h;
    // The hooks read the fixture's fields when called, so a case can change a field after
    // construction and the next mark sees it.
    h.mounted = [this] { return shown; };
    h.shownPage = [] { return int64_t(AdditionalPrayersService::calendarStartIndex()); };
    h.vibrateEnabled = [] { return true; };
    h.cachedHaptics = [] { return true; };
    h.reviewAvailability = [this] { return review; };
    h.lastShownProgress = [this] { return progress; };
    h.setLastShownProgress = [this](double p) { progress = p; };
    h.completedPrayersCount = [this]() -> runtime::Future<int64_t> { return countToday(); };
    h.showProgressDialog = [this](std::optional<runtime::Future<void>> haptics, double from, double to) {
      rings.push_back({from, to, haptics.has_value()});
    };
    h.setPrayerCompletionInts = [this]() -> runtime::Future<void> {
      ++reloads;
      return runtime::Future<void>::done();
    };
    // The write isn't awaited here, so the loop has to run before a case reads the value back.
    h.setBadgeModalShown = [this](int64_t n) { runtime::unawaited(store->setBadgeModalShown(n, true)); };
    h.markFeedbackModalShown = [this] { runtime::unawaited(store->setFeedbackModalShown(true)); };
    PostCompletion::Faces f;
    f.showNativeOverlay = [this](bool, int64_t previous, int64_t streak) -> runtime::Future<bool> {
      overlays.push_back({previous, streak});
      return runtime::Future<bool>::value(overlayShown);
    };
    f.pushCelebration = [this](DayCompletionCelebration::Args a) { celebrations.push_back(std::move(a)); };
    f.showPostStreakSurfaces = [this](std::optional<BadgeUnlockData> b, int64_t s, bool fb) { surfaces.push_back({b, s, fb}); };
    // Gets a raw pointer to the store, which therefore has to outlive it; TearDown drops this
    // object first.
    post = std::make_shared<PostCompletion>(std::move(h), std::move(f), store.get(), std::make_shared<TrackerManager>(store.get()),
                                            nullptr);
  }
  // Counts today's marks from the store, not from the number handed to mark(). A fifth mark
  // without five stored prayers would not find the day complete.
  runtime::Future<int64_t> countToday() {
    int64_t n = 0;
    for (PrayerName p : kAllPrayerNames) {
      auto s = store->getPrayerStatus(DateTime::local(2026, 3, 3), p);
      if (co_await s > 0) ++n;
    }
    co_return n;
  }
  // `days` fully marked days up to today.
  void markDays(int days) {
    // Day 0 is today, so 20 days run from 12 February to 3 March.
    for (int d = 0; d < days; ++d) {
      for (PrayerName p : kAllPrayerNames) await(store->setPrayerStatus(subtractCalendarDays(DateTime::local(2026, 3, 3), d), p, 1));
    }
  }
  void mark(int64_t status, InteractionType how, int64_t count, std::optional<int64_t> streakBefore = std::nullopt) {
    // The fraction is the count out of five, so the third prayer gives 0.6. Running until idle
    // doesn't move the clock, which is why the delayed effects need an explicit advance.
    runtime::unawaited(post->afterMark(status, how, count, double(count) / 5, streakBefore));
    loop.runUntilIdle();
  }
  size_t count(const std::string& event) { return capturedProperties(event).size(); }

  std::shared_ptr<SharedPrefsTrackerRepository> store;
  std::shared_ptr<PostCompletion> post;
  bool shown = true;
  bool overlayShown = true;
  Availability review = Availability::available;
  double progress = 0;
  int reloads = 0;
  std::vector<Ring> rings;
  std::vector<std::pair<int64_t, int64_t>> overlays;
  std::vector<DayCompletionCelebration::Args> celebrations;
  std::vector<Surfaces> surfaces;

 private:
  const core::TimeZone* saved_ = nullptr;
};

TEST_F(PostCompletionTest, HoldingTheThirdPrayerShowsTheRingFromThePreviousFractionAfter300Ms) {
  // The ring depends on this setting, so it is switched on here and off again in the second half.
  await(HapticExperimentManager::instance().setCheckpointAnimationEnabled(true));
  mark(1, InteractionType::tap, 1);
  mark(1, InteractionType::tap, 2);
  EXPECT_TRUE(rings.empty()) << "a tap shows no ring";
  // Taps display no ring but still move the remembered progress, which is where the next ring
  // starts: 0.4, not 0.
  EXPECT_DOUBLE_EQ(progress, 0.4);
  mark(1, InteractionType::hold, 3);
  EXPECT_TRUE(rings.empty()) << "300 ms later, not at once";
  loop.advance(core::Duration::milliseconds(300));
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_DOUBLE_EQ(rings[0].from, 0.4);
  EXPECT_DOUBLE_EQ(rings[0].to, 0.6);
  EXPECT_TRUE(rings[0].withHaptics);

  await(HapticExperimentManager::instance().setCheckpointAnimationEnabled(false));
  mark(1, InteractionType::hold, 4);
  // A full second is well beyond the 300 ms delay, so a ring that was merely late would be seen.
  loop.advance(core::Duration::seconds(1));
  EXPECT_EQ(rings.size(), 1u) << "the animation off: no ring";
}

TEST_F(PostCompletionTest, TheFifthOnTimeMarkCelebratesOnceADay) {
  // Stores today's five prayers first; the streak and the completed day are worked out from the
  // store.
  markDays(1);
  mark(1, InteractionType::tap, 5, 0);
  loop.advance(core::Duration::milliseconds(300));
  ASSERT_EQ(celebrations.size(), 1u);
  // One full day against a streak of 0 before the mark gives 1, which also reaches the first
  // badge.
  EXPECT_EQ(celebrations[0].streakDays, 1);
  EXPECT_EQ(celebrations[0].previousStreakDays, 0);
  ASSERT_TRUE(celebrations[0].badgeToUnlock);
  EXPECT_EQ(celebrations[0].badgeToUnlock->badgeNumber, 1);
  EXPECT_DOUBLE_EQ(celebrations[0].weekFractions[1], 1.0) << "Tuesday, Monday first";
  // This stored day, written without zero padding, is what stops a second celebration on the same
  // date.
  EXPECT_EQ(prefs->getString("lastCelebratedStreakDay"), "2026-3-3");
  ASSERT_EQ(count("celebration_shown"), 1u);
  EXPECT_EQ(capturedProperties("celebration_shown")[0]["current_streak"], 1);
  EXPECT_EQ(count("all_prayers_completed_daily"), 1u);
  EXPECT_EQ(await(store->getFeedbackPrayerDayStreak()), 1);
  // The day is read again 1,900 ms after the celebration, 2,200 ms after the mark.
  loop.advance(core::Duration::milliseconds(1900));
  EXPECT_EQ(reloads, 1);

  // Unmarked and completed again the same day.
  mark(1, InteractionType::tap, 5, 0);
  loop.advance(core::Duration::milliseconds(300));
  EXPECT_EQ(celebrations.size(), 1u);
  EXPECT_NE(std::find_if(console.begin(), console.end(),
                         [](const std::string& l) { return l.find("skipped for 2026-3-3: alreadyCelebrated=true") != std::string::npos; }),
            console.end());
  EXPECT_EQ(count("all_prayers_completed_daily"), 1u);
}

TEST_F(PostCompletionTest, TheDayReloadEndsWithTheScreenOrWithItsCompletion) {
  for (bool teardown : {true, false}) {
    SCOPED_TRACE(teardown ? "the screen's teardown" : "the completion dropped");
    // Forgets that today was celebrated, or the second round would stop before it set its reload
    // timer.
    await(prefs->remove("lastCelebratedStreakDay"));
    markDays(1);
    mark(1, InteractionType::tap, 5, 0);
    loop.advance(core::Duration::milliseconds(300));
    // Captured events add up over both rounds, hence one and then two. The check also shows that
    // the completion got as far as waiting for its reload.
    ASSERT_EQ(count("all_prayers_completed_daily"), teardown ? 1u : 2u);  // the reload is 1,900 ms away
    if (teardown) {
      // The object stays alive here and just its timers are cancelled; the other round drops the
      // object without cancelling first.
      post->cancelTimers();
    } else {
      post.reset();  // the last holder: no work of its own is left
    }
    loop.advance(core::Duration::milliseconds(1900));
    EXPECT_EQ(reloads, 0);
    // Each round ends with a new object, so the next one, or TearDown, has one to work with.
    make();
  }
}

TEST_F(PostCompletionTest, AStreakOfTwentyUnlocksOnlyTheFourteenDayBadge) {
  markDays(20);
  // The streak goes from 19 to 20. That is past the 14-day level, and the highest level reached is
  // the one offered, badge 3.
  mark(1, InteractionType::tap, 5, 19);
  loop.advance(core::Duration::milliseconds(300));
  ASSERT_EQ(celebrations.size(), 1u);
  ASSERT_TRUE(celebrations[0].badgeToUnlock);
  EXPECT_EQ(*celebrations[0].badgeToUnlock, BadgeUnlockData::forBadge(3));
  EXPECT_EQ(celebrations[0].badgeToUnlock->squareArtPath, "assets/14_day_streak_shareable_element_square.png");
  auto unlocked = capturedProperties("badge_unlocked");
  ASSERT_EQ(unlocked.size(), 1u);
  EXPECT_EQ(unlocked[0]["badge_level"], 14);
  EXPECT_EQ(unlocked[0]["current_streak"], 20);
  // The celebration reports back that its badge was displayed. That starts a write which isn't
  // awaited, so the loop runs before the store is checked.
  celebrations[0].onBadgeModalShown();
  loop.runUntilIdle();
  EXPECT_TRUE(await(store->getBadgeModalShown(3)));
  EXPECT_FALSE(await(store->getBadgeModalShown(2))) << "lower badges stay pending";
}

TEST_F(PostCompletionTest, TheHostsOverlayBringsThePostSurfacesThreeSecondsLaterOrAtOnce) {
  FeatureFlagManager::setOverride(FeatureFlag::dynamicIslandStreakCelebration, true);
  markDays(1);
  mark(1, InteractionType::tap, 5, 0);
  loop.advance(core::Duration::milliseconds(300));
  ASSERT_EQ(overlays.size(), 1u);
  // The pair is the streak before the mark and the streak after it.
  EXPECT_EQ(overlays[0], (std::pair<int64_t, int64_t>{0, 1}));
  // At 2,900 ms the surfaces must still be waiting; the next 100 ms complete the three seconds.
  loop.advance(core::Duration::milliseconds(2900));
  EXPECT_TRUE(surfaces.empty());
  loop.advance(core::Duration::milliseconds(100));
  ASSERT_EQ(surfaces.size(), 1u);
  EXPECT_EQ(surfaces[0].badge, BadgeUnlockData::forBadge(1));
  EXPECT_TRUE(celebrations.empty()) << "no in-app route with the overlay";

  // The face reads this field on each call, so the next mark gets the answer that no overlay was
  // displayed.
  overlayShown = false;
  // Lets the same day celebrate once more.
  await(prefs->remove("lastCelebratedStreakDay"));
  mark(1, InteractionType::tap, 5, 0);
  loop.advance(core::Duration::milliseconds(300));
  EXPECT_EQ(surfaces.size(), 2u) << "unavailable: at once";
}

TEST_F(PostCompletionTest, TheFeedbackPromptNeedsTheFlagTheReviewAndThreeCountedDays) {
  struct Case {
    bool flag;
    Availability review;
    bool alreadyShown;
    int64_t days;
    bool due;
  };
  // The first case is due, with three days as the lowest count that suffices. The others each
  // break a condition: two days, the flag off, the review still loading, or the prompt already
  // shown, which five days don't outweigh.
  for (auto c : {Case{true, Availability::available, false, 3, true}, Case{true, Availability::available, false, 2, false},
                 Case{false, Availability::available, false, 3, false}, Case{true, Availability::loading, false, 3, false},
                 Case{true, Availability::available, true, 5, false}}) {
    FeatureFlagManager::setOverride(FeatureFlag::feedbackModal, c.flag);
    review = c.review;
    await(store->setFeedbackModalShown(c.alreadyShown));
    await(store->setFeedbackPrayerDayStreak(c.days));
    EXPECT_EQ(await(post->shouldShowFeedbackPrompt()), c.due) << c.flag << " " << int(c.review) << " " << c.alreadyShown << " " << c.days;
  }
}

}  // namespace
}  // namespace tessarin
