// The prayer-routine question and reply: the stored answers, restore without haptic or save,
// the second tap clearing, the comma line break, the week's marks and its flips.

#include <gtest/gtest.h>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_prayer_routine_v9.h"
#include "tessarin/screens/onboarding_v9/pages/tests/onboarding_profile_pages_v9_test_support.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using namespace onboarding_v9;
using testing::inV9App;

// Covers the routine question, its reply page and the plain functions behind them. The question
// page saves the chosen answer's exact text under this key, and the reply page picks its wording
// and its week from the same stored text. Page tests therefore store an answer first and show the
// page afterwards. The reply's flips run on a timer that the tests move by pumping set amounts of
// time.
constexpr const char* kKey = "onboarding_question_prayer_routine";

class PrayerRoutinePagesV9 : public testing::ProfilePageTest {
 protected:
  void show(ui::WidgetPtr page, bool reduced = false) {
    if (reduced) page = testing::withReducedMotion(std::move(page));
    t.setSurfaceSize({393, 852});
    t.pumpWidget(inV9App(ui::ChangeNotifierProvider<OnboardingProviderV3>::value(answers, std::move(page))));
    settle();
  }
  // The first pump builds the page, the loop then finishes its pending futures, and the second
  // pump draws what they changed. The reply's flip is still to come after this, so timings can be
  // counted from show().
  void settle() {
    t.pump();
    t.loop().runUntilIdle();
    t.pump();
  }
  // Drained at once, so the answer is in the store before a page reads it.
  void store(const std::string& answer) { runtime::unawaited(prefs->setString(kKey, answer), "test"); t.loop().runUntilIdle(); }
  bool nextEnabled() { return t.widget<OnboardingButtonV9>(ui::find::byType<OnboardingButtonV9>()).args.enabled; }
  // The caption's live region (found whether or not it has risen in yet).
  std::string caption() {
    auto f = ui::find::byWidgetPredicate([](const ui::Widget& w) {
      const auto* s = dynamic_cast<const ui::Semantics*>(&w);
      return s && s->properties.liveRegion == true;
    });
    return t.widget<ui::Semantics>(f).properties.label.value_or("");
  }
  // Row keys are built from the stored answer text, so changing an answer changes its key as well.
  ui::Finder row(Routine r) { return ui::find::byKey(ui::Key(std::string("onboarding-v9-routine-") + routineAnswer(r))); }
  ui::WidgetTester t;
};

TEST(PrayerRoutineV9, AnswersRoundTripExactlyAndTheFirstCommaBreaksTheLine) {
  for (Routine r : kRoutines) EXPECT_EQ(fromAnswer(routineAnswer(r)), r);
  // Matching is exact: a trailing space or another case gives no answer.
  EXPECT_EQ(fromAnswer("I pray occasionally "), std::nullopt);
  EXPECT_EQ(fromAnswer("i pray occasionally"), std::nullopt);
  EXPECT_EQ(breakAtFirstComma("I pray 5x daily, but not always, on time"), "I pray 5x daily,\nbut not always, on time");
  // A comma counts only with a space after it, so "1,5" stays whole, and the line break takes that
  // space's place. The Arabic comma below works the same way.
  EXPECT_EQ(breakAtFirstComma("1,5 times, then"), "1,5 times,\nthen");
  EXPECT_EQ(breakAtFirstComma("أصلي يوميًا، لكن"), "أصلي يوميًا،\nلكن");
  EXPECT_EQ(breakAtFirstComma("no comma"), "no comma");
}

TEST(PrayerRoutineV9, TheWeekIsMarkedByTheRoutine) {
  const auto& pattern = OnboardingPrayerRoutineReplyPageV9::pattern();
  // Counts how many of the week's 35 values get the mark `d` under a routine; a count of 35 means
  // the whole week.
  auto count = [&](Routine r, Dot d) {
    int n = 0;
    for (const auto& row : pattern)
      for (double v : row) n += OnboardingPrayerRoutineReplyPageV9::markFor(r, v) == d;
    return n;
  };
  EXPECT_EQ(count(Routine::onTime, Dot::onTime), 35);
  EXPECT_EQ(count(Routine::starting, Dot::missed), 35);
  // 0.3 itself: on time for `late`, missed for `mostDays`.
  EXPECT_EQ(OnboardingPrayerRoutineReplyPageV9::markFor(Routine::late, 0.3), Dot::onTime);
  EXPECT_EQ(OnboardingPrayerRoutineReplyPageV9::markFor(Routine::mostDays, 0.3), Dot::missed);
  // These counts depend on the values in the pattern, so a change to one of them can shift them.
  EXPECT_EQ(count(Routine::late, Dot::late), 9);
  EXPECT_EQ(count(Routine::occasionally, Dot::onTime), 7);
}

// Restoring selects the row without going through a tap, so there is neither a haptic nor an
// event.
TEST_F(PrayerRoutinePagesV9, ARestoredAnswerSelectsWithoutHapticOrSave) {
  store(routineAnswer(Routine::mostDays));
  show(OnboardingPrayerRoutinePageV9([] {}, true));
  EXPECT_TRUE(nextEnabled());
  EXPECT_TRUE(t.haptics().empty());
  EXPECT_TRUE(events.empty());
}

TEST_F(PrayerRoutinePagesV9, ATapSavesASecondTapClearsAndAnotherMoves) {
  int nexts = 0;
  show(OnboardingPrayerRoutinePageV9([&] { ++nexts; }, true));
  EXPECT_FALSE(nextEnabled());
  t.pump(core::Duration::milliseconds(1300));
  t.tap(row(Routine::late));
  settle();
  EXPECT_EQ(prefs->getString(kKey), routineAnswer(Routine::late));
  EXPECT_EQ(t.haptics().size(), 1u);
  EXPECT_TRUE(nextEnabled());
  t.tap(row(Routine::onTime));
  settle();
  EXPECT_EQ(prefs->getString(kKey), routineAnswer(Routine::onTime));
  t.tap(row(Routine::onTime));
  settle();
  // Tapping the chosen row again removes the key, so the question is unanswered again and Next
  // goes off.
  EXPECT_EQ(prefs->getString(kKey), std::nullopt);
  EXPECT_FALSE(nextEnabled());
  // Each of the three taps gives a haptic, but only the two that chose an answer are recorded as
  // events.
  EXPECT_EQ(t.haptics().size(), 3u);
  EXPECT_EQ(events.size(), 2u);
  // The button is disabled now, so the tap must not reach the callback.
  t.tap(ui::find::byType<OnboardingButtonV9>());
  EXPECT_EQ(nexts, 0);
}

// With no stored answer the reply uses the wording for a week still to be filled.
TEST_F(PrayerRoutinePagesV9, WithNothingStoredTheReplyGrowsAndFlipsOnItsTimer) {
  show(OnboardingPrayerRoutineReplyPageV9([] {}, true));
  EXPECT_TRUE(t.any(ui::find::bySemanticsLabel("A week from now, this could be full.")));
  EXPECT_TRUE(caption() == "Your week now");
  t.pump(core::Duration::milliseconds(1150));
  EXPECT_TRUE(caption() == "Your week now");
  // 1150 + 100 = 1250 ms: the first flip falls between these two checks. The caption is back by
  // 2400 ms after that.
  t.pump(core::Duration::milliseconds(100));
  EXPECT_TRUE(caption() == "Where we’re headed");
  t.pump(core::Duration::milliseconds(2400));
  t.pump();
  EXPECT_TRUE(caption() == "Your week now");
}

// With an on-time answer the week is already full, so the caption speaks of the next step instead.
TEST_F(PrayerRoutinePagesV9, ReducedMotionShowsTheFullWeekAtOnceWithoutATimer) {
  store(routineAnswer(Routine::onTime));
  show(OnboardingPrayerRoutineReplyPageV9([] {}, true), true);
  EXPECT_TRUE(t.any(ui::find::bySemanticsLabel("Your week is already full.")));
  EXPECT_TRUE(t.any(ui::find::text("Tahajjud")));
  EXPECT_TRUE(caption() == "Your next step: sunnah prayers and more");
  // Five seconds is longer than both flips take in the test above, so an unchanged caption means
  // no timer is running.
  t.pump(core::Duration::seconds(5));
  EXPECT_TRUE(caption() == "Your next step: sunnah prayers and more");
}

// The second argument tells the page whether it has settled. Three seconds is well past the first
// flip, at about 1.2 s, so the timer cannot have started.
TEST_F(PrayerRoutinePagesV9, TheReplyWaitsUntilSettled) {
  show(OnboardingPrayerRoutineReplyPageV9([] {}, false));
  t.pump(core::Duration::seconds(3));
  EXPECT_TRUE(caption() == "Your week now");
}

}  // namespace
}  // namespace tessarin
