// The day-completion celebration on the tester's virtual clock: the sequence's timing and its
// haptic moments, the skips (a tap, reduce motion), and where "I'm Committed" leads.

#include "tessarin/screens/habits_screen/day_completion_celebration.h"

#include <gtest/gtest.h>

#include "tessarin/screens/habits_screen/tests/streak_view_test_support.h"

namespace tessarin {
namespace {

using platform::HapticKind;

class CelebrationTest : public testing::StreakViewTest {
 protected:
  DayCompletionCelebration::Args args() {
    return {.streakDays = 5,
            .previousStreakDays = 4,
            .onBadgeModalShown = [this] { calls.push_back("badge shown"); },
            .onFeedbackModalShown = [this] { calls.push_back("feedback shown"); },
            // Tuesday 3 March 2026.
            .celebratedDay = core::DateTime::local(2026, 3, 3, 16),
            .weekFractions = {1, 0.4, 0, 0, 0, 0, 0}};
  }
  void open(DayCompletionCelebration::Args a) {
    mark();  // before the push: the first buzz plays as the view starts
    showOver([a] { return dayCompletionCelebrationRoute(a); });
  }
  // Frames of 10 ms until `ms` after the mark.
  void runTo(int64_t ms) {
    while (elapsedMs() < ms) t.pump(core::Duration::milliseconds(10));
  }
  int64_t elapsedMs() { return (core::nowMicros() - started_) / 1000; }
  void mark() {
    testing::StreakViewTest::mark();
    started_ = core::nowMicros();
  }
  // The first time (ms after the mark) a haptic of `kind` played at or after `fromMs`, or -1.
  int64_t firstAt(HapticKind kind, int64_t fromMs = 0) {
    for (const auto& p : played()) {
      if (p.kind == kind && p.atMs >= fromMs) return p.atMs;
    }
    return -1;
  }
  bool buttonEnabled() {
    auto tree = t.semantics();
    const auto* n = tree.findByLabel("I'm Committed");
    return n && n->hasAction(ui::SemanticsAction::tap);
  }
  std::vector<std::string> calls;
  int64_t started_ = 0;
};

TEST_F(CelebrationTest, TheSequenceRunsAboutSevenSecondsWithItsThreeHapticMoments) {
  open(args());
  runTo(1000);
  EXPECT_FALSE(buttonEnabled());
  runTo(3400);
  EXPECT_TRUE(shows("4"));  // the count-up starts at the previous streak
  runTo(7000);
  EXPECT_FALSE(buttonEnabled());
  runTo(7300);
  EXPECT_TRUE(buttonEnabled());
  EXPECT_TRUE(shows("5"));
  EXPECT_TRUE(shows("Day Streak"));
  bool complete = false;
  for (const auto& m : loggedMessages()) {
    if (m.rfind("🎉 [CELEBRATION] animation sequence complete: ", 0) == 0) {
      complete = true;
      int64_t ms = std::stoll(m.substr(std::string("🎉 [CELEBRATION] animation sequence complete: ").size()));
      EXPECT_GE(ms, 7050);
      EXPECT_LE(ms, 7250);  // each step waits for a frame to end
    }
  }
  EXPECT_TRUE(complete);
  // The day-completion buzz at once, the streak tap at ~3,625 ms, the current day's crescendo
  // at ~4,700 ms.
  EXPECT_FALSE(played().empty());
  EXPECT_LE(played().front().atMs, 10);
  int64_t streakTap = firstAt(HapticKind::heavyImpact, 3000);
  EXPECT_GE(streakTap, 3625);
  EXPECT_LE(streakTap, 3725);
  EXPECT_TRUE(events("celebration_skipped").empty());
}

TEST_F(CelebrationTest, SkipsShowTheEndStateAtOnceAndAreTrackedOnce) {
  struct Case {
    const char* name;
    bool reduceMotion;
    int64_t tapAtMs;  // -1: no tap
    std::string reason;
    int64_t endStateByMs;
  } cases[] = {
      {"reduce motion ends it at 200 ms", true, -1, "reduce_motion", 210},
      {"a tap in the first 200 ms", false, 100, "tap", 110},
      {"a tap with reduce motion on is the only skip", true, 100, "tap", 110},
      {"a tap at 3,550 ms drops the streak tap", false, 3550, "tap", 3560},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t.updateView([&](ui::ViewConfiguration& v) { v.disableAnimations = c.reduceMotion; });
    analytics->clearCalls();
    open(args());
    if (c.tapAtMs >= 0) {
      runTo(c.tapAtMs);
      t.tap(ui::find::bySemanticsLabel("Tap to skip"));
    }
    runTo(c.endStateByMs);
    EXPECT_TRUE(buttonEnabled());
    EXPECT_TRUE(shows("5"));
    EXPECT_FALSE(shows("4"));
    EXPECT_FALSE(t.any(ui::find::bySemanticsLabel("Tap to skip")));
    runTo(8000);
    auto skipped = events("celebration_skipped");
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0], (core::Json{{"reason", c.reason}, {"current_streak", 5}}));
    // Neither later moment plays; only the day-completion buzz and its taps (by 2 s).
    EXPECT_EQ(firstAt(HapticKind::heavyImpact, 3000), -1);
    t.pumpWidget(ui::SizedBox({}));
  }
}

TEST_F(CelebrationTest, CommitLeadsToTheFeedbackPromptAndTheBadgeAsOffered) {
  struct Case {
    const char* name;
    bool feedback;
    bool badge;
    std::string shownAfter;  // a text of the next screen, or "Open" back on the tracker
    std::vector<std::string> calls;
  } cases[] = {
      {"neither: back to the tracker", false, false, "Open", {}},
      {"a badge: the unlock screen", false, true, "Alhamdullilah!", {}},
      {"feedback: the prompt", true, false, "How are you finding Zandrel?", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    auto a = args();
    a.offerFeedback = c.feedback;
    if (c.badge) a.badgeToUnlock = BadgeUnlockData::forBadge(2);
    open(a);
    runTo(100);
    t.tap(ui::find::bySemanticsLabel("Tap to skip"));
    t.pump();
    t.tap(ui::find::bySemanticsLabel("I'm Committed"));
    t.pumpAndSettle(core::Duration::milliseconds(50));
    EXPECT_TRUE(shows(c.shownAfter));
    EXPECT_FALSE(shows("Day Streak"));
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(events("tracker_feedback_modal_shown").size(), c.feedback ? 1u : 0u);
    t.pumpWidget(ui::SizedBox({}));
  }
}

}  // namespace
}  // namespace tessarin
