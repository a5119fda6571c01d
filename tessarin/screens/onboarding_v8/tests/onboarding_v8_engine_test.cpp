// The v8 instance of the engine over its production effects, the parts faked: the v4 flow
// configuration, the completion and the crossings' experiment marks.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_flow_config.h"
#include "tessarin/screens/onboarding_v8/engine/onboarding_v8_effects.h"

namespace tessarin::onboarding_v8 {
namespace {

using enum StepId;
using onboarding_route::Moving;
using onboarding_route::Resting;

// Answers false at once, so each start here resolves its configuration as if no watch were paired.
runtime::Future<bool> unpaired() { co_return false; }

// Runs the real engine and effects with no widget tree: a case starts the engine, moves it by its
// scopes and reads the store, the crossings and the completion count. The store lives for the
// whole case, so a second start resumes from what the first one left.
class OnboardingV8EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
  }
  void TearDown() override {
    // The engine goes while the store is still installed, so nothing it does on the way out meets
    // a reset store.
    engine.reset();
    platform::SharedPrefs::reset();
  }
  // One flag sets both supporter facts, the alarm and the age. The loop has to run after start
  // because the configuration arrives through futures; before that there is no visit to read.
  void start(OnboardingV8Configuration configuration = {}, bool supporterDevice = false) {
    OnboardingV8EffectsOptions o;
    o.watchPaired = unpaired;
    o.resolveConfiguration = [this, configuration](bool paired, std::optional<std::string> stored) {
      // Records what the effects pass in, so a case can check that the stored step text reached
      // the resolver.
      resolvedWith.emplace_back(paired, stored);
      return done(configuration);
    };
    o.alarmAvailable = [supporterDevice] { return supporterDevice; };
    o.ageEligible = [supporterDevice] { return supporterDevice; };
    o.laNudgeOptIn = [] { return false; };
    o.cross = [this](Crossing c) { crossings.push_back(c); };
    o.complete = [this](std::function<ui::BuildContext*()>) {
      ++completions;
      return finished();
    };
    effects = std::make_shared<OnboardingV8Effects>([] { return nullptr; }, OnboardingServices::process(), o);
    // The rows have no page builder. Nothing mounts by itself, which is why next() reports
    // mounting and settling by hand.
    engine = std::make_unique<OnboardingV8Engine>(effects, [](StepId) {
      onboarding_route::StepSpec<Flow> entry;
      return entry;
    });
    engine->start();
    loop.runUntilIdle();
  }
  StepId shown() const { return engine->currentVisit()->step; }
  // Plays the stage's part in a move: ask for it, let it run, report the new page as mounted and
  // settled, then let the follow-up work finish.
  void next() {
    engine->scopeFor(engine->currentVisit())->next();
    loop.runUntilIdle();
    engine->mounted();
    engine->settled();
    loop.runUntilIdle();
  }
  static runtime::Future<OnboardingV8Configuration> done(OnboardingV8Configuration c) { co_return c; }
  static runtime::Future<void> finished() { co_return; }

  // Declared first and so destroyed last, after the effects and the engine that run on it.
  runtime::TestLoop loop;
  std::shared_ptr<platform::SharedPreferences> prefs;
  std::shared_ptr<OnboardingV8Effects> effects;
  std::unique_ptr<OnboardingV8Engine> engine;
  std::vector<std::pair<bool, std::optional<std::string>>> resolvedWith;
  std::vector<Crossing> crossings;
  int completions = 0;
};

TEST_F(OnboardingV8EngineTest, TheHeroPagesFollowTheConfigurationAndTheCrossingIsMarked) {
  // Both passes share one store, so the second starts with quiz_factors stored. With the hero
  // pages excluded that step is out of the flow, and salaam is expected again.
  for (bool excluded : {false, true}) {
    SCOPED_TRACE(excluded ? "hero pages excluded" : "hero pages kept");
    crossings.clear();
    start({.heroPagesExcluded = excluded});
    EXPECT_EQ(shown(), salaam);
    next();
    EXPECT_EQ(shown(), excluded ? customizationStart : quizFactors);
    EXPECT_EQ(crossings, std::vector<Crossing>{Crossing::heroExposure});
    EXPECT_EQ(prefs->getString("onboardingV4LastStepId"), excluded ? "customization_start" : "quiz_factors");
    EXPECT_EQ(effects->configuration(), (OnboardingV8Configuration{.heroPagesExcluded = excluded}));
    EXPECT_EQ(effects->watchPaired(), false);
  }
}

TEST_F(OnboardingV8EngineTest, AStoredV4StepResumesByTheSupporterFactsAndWhereHearAboutUsEnds) {
  runtime::unawaited(prefs->setString("onboardingV4LastStepId", "athan_upsell"));
  start({}, true);
  ASSERT_EQ(resolvedWith.size(), 1u);
  EXPECT_EQ(resolvedWith[0].second, "athan_upsell");
  EXPECT_EQ(shown(), athanUpsell);
  next();
  EXPECT_EQ(shown(), athanPrayerPicker);

  // The first half has moved on to the picker, so athan_upsell is stored again, after the old
  // engine is gone.
  engine.reset();
  runtime::unawaited(prefs->setString("onboardingV4LastStepId", "athan_upsell"));
  start({.heroPagesExcluded = true});
  EXPECT_EQ(shown(), whereHearAboutUs);
  // Calls the scope directly: this move ends the flow, so there is no new page to report as
  // mounted.
  engine->scopeFor(engine->currentVisit())->next();
  loop.runUntilIdle();
  EXPECT_EQ(completions, 1);
}

TEST_F(OnboardingV8EngineTest, TheAnswersDecideTheRouteFacts) {
  start();
  runtime::unawaited(prefs->setString("onboarding_question_gender", "Female"));
  runtime::unawaited(prefs->setString("onboarding_v4_athan_upsell", "No"));
  // The answers were written after start, so the capture must read the store when called, not
  // reuse values from the start.
  const auto facts = effects->captureFacts({});
  EXPECT_TRUE(facts.female);
  EXPECT_TRUE(facts.athanDeclined);
  EXPECT_FALSE(facts.ageEligible);
  EXPECT_FALSE(Flow::value(Fact::athanAccepted, facts));
}

TEST_F(OnboardingV8EngineTest, BackAlwaysRetreatsInV8) {
  start();
  next();
  int handled = 0;
  engine->scopeFor(engine->currentVisit())->claimBack([&] { ++handled; });
  engine->back();
  loop.runUntilIdle();
  EXPECT_EQ(handled, 0);
  // Mounting is not reported here, so the retreat is still under way when the state is read.
  EXPECT_TRUE(std::holds_alternative<Moving<Flow>>(engine->state()));
}

TEST(OnboardingV8Configuration, ReadsTheV4Configuration) {
  const auto plain = OnboardingV4FlowConfig::defaults();
  EXPECT_EQ(onboardingV8Configuration(plain), (OnboardingV8Configuration{.watchSteps = true}));
  // Taking out the watch steps as well clears watchSteps, so the expected value names the hero
  // flag alone.
  const auto hero = plain.excluding(OnboardingV4FlowConfig::heroStepIds()).excluding(OnboardingV4FlowConfig::watchStepIds());
  EXPECT_EQ(onboardingV8Configuration(hero), (OnboardingV8Configuration{.heroPagesExcluded = true}));
  const OnboardingV4FlowConfig fajr(OnboardingV4FlowConfig::withFajrSmartAlarmTreatment(plain.stepIds()));
  EXPECT_TRUE(onboardingV8Configuration(fajr).smartAlarmTreatment);
}

}  // namespace
}  // namespace tessarin::onboarding_v8
