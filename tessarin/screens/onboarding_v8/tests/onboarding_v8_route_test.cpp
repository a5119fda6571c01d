/*
 * Checks the routing rules by themselves, with no engine, store or widgets. Each case builds the
 * facts of one kind of user, hands them to a FlowRoute and compares where a step leads, which
 * crossings it passes, where a stored step resumes and where back goes. The step texts are checked
 * too, since a resume point is parsed from them.
 */
#include "tessarin/screens/onboarding_v8/route/onboarding_v8_route.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessarin::onboarding_v8 {
namespace {

using enum StepId;

// supporter = hero pages kept, alarm available and age eligible.
RouteFacts facts(bool hero, bool supporter) {
  // Starts from the placeholder facts, so a fact not set here keeps its placeholder value in each
  // case.
  RouteFacts f = placeholderFacts();
  f.session.heroPagesExcluded = !hero;
  f.session.alarmAvailable = supporter;
  f.ageEligible = supporter;
  return f;
}

TEST(OnboardingV8RouteTest, EveryStepParsesBackFromItsWireText) {
  ASSERT_EQ(allSteps().size(), 63u);
  for (auto s : allSteps()) EXPECT_EQ(parse(wire(s)), s) << wire(s);
  EXPECT_EQ(wire(accuratePrayerTimesUpsell), "accurate_prayer_times_upsell");
  EXPECT_EQ(parse("final"), finalStep);
  // The enumerator's own name is no wire text: unknown text parses to nothing rather than to a
  // near match.
  EXPECT_EQ(parse("finalStep"), std::nullopt);
  EXPECT_EQ(wire(Crossing::laNudgeFork), "la_nudge_fork");
}

TEST(OnboardingV8RouteTest, TheWalkFromTheStartEndsAfterWhereHearAboutUs) {
  struct Case {
    RouteFacts facts;
    StepId from;
    Destination to;
    std::vector<Crossing> crossings;
  };
  // The whereHearAboutUs row completes while the athanUpsell row still advances, so steps past the
  // exit keep an order of their own for users who resume there.
  const Case cases[] = {
      {facts(true, false), salaam, {quizFactors}, {Crossing::heroExposure}},
      {facts(false, false), salaam, {customizationStart}, {Crossing::heroExposure}},
      {facts(true, true), whereHearAboutUs, {ExitKind::complete}, {}},
      {facts(true, true), athanUpsell, {athanPrayerPicker}, {}},
      {facts(true, false), phoneUsageResultBreakCycle, {orvessaIntro}, {}},
      {facts(true, false), orvessaSetupQuestion, {trackerIntro}, {}},
      {facts(false, false), orvessaSetupQuestion, {fajrSectionStart}, {Crossing::laNudgeFork}},
      {facts(true, false), prayerHabitOutcome, {finalStep}, {}},
      {facts(true, false), finalStep, {ExitKind::complete}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(wire(c.from));
    const auto next = FlowRoute(c.facts).advanceFrom(c.from);
    EXPECT_EQ(next.destination, c.to);
    EXPECT_EQ(next.crossings, c.crossings);
  }
}

TEST(OnboardingV8RouteTest, ResumeOfAStepAfterTheExitFollowsSupporterAndHero) {
  const auto athan = *parse("athan_upsell");
  // One stored step, three outcomes: a supporter stays on it, a user with hero pages goes to
  // goalsStart, and the short flow falls to whereHearAboutUs.
  EXPECT_EQ(FlowRoute(facts(true, true)).resumeAt(athan), athanUpsell);
  EXPECT_EQ(FlowRoute(facts(true, false)).resumeAt(athan), goalsStart);
  EXPECT_EQ(FlowRoute(facts(false, false)).resumeAt(athan), whereHearAboutUs);
  EXPECT_EQ(FlowRoute(facts(false, false)).advanceFrom(whereHearAboutUs).destination, Destination{ExitKind::complete});
}

TEST(OnboardingV8RouteTest, BackAndPositions) {
  const FlowRoute hero(facts(true, false));
  EXPECT_EQ(hero.previousStop(customizationStart), rating);
  EXPECT_EQ(FlowRoute(facts(false, false)).previousStop(customizationStart), salaam);
  EXPECT_EQ(hero.previousStop(salaam), std::nullopt);
  // Steps that appear twice rank at their first appearance.
  EXPECT_LT(*FlowRoute::rank(goalsStart), *FlowRoute::rank(athanUpsell));
  EXPECT_EQ(FlowRoute::canonicalOrder().size(), 63u);
  // Positions count from 1, and the final step's position equals the total, which fills the
  // progress.
  const auto [position, total] = hero.legacyPosition(finalStep);
  EXPECT_EQ(position, total);
  EXPECT_EQ(hero.legacyPosition(salaam).first, 1);
}

}  // namespace
}  // namespace tessarin::onboarding_v8
