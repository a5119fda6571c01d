/*
 * Checks the routing rules alone, with no engine, effects or stage. Each test builds the facts
 * known about the user and the session, gives them to a FlowRoute and compares the step, crossings
 * or position it answers. Wire texts are tested beside the routes because a resume begins from a
 * stored text that must still parse.
 */
#include "tessarin/screens/onboarding_v9/route/onboarding_v9_route.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessarin::onboarding_v9 {
namespace {

using enum StepId;

// Starts from the placeholder facts and sets only the three that these tests vary. The arguments
// are positional: facts(false, true, false) rules out live activity alone.
RouteFacts facts(bool pending = false, bool dateOfBirth = true, bool liveActivity = true) {
  RouteFacts f = placeholderFacts();
  f.notificationPermissionPending = pending;
  f.dateOfBirthGiven = dateOfBirth;
  f.session.liveActivity = liveActivity;
  return f;
}

TEST(OnboardingV9RouteTest, EveryStepParsesBackFromItsWireText) {
  ASSERT_EQ(allSteps().size(), 38u);
  for (auto s : allSteps()) EXPECT_EQ(parse(wire(s)), s) << wire(s);
  EXPECT_EQ(wire(customizationStart), "customization_start");
  EXPECT_EQ(wire(orvessaAppPickerDemo), "orvessa_app_picker_demo");
  // The wire text of finalStep is "final"; the enumerator's own spelling does not parse.
  EXPECT_EQ(parse("final"), finalStep);
  EXPECT_EQ(parse("finalStep"), std::nullopt);
  EXPECT_EQ(parse(std::nullopt), std::nullopt);
}

TEST(OnboardingV9RouteTest, NextFollowsTheFacts) {
  struct Case {
    RouteFacts facts;
    StepId from;
    Destination to;
    std::vector<Crossing> crossings;
  };
  // Every pair of rows that shares a start differs in one fact. A pending permission inserts its
  // step, a missing date of birth skips the Hijri age, also when leaving that very step, and no
  // live activity skips laNudgeUpsell.
  const Case cases[] = {
      {facts(false), customizationStart, {notifications}, {}},
      {facts(true), customizationStart, {notificationPermission}, {}},
      {facts(false, false), dateOfBirth, {whereHearAboutUs}, {}},
      {facts(false, false), hijriAgeReveal, {whereHearAboutUs}, {}},
      {facts(false, true), dateOfBirth, {hijriAgeReveal}, {}},
      {facts(false, true, false), appleWatchQuestion, {fajrSmartAlarmDemo}, {}},
      {facts(false, true, true), appleWatchQuestion, {laNudgeUpsell}, {}},
      {facts(), orvessaSetupQuestion, {finalStep}, {Crossing::notificationsDue}},
      {facts(), finalStep, {ExitKind::complete}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(wire(c.from));
    const auto next = FlowRoute(c.facts).advanceFrom(c.from);
    EXPECT_EQ(next.destination, c.to);
    EXPECT_EQ(next.crossings, c.crossings);
  }
}

TEST(OnboardingV9RouteTest, BackSkipsTheJoiningLoaderAndStopsAtSalaam) {
  const FlowRoute route(facts());
  // The loader lies between madhab and prayerTimesReveal, but going back passes over it.
  EXPECT_EQ(route.previousStop(prayerTimesReveal), madhab);
  EXPECT_EQ(route.previousStop(joiningLoader), madhab);
  EXPECT_EQ(route.previousStop(whyZandrel), salaam);
  EXPECT_EQ(route.previousStop(salaam), std::nullopt);
  EXPECT_EQ(FlowRoute(facts(false, false)).previousStop(whereHearAboutUs), dateOfBirth);
}

TEST(OnboardingV9RouteTest, ResumeLandsOnTheNearestResolvedStop) {
  // This text still parses to a step, yet the route has no place for it and resumes at the start.
  // A step the facts rule out resumes at the stop before it, as the next line shows.
  EXPECT_EQ(FlowRoute(facts()).resumeAt(*parse("mosque_radar")), salaam);
  EXPECT_EQ(FlowRoute(facts(false, false)).resumeAt(hijriAgeReveal), dateOfBirth);
  // The loader is skipped only on the way back; a resume may land on it.
  EXPECT_EQ(FlowRoute(facts()).resumeAt(joiningLoader), joiningLoader);
  EXPECT_EQ(FlowRoute(facts(false)).resumeAt(notificationPermission), customizationStart);
}

TEST(OnboardingV9RouteTest, PositionsCountTheStopsTheSessionAllows) {
  const FlowRoute withLiveActivity(facts(false, false, true));
  // The total is 28 although the date of birth is missing here: only session facts shorten the
  // count, so it does not jump when the user answers. Without live activity two steps go, leaving
  // 26.
  EXPECT_EQ(withLiveActivity.legacyPosition(salaam), std::make_pair(1, 28));
  EXPECT_EQ(withLiveActivity.legacyPosition(finalStep), std::make_pair(28, 28));
  const FlowRoute without(facts(false, false, false));
  EXPECT_EQ(without.legacyPosition(finalStep), std::make_pair(26, 26));
  // Ruled out by the session: the position of the stop before it.
  EXPECT_EQ(without.legacyPosition(laNudgeUpsell), without.legacyPosition(appleWatchQuestion));
  EXPECT_EQ(FlowRoute::canonicalOrder().size(), 28u);
  EXPECT_EQ(FlowRoute::rank(mosque), std::nullopt);
}

TEST(OnboardingV9RouteTest, StopsAreTheResolvedSteps) {
  const auto stops = FlowRoute(facts(true, false, false)).stops();
  // Unlike the positions, the stops follow every fact: 28 less two for live activity and one for
  // the Hijri age is 25.
  EXPECT_EQ(stops.size(), 25u);
  EXPECT_EQ(stops[3], notificationPermission);
  EXPECT_EQ(stops.back(), finalStep);
}

}  // namespace
}  // namespace tessarin::onboarding_v9
