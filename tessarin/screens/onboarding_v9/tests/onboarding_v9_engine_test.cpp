/*
 * Drives the engine through its states with fake effects and a test loop. A small table stands in
 * for the real rows: page counts and warm-ups are chosen by the test, and the arrival hook records
 * its step and asks for early notifications. A test usually starts the engine, delivers the
 * session facts, asks a scope to move, runs the loop, and reports mounted and settled to end the
 * slide. Between these steps it checks which state the engine holds and what the effects logged.
 */
#include "tessarin/screens/onboarding_v9/engine/onboarding_v9_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/future.h"
#include "runtime/loop.h"
#include "tessarin/screens/onboarding_v9/tests/onboarding_v9_fake_effects.h"

namespace tessarin::onboarding_v9 {
namespace {

using enum StepId;
using onboarding_route::Booting;
using onboarding_route::Completing;
using onboarding_route::Direction;
using onboarding_route::MovePhase;
using onboarding_route::Moving;
using onboarding_route::Preparing;
using onboarding_route::Resting;
using onboarding_route::WarmAsset;

// Fields not named here keep their defaults.
SessionFacts session() { return {.watchPaired = false, .liveActivity = true, .mosquePlatform = true}; }

class OnboardingV9EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Collects the context of each error that reaches the loop, so tests can require none or an
    // exact list.
    loop.setErrorHandler([this](std::exception_ptr, const std::string& context) { errors.push_back(context); });
    effects = std::make_shared<FakeEffects>();
  }
  // Needed because the members declared after engine would otherwise be destroyed before it, while
  // its table and hooks still refer to them through this.
  void TearDown() override { engine.reset(); }

  void make() {
    // The maps are read when a row is looked up, so a test fills pageCounts and warmed before it
    // starts the engine.
    engine = std::make_unique<OnboardingV9Engine>(effects, [this](StepId step) {
      StepSpec entry;
      if (auto it = pageCounts.find(step); it != pageCounts.end()) entry.pageCount = it->second;
      if (warmed.count(step)) entry.warm = {onboarding_route::LottieWarm("assets/x.json")};
      // Unlike in the real table, every step has a hook, so arrivals shows exactly which visits
      // ran one.
      entry.onArrive = [this, step](ArrivalScope& a) {
        arrivals.push_back(step);
        a.scheduleEarlyNotifications();
      };
      return entry;
    });
  }
  void startFresh() {
    make();
    engine->start();
  }
  void deliver() {
    effects->environmentDone.complete(session());
    loop.runUntilIdle();
  }
  // Null in any state other than Resting, so it also serves as the check that no move is under
  // way.
  VisitPtr resting() const {
    auto* r = std::get_if<Resting<Flow>>(&engine->state());
    return r ? r->visit : nullptr;
  }
  // The step shown, once any move has slid in.
  StepId settle() {
    loop.runUntilIdle();
    engine->mounted();
    engine->settled();
    loop.runUntilIdle();
    return engine->currentVisit()->step;
  }
  // Makes a new scope for the visit current at the time of the call. Tests keep an older one to
  // play a page that outlives its visit.
  std::unique_ptr<StepScope> scope() { return engine->scopeFor(engine->currentVisit()); }

  runtime::TestLoop loop;
  std::shared_ptr<FakeEffects> effects;
  std::unique_ptr<OnboardingV9Engine> engine;
  std::map<StepId, int> pageCounts;
  std::set<StepId> warmed;
  std::vector<StepId> arrivals;
  std::vector<std::string> errors;
};

TEST_F(OnboardingV9EngineTest, AFreshStartShowsSalaamAtOnceAndItsFirstNextWaitsForTheFacts) {
  startFresh();
  ASSERT_TRUE(resting());
  EXPECT_EQ(resting()->step, salaam);
  EXPECT_EQ(resting()->id, 1);
  // The first visit is shown before the facts arrive, so it carries the placeholders.
  EXPECT_EQ(resting()->facts, placeholderFacts());
  EXPECT_EQ(effects->log, (std::vector<std::string>{"started", "track started -"}));

  // The move cannot choose its target yet, so it waits in Preparing until deliver completes the
  // facts.
  scope()->next();
  loop.runUntilIdle();
  auto* preparing = std::get_if<Preparing<Flow>>(&engine->state());
  ASSERT_TRUE(preparing);
  EXPECT_TRUE(preparing->needsEnvironment);  // the stage's spinner shows after 250 ms
  deliver();
  EXPECT_EQ(engine->sessionFacts(), session());
  EXPECT_EQ(settle(), whyZandrel);
  EXPECT_EQ(engine->currentVisit()->id, 2);
  EXPECT_EQ(effects->stored, "why_zandrel");
  // Second of the 28 positions counted for this session; the final step reaches 28 of 28 in a
  // later test.
  EXPECT_EQ(engine->position(), std::make_pair(2, 28));
}

TEST_F(OnboardingV9EngineTest, TwoQuickTapsMoveOnceAndTapsWhileSlidingAreDropped) {
  startFresh();
  deliver();
  auto first = scope();
  first->next();
  // Sent before the loop runs, while the first tap is still being handled.
  first->next();
  loop.runUntilIdle();
  auto* moving = std::get_if<Moving<Flow>>(&engine->state());
  ASSERT_TRUE(moving);
  EXPECT_EQ(moving->to->step, whyZandrel);
  EXPECT_EQ(moving->phase, MovePhase::mounting);
  // The incoming page asks while sliding in; the outgoing one too.
  auto incoming = engine->scopeFor(moving->to);
  EXPECT_FALSE(incoming->isSettled());
  incoming->next();
  first->next();
  engine->mounted();
  // The slide has begun but not settled, so this tap is dropped too. Had any extra tap been kept,
  // settle would end beyond whyZandrel.
  incoming->next();
  loop.runUntilIdle();
  EXPECT_EQ(settle(), whyZandrel);
  EXPECT_TRUE(incoming->isSettled());
  EXPECT_FALSE(first->isSettled());
  // A page of an earlier visit has no say any more.
  first->next();
  loop.runUntilIdle();
  EXPECT_TRUE(resting());
}

TEST_F(OnboardingV9EngineTest, BackOnSalaamSendsNothingAndBackElsewhereReportsTheMove) {
  startFresh();
  deliver();
  engine->back();
  loop.runUntilIdle();
  ASSERT_TRUE(resting());
  // The id is still 1, so no new visit was made.
  EXPECT_EQ(resting()->id, 1);
  scope()->next();
  settle();
  // Cleared so that the back report is the first entry in the log.
  effects->log.clear();
  engine->back();
  loop.runUntilIdle();
  auto* moving = std::get_if<Moving<Flow>>(&engine->state());
  ASSERT_TRUE(moving);
  EXPECT_EQ(moving->direction, Direction::backward);
  EXPECT_EQ(settle(), salaam);
  EXPECT_EQ(effects->log.front(), "back why_zandrel > salaam");
}

TEST_F(OnboardingV9EngineTest, AResumedJoiningLoaderIsPlacedWithoutItsArrival) {
  effects->stored = "joining_loader";
  make();
  engine->start();
  // A stored step has to wait for the facts, whereas a fresh start shows salaam at once.
  EXPECT_TRUE(std::holds_alternative<Booting>(engine->state()));
  scope();  // nothing shown: no visit yet
  deliver();
  ASSERT_TRUE(resting());
  EXPECT_EQ(resting()->step, joiningLoader);
  EXPECT_FALSE(resting()->arrival.moved);
  EXPECT_TRUE(arrivals.empty());
  EXPECT_EQ(effects->log[1], "track started joining_loader");
  // An arrival by a move runs it, and early notifications are asked for once.
  scope()->next();
  settle();
  // Two moves run two hooks and both ask for early notifications, yet the effects receive a single
  // request.
  scope()->next();
  settle();
  EXPECT_EQ(arrivals, (std::vector<StepId>{prayerTimesReveal, rating}));
  EXPECT_EQ(effects->earlyRequests, 1);
}

TEST_F(OnboardingV9EngineTest, AClaimedHandlerTakesBackUntilReleased) {
  startFresh();
  deliver();
  scope()->next();
  settle();
  auto page = scope();
  int handled = 0;
  page->claimBack([&] { ++handled; });
  engine->back();
  loop.runUntilIdle();
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(resting());
  // A null handler releases the claim, so the next back moves again and the count stays at 1.
  page->claimBack(nullptr);
  engine->back();
  EXPECT_EQ(settle(), salaam);
  EXPECT_EQ(handled, 1);
}

TEST_F(OnboardingV9EngineTest, AnEndedVisitsLateCallsChangeNothing) {
  // More than one inner page, so that a report from the page shows up in the log as 1/3.
  pageCounts[whyZandrel] = 3;
  startFresh();
  deliver();
  scope()->next();
  settle();
  const auto leftVisit = engine->currentVisit();
  auto left = scope();  // why_zandrel's, kept by its page past the move
  left->next();
  loop.runUntilIdle();
  ASSERT_TRUE(std::holds_alternative<Moving<Flow>>(engine->state()));
  // While it slides out the page still owns its visit.
  left->reportPage(1);
  EXPECT_EQ(std::count(effects->log.begin(), effects->log.end(), "page why_zandrel 1/3"), 1);
  ASSERT_EQ(settle(), customizationStart);
  const auto logged = effects->log;
  // Once off screen: its dispose, a timer, an animation's end.
  int handled = 0;
  // The late caller still gets a usable handler in return, but the engine does not register it:
  // the back further down moves as usual and handled stays 0.
  EXPECT_TRUE(left->claimBack([&] { ++handled; }));
  left->reportPage(2);
  left->next();
  left->skipNext();
  left->back();
  loop.runUntilIdle();
  EXPECT_FALSE(left->isSettled());
  EXPECT_EQ(effects->log, logged);
  EXPECT_EQ(engine->currentVisit()->step, customizationStart);
  EXPECT_TRUE(resting());
  engine->back();
  EXPECT_EQ(settle(), whyZandrel);
  EXPECT_EQ(handled, 0);
  EXPECT_FALSE(engine->hasBackHandler(*leftVisit));
}

TEST_F(OnboardingV9EngineTest, InnerPagesOpenAtTheEndWhenArrivedBackwardAndReportEachPageOnce) {
  pageCounts[salaam] = 3;
  startFresh();
  deliver();
  // The fraction counts the page shown: page 0 of 3 gives 1/3, and page 2 gives 3/3 after the
  // return below.
  EXPECT_DOUBLE_EQ(engine->pageFraction(*resting()), 1.0 / 3);
  auto page = scope();
  page->reportPage(1);
  page->reportPage(0);
  // Page 1 was already reported, so going to it again adds no second log entry.
  page->reportPage(1);
  EXPECT_EQ(std::count(effects->log.begin(), effects->log.end(), "page salaam 1/3"), 1);
  EXPECT_EQ(std::count(effects->log.begin(), effects->log.end(), "page salaam 0/3"), 1);
  page->next();
  settle();
  engine->back();
  settle();
  EXPECT_EQ(engine->currentPage(*resting()), 2);
  EXPECT_DOUBLE_EQ(engine->pageFraction(*resting()), 1.0);
}

TEST_F(OnboardingV9EngineTest, ANeverLoadingAssetDelaysAMoveByItsLimit) {
  warmed.insert(whyZandrel);
  startFresh();
  deliver();
  // Gives the fake a warm-up that nothing completes, so only the time limit can let the move go
  // on.
  effects->warming.emplace();
  scope()->next();
  loop.advance(core::Duration::milliseconds(249));
  EXPECT_TRUE(std::holds_alternative<Preparing<Flow>>(engine->state()));
  // The limit is 250 ms in all: still Preparing at 249, Moving one millisecond later. Reaching it
  // is not reported as an error.
  loop.advance(core::Duration::milliseconds(1));
  EXPECT_TRUE(std::holds_alternative<Moving<Flow>>(engine->state()));
  EXPECT_TRUE(errors.empty());
}

TEST_F(OnboardingV9EngineTest, SkipNextNeverPlacesTheSkippedStop) {
  startFresh();
  deliver();
  scope()->next();
  settle();
  scope()->skipNext();  // from whyZandrel over customizationStart
  loop.runUntilIdle();
  auto* moving = std::get_if<Moving<Flow>>(&engine->state());
  ASSERT_TRUE(moving);
  EXPECT_EQ(moving->to->step, notifications);
  EXPECT_EQ(moving->to->arrival, onboarding_route::Arrival::movedBy(Direction::forward));
  EXPECT_EQ(settle(), notifications);
  // customizationStart is absent: its hook never ran, because the move went straight to
  // notifications.
  EXPECT_EQ(arrivals, (std::vector<StepId>{whyZandrel, notifications}));
}

TEST_F(OnboardingV9EngineTest, TheCompletionRunsOnceAtATimeAndMayBeTriedAgain) {
  effects->stored = "final";
  make();
  engine->start();
  deliver();
  effects->log.clear();
  scope()->next();
  loop.runUntilIdle();
  ASSERT_TRUE(std::holds_alternative<Completing<Flow>>(engine->state()));
  // Asks while the first completion is still running. It joins that one, so the count stays 1 and
  // the failure below reaches this future as well.
  auto again = engine->complete();
  loop.runUntilIdle();
  EXPECT_EQ(effects->completions, 1);
  effects->completing->completeError(std::make_exception_ptr(std::runtime_error("no")));
  loop.runUntilIdle();
  // A failure returns the engine to rest on the same step, which is what allows the second try.
  // The error is reported once although two callers were waiting.
  EXPECT_TRUE(resting());
  EXPECT_TRUE(again.hasError());
  EXPECT_EQ(errors, (std::vector<std::string>{"onboarding step"}));
  scope()->next();
  loop.runUntilIdle();
  EXPECT_EQ(effects->completions, 2);
  effects->completing->complete();
  loop.runUntilIdle();
  // After a success the state stays Completing and does not return to rest.
  EXPECT_TRUE(std::holds_alternative<Completing<Flow>>(engine->state()));
}

TEST_F(OnboardingV9EngineTest, TheCrossingBeforeFinalIsReported) {
  effects->stored = "orvessa_setup_question";
  make();
  engine->start();
  deliver();
  scope()->next();
  EXPECT_EQ(settle(), finalStep);
  // Searched for anywhere in the log, since the move writes other entries around it.
  EXPECT_NE(std::find(effects->log.begin(), effects->log.end(), "crossed"), effects->log.end());
  EXPECT_EQ(engine->position(), std::make_pair(28, 28));
}

TEST_F(OnboardingV9EngineTest, ADisposedEngineIgnoresWhatArrivesLater) {
  startFresh();
  auto page = scope();
  // The facts have not been delivered, so this move is still waiting when the engine is disposed;
  // their arrival afterwards must not revive it.
  page->next();
  engine->dispose();
  deliver();
  page->next();
  EXPECT_FALSE(page->isSettled());
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace tessarin::onboarding_v9
