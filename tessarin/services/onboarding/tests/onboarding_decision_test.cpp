// The generation decision and the v9 and v8 rollouts over the recording analytics client: what
// each stores, reads, reloads, records and logs, on production, staging and foldable devices.

#include <gtest/gtest.h>

#include "core/json.h"
#include "tessarin/services/onboarding/onboarding_rollouts.h"
#include "tessarin/services/onboarding/onboarding_version_decider.h"
#include "tessarin/services/onboarding/tests/onboarding_test_support.h"

namespace tessarin {
namespace {

// Runs the decider and the rollouts against stored preferences and settable flags, and compares
// the route with the keys left behind, since those keys steer the next start.
class OnboardingDecisionTest : public testing::OnboardingTest {
 protected:
  // The whole decision, as the loading screen runs it.
  std::string route() {
    // The decider's result is handed to the v9 rollout, which also covers the v8 and v4 engines
    // and the routes of the other generations, so one string shows the outcome of the whole chain.
    auto deciding = [&]() -> runtime::Future<std::string> {
      auto version = OnboardingVersionDecider::decide();
      OnboardingVersion v = co_await version;
      auto routing = OnboardingV9Rollout::routeFor(v);
      co_return co_await routing;
    };
    return settle(deciding());
  }
  void store(const std::string& key, const std::string& value) { prefs->setString(key, value).onComplete([](auto&) {}); }
  // Exposures as "<experiment>=<variant>", from a tracker handed to a rollout.
  OnboardingRolloutOptions recording() {
    OnboardingRolloutOptions o;
    // Collects only what the rollouts report; the decider sends its exposures through the fetcher,
    // so they never show up in this list. Extra properties follow the variant as JSON after a
    // space.
    o.exposureTracker = [this](std::string experiment, std::string variant, std::shared_ptr<const core::Json> extra) {
      exposures.push_back(experiment + "=" + variant + (extra ? " " + extra->dump() : ""));
      return runtime::Future<void>::done();
    };
    return o;
  }
  std::vector<std::string> exposures;
};

TEST_F(OnboardingDecisionTest, AStoredGenerationDecidesAloneWithoutAnyRemoteRead) {
  // v3 and v5 have no engine to choose, so the rollout adds no reads of its own and both counters
  // can stay at zero over the whole chain.
  for (auto [stored, expected] : {std::pair{"v5", "/onboarding_v5"}, {"v3", "/onboarding_v3"}}) {
    store("onboardingVersionDecision", stored);
    EXPECT_EQ(route(), expected) << stored;
  }
  EXPECT_EQ(flagReads(), 0u);
  EXPECT_EQ(reloads(), 0u);
}

TEST_F(OnboardingDecisionTest, StagingPreviewsV4AndTheV9FlowWithNothingStored) {
  setCurrentEnvironment(Environment::staging);
  EXPECT_EQ(route(), "/onboarding_v9");
  // Nothing may be stored on staging, neither the generation nor the engine, or the preview would
  // turn into a lasting decision.
  EXPECT_TRUE(onboardingKeys().empty());
  EXPECT_TRUE(logged(LogLevel::debug, "TestFlight install previews onboarding v4 (not persisted)"));
  // Tagged as the v9 engine for crash reporting (and analytics, once it starts).
  ASSERT_FALSE(crash->callsNamed("setTag").empty());
  // The last tag is compared, because it is the one in force once routing is over.
  EXPECT_EQ(crash->callsNamed("setTag").back().args, (core::Json{{"key", "onboarding_engine"}, {"value", "v9"}}));
}

TEST_F(OnboardingDecisionTest, AFoldableOnProductionIsHeldOutOfEveryExperiment) {
  foldableDevice();
  EXPECT_EQ(route(), "/onboarding_v4");
  // The generation is stored by the decider and the engine by the v8 rollout. There is no v8 or v9
  // decision, so being held out is not mistaken for an assigned arm.
  EXPECT_EQ(onboardingKeys(), (std::map<std::string, std::string>{{"onboardingV8LastEngine", "v4"},
                                                                 {"onboardingVersionDecision", "v4"}}));
  EXPECT_TRUE(logged(LogLevel::debug, "Foldable device held out of onboarding experiments, using v4"));
  EXPECT_TRUE(logged(LogLevel::debug, "Foldable device held out of onboarding v8, using v4"));
}

TEST_F(OnboardingDecisionTest, UnresolvedGenerationReadsGiveV3AndStoreNothing) {
  // No flags are set, so both the v5 and the v4 read come back empty. No v5 assignment is stored
  // either, which leaves both experiments open for the next start.
  EXPECT_EQ(route(), "/onboarding_v3");
  EXPECT_TRUE(onboardingKeys().empty());
  EXPECT_TRUE(logged(LogLevel::debug, "PostHog experiment onboarding-v4 unresolved, falling back to v3 (not persisted)"));
  // Both reads waited on one reload.
  EXPECT_EQ(reloads(), 1u);
}

TEST_F(OnboardingDecisionTest, ResolvedGenerationReadsAreStored) {
  struct Case {
    std::map<std::string, std::string> flags;
    std::string route;
    std::map<std::string, std::string> stored;
  };
  // In the first case v5 is unresolved, so no assignment is stored and v4 control decides. In the
  // second v5 test ends the decision before v4 is read. In the third v5 control is stored and the
  // unknown v4 value "bogus" is taken as control, giving v3.
  for (const auto& c : {Case{{{"onboarding-v4", "control"}}, "/onboarding_v3", {{"onboardingVersionDecision", "v3"}}},
                        Case{{{"onboarding-v5", "test"}},
                             "/onboarding_v5",
                             {{"onboardingV5ExperimentAssignment", "test"}, {"onboardingVersionDecision", "v5"}}},
                        Case{{{"onboarding-v5", "control"}, {"onboarding-v4", "bogus"}},
                             "/onboarding_v3",
                             {{"onboardingV5ExperimentAssignment", "control"}, {"onboardingVersionDecision", "v3"}}}}) {
    // A decision left by the previous case would decide alone, and its flags could resolve a read
    // meant to stay empty, so both are cleared first.
    for (const auto& [key, value] : onboardingKeys()) prefs->remove(key).onComplete([](auto&) {});
    analytics->clearFeatureFlags();
    flags(c.flags);
    EXPECT_EQ(route(), c.route);
    EXPECT_EQ(onboardingKeys(), c.stored);
  }
  // The log lines of all the cases are still there after the loop, so they are checked together.
  EXPECT_TRUE(logged(LogLevel::debug, "PostHog experiment onboarding-v4: variant=control -> v3"));
  EXPECT_TRUE(logged(LogLevel::debug, "PostHog experiment onboarding-v5: variant=test -> v5"));
  EXPECT_TRUE(logged(LogLevel::debug, "PostHog experiment onboarding-v5: variant=control -> v3/v4 assignment"));
}

TEST_F(OnboardingDecisionTest, TheV4ExperimentTestWithV9TestGoesToV9) {
  // The decider's exposures go to the real analytics service, so it has to be started before
  // anything can be captured.
  await(AnalyticsService::instance().initialize(true));
  flags({{"onboarding-v4", "test"}, {"onboarding-v9", "test"}});
  EXPECT_EQ(route(), "/onboarding_v9");
  // The v9 route leaves no onboardingV8LastEngine, unlike the routes that end at the v4 pager or
  // the v8 engine.
  EXPECT_EQ(onboardingKeys(), (std::map<std::string, std::string>{{"onboardingV9Decision", "test"},
                                                                 {"onboardingVersionDecision", "v4"}}));
  // The decider does not await its exposure, so it may still be pending when the route is known;
  // the loop is drained before the events are read.
  loop.runUntilIdle();
  std::vector<std::string> seen;
  for (const auto& p : capturedProperties("experiment_exposure")) {
    seen.push_back(p["experiment_name"].get<std::string>() + "=" + p["variant"].get<std::string>());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"onboarding-v4=test", "onboarding-v9=test"}));
  EXPECT_TRUE(logged(LogLevel::debug, "PostHog experiment onboarding-v9: variant=test -> v9"));
}

TEST_F(OnboardingDecisionTest, AFlowUnderWayKeepsTheEngineItStartedWith) {
  // A stored step marks a flow under way. The engine last used then decides, and with none
  // recorded the v4 pager does: {"v8" gives v8, none gives v4}.
  store("onboardingV4LastStepId", "madhab");
  for (auto [last, expected] : {std::pair<const char*, const char*>{"v8", "/onboarding_v8"}, {nullptr, "/onboarding_v4"}}) {
    if (last) {
      store("onboardingV8LastEngine", last);
    } else {
      prefs->remove("onboardingV8LastEngine").onComplete([](auto&) {});
    }
    EXPECT_EQ(settle(OnboardingV9Rollout::routeFor(OnboardingVersion::v4, recording())), expected);
  }
  EXPECT_TRUE(exposures.empty());
  // Neither experiment is entered for a resumed flow, so a later fresh flow can still be assigned.
  EXPECT_FALSE(prefs->containsKey("onboardingV9Decision"));
  EXPECT_FALSE(prefs->containsKey("onboardingV8Decision"));
}

TEST_F(OnboardingDecisionTest, AnUnresolvedV8ReadForAFreshFlowGivesV8WithoutStoringIt) {
  EXPECT_EQ(settle(OnboardingV8Rollout::routeFor(OnboardingVersion::v4, recording())), "/onboarding_v8");
  // The engine is remembered although the decision is not: a flow interrupted now resumes on v8,
  // while a fresh one reads the experiment again.
  EXPECT_EQ(onboardingKeys(), (std::map<std::string, std::string>{{"onboardingV8LastEngine", "v8"}}));
  EXPECT_TRUE(logged(LogLevel::debug, "PostHog experiment onboarding-v8 unresolved, using v8 (not persisted)"));
  EXPECT_TRUE(exposures.empty());
}

TEST_F(OnboardingDecisionTest, AResolvedV8ReadIsStoredAndItsExposureNamesTheEngine) {
  flags({{"onboarding-v8", "control"}});
  EXPECT_EQ(settle(OnboardingV8Rollout::routeFor(OnboardingVersion::v4, recording())), "/onboarding_v4");
  EXPECT_EQ(onboardingKeys(), (std::map<std::string, std::string>{{"onboardingV8Decision", "control"},
                                                                 {"onboardingV8LastEngine", "v4"}}));
  // The extra property names the engine that runs, not the arm, so "control" is reported together
  // with "v4".
  EXPECT_EQ(exposures, std::vector<std::string>{R"(onboarding-v8=control {"onboarding_engine":"v4"})"});
}

TEST_F(OnboardingDecisionTest, TheKillSwitchesOverrideStoredDecisions) {
  // Both experiments are stored as test, so without a switch the route would be v9. Stopping v9
  // uncovers the stored v8 decision, and stopping v8 as well leaves the v4 pager.
  store("onboardingV9Decision", "test");
  store("onboardingV8Decision", "test");
  flags({{"onboarding-v9-kill-switch", "true"}});
  EXPECT_EQ(settle(OnboardingV9Rollout::routeFor(OnboardingVersion::v4, recording())), "/onboarding_v8");
  EXPECT_TRUE(logged(LogLevel::debug, "Onboarding v9 killed, using the baseline"));

  flags({{"onboarding-v8-kill-switch", "true"}});
  EXPECT_EQ(settle(OnboardingV9Rollout::routeFor(OnboardingVersion::v4, recording())), "/onboarding_v4");
  EXPECT_TRUE(logged(LogLevel::debug, "Onboarding v8 killed, using v4"));
  // A stored decision or a switch is no new assignment, so neither route reports an exposure.
  EXPECT_TRUE(exposures.empty());
}

TEST_F(OnboardingDecisionTest, PinsDecideOnInternalBuildsOnlyAndReadNothing) {
  // Both engines are pinned to control, because a v9 pin alone would leave the choice between v8
  // and v4 open.
  store("onboardingExperimentArm_onboarding-v9", "control");
  store("onboardingExperimentArm_onboarding-v8", "control");
  EXPECT_EQ(settle(OnboardingV9Rollout::routeFor(OnboardingVersion::v4, [&] {
              auto o = recording();
              o.isInternalBuild = true;
              return o;
            }())),
            "/onboarding_v4");
  EXPECT_TRUE(logged(LogLevel::debug, "Onboarding engine pinned to v4"));
  // Has to be checked before the production run below, which does read flags.
  EXPECT_EQ(flagReads(), 0u);
  // Production ignores them: the v9 read decides.
  flags({{"onboarding-v9", "test"}});
  // The pins are still stored here, and only the build kind differs. With v9 pinned to control but
  // its flag at test, the v9 route proves that the pin was ignored.
  EXPECT_EQ(settle(OnboardingV9Rollout::routeFor(OnboardingVersion::v4, recording())), "/onboarding_v9");
  EXPECT_EQ(exposures, std::vector<std::string>{"onboarding-v9=test"});
}

TEST_F(OnboardingDecisionTest, TheV8RolloutReloadsFlagsUnlessTheyAreUnderAMinuteOld) {
  // Taken once for all cases; time passing during the test can only make the flags older, so the
  // 60 s case cannot slip under the limit, and 30 s is far from it.
  const int64_t now = core::DateTime::now().millisecondsSinceEpoch();
  struct Case {
    const char* name;
    std::optional<int64_t> ageMs;
    bool reloads;
  };
  // The limit itself counts as old: 60 s reloads. An age of -5 s puts the refresh time 5 s ahead
  // of now, as after a clock change, and must not pass as fresh.
  for (const auto& c : {Case{"30 s old", 30'000, false}, Case{"60 s old", 60'000, true},
                        Case{"in the future", -5'000, true}, Case{"never", std::nullopt, true}}) {
    if (c.ageMs) {
      prefs->setInt("posthogFlagsLastRefreshMs", now - *c.ageMs).onComplete([](auto&) {});
    } else {
      prefs->remove("posthogFlagsLastRefreshMs").onComplete([](auto&) {});
    }
    int reloaded = 0;
    auto reload = OnboardingV8Rollout::reloadUnlessFresh([&] {
      ++reloaded;
      return runtime::Future<void>::done();
    });
    // reloadUnlessFresh only wraps the reload; the age is acted on when the result is called, so
    // the counter is read after that.
    settle(reload());
    EXPECT_EQ(reloaded, c.reloads ? 1 : 0) << c.name;
  }
  // Within one selection the reload runs once for both reads.
  prefs->remove("posthogFlagsLastRefreshMs").onComplete([](auto&) {});
  // The refresh time is removed first, since a fresh one would allow no reload at all and the
  // count of 1 would show nothing about sharing.
  settle(OnboardingV8Rollout::select());
  EXPECT_EQ(reloads(), 1u);
}

TEST_F(OnboardingDecisionTest, ASelectionThatFailsTakesTheV4Path) {
  auto o = recording();
  // Throws at the call itself instead of returning a failed future, so the rollouts have to guard
  // the call as well as the wait.
  o.isFoldableDevice = []() -> runtime::Future<bool> { throw std::runtime_error("probe broke"); };
  EXPECT_EQ(settle(OnboardingV9Rollout::routeFor(OnboardingVersion::v4, o)), "/onboarding_v4");
  EXPECT_TRUE(logged(LogLevel::error, "Onboarding v9 rollout failed, using v4: probe broke"));
  EXPECT_TRUE(logged(LogLevel::error, "Onboarding v8 rollout failed, using v4: probe broke"));
  // The same failing check reaches both rollouts: v9 fails and hands over to v8, which fails in
  // turn and ends at v4. Each reports its own error, hence two events.
  EXPECT_EQ(crash->events().size(), 2u);
}

}  // namespace
}  // namespace tessarin
