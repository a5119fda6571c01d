// The hero-flow and Live Activity nudge experiments: forced arms on internal builds, stored
// decisions, hold-outs, the remote read, and the exposures recorded once at the fork.

#include <gtest/gtest.h>

#include "core/json.h"
#include "tessarin/services/onboarding/onboarding_experiments_preview.h"
#include "tessarin/services/onboarding/onboarding_v4_experiments.h"
#include "tessarin/services/onboarding/tests/onboarding_test_support.h"

namespace tessarin {
namespace {

using Hero = OnboardingV4HeroFlowExperiment;
using Nudge = OnboardingV4LaNudgeExperiment;

// The tests call fork methods without waiting for their work, so the fixture supplies readers that
// drain the loop before anything is checked.
class OnboardingExperimentsTest : public testing::OnboardingTest {
 protected:
  // The returned future is already done, so a decision never waits on the reload itself. The
  // callback holds the fixture's pointer, so a decision must finish within its test, which settle
  // sees to.
  ExperimentVariantFetcher::FlagReloader reload() {
    return [this] {
      ++reloadsAsked;
      return runtime::Future<void>::done();
    };
  }
  // Flattens each event to "experiment=variant", so one vector comparison checks the number, order
  // and content of the exposures at once. A second, unwanted exposure shows up as an extra
  // element.
  std::vector<std::string> exposuresSent() {
    loop.runUntilIdle();
    std::vector<std::string> out;
    for (const auto& p : capturedProperties("experiment_exposure")) {
      out.push_back(p["experiment_name"].get<std::string>() + "=" + p["variant"].get<std::string>());
    }
    return out;
  }
  // Goes through cacheAvailability instead of writing the key by hand, so the stored form is the
  // one eligibility reads. Settling it puts the answer in place before the next line of the test.
  void eligible(bool on) { settle(Nudge::cacheAvailability([on] { return runtime::Future<bool>::value(on); })); }
  int reloadsAsked = 0;
};

// Staging stands for an internal build. Besides the arms, the test checks that no onboarding key
// is left behind, so a forced arm cannot later pass for a stored decision.
TEST_F(OnboardingExperimentsTest, InternalBuildsUseTheForcedArmsAndReadNothing) {
  setCurrentEnvironment(Environment::staging);
  EXPECT_EQ(settle(Hero::decide(reload(), std::nullopt)), OnboardingV4HeroFlowVariant::test);
  EXPECT_EQ(settle(Nudge::decide(reload())), OnboardingV4LaNudgeVariant::optIn);
  EXPECT_EQ(flagReads(), 0u);
  EXPECT_EQ(reloadsAsked, 0);
  EXPECT_TRUE(onboardingKeys().empty());
  EXPECT_TRUE(logged(LogLevel::debug, "Onboarding v4 hero flow forced to test (debug/TestFlight)"));
  EXPECT_TRUE(logged(LogLevel::debug, "Onboarding v4 LA nudge enrollment forced to opt_in (debug/TestFlight)"));

  // There are two ways to pin an arm: by experiment name and arm text through the preview, or by
  // typed variant on the experiment itself. Both have to reach forcedVariant.
  settle(OnboardingExperimentsPreview::setArm(Hero::kExperiment, "control"));
  settle(Nudge::setForcedVariant(OnboardingV4LaNudgeVariant::autoEnroll));
  EXPECT_EQ(Hero::forcedVariant(), OnboardingV4HeroFlowVariant::control);
  EXPECT_EQ(Nudge::forcedVariant(), OnboardingV4LaNudgeVariant::autoEnroll);
  // A pin that is no arm of the nudge falls back to its default.
  settle(OnboardingExperimentsPreview::setArm(Nudge::kExperiment, "test"));
  EXPECT_EQ(Nudge::forcedVariant(), OnboardingV4LaNudgeVariant::optIn);

  // Nothing clears the pins before this switch, so the empty answers show that the environment
  // alone turns them off.
  setCurrentEnvironment(Environment::production);
  EXPECT_EQ(Hero::forcedVariant(), std::nullopt);
  EXPECT_EQ(Nudge::forcedVariant(), std::nullopt);
  EXPECT_EQ(OnboardingExperimentsPreview::armFor(Hero::kExperiment), std::nullopt);
}

TEST_F(OnboardingExperimentsTest, HeldOutDevicesAndResumedFlowsGetControlWithoutARead) {
  // No hold-out is set yet, so this control comes from the resume step "madhab". The step matters:
  // "salaam" in the next test still goes on to the read.
  EXPECT_EQ(settle(Hero::decide(reload(), std::string("madhab"))), OnboardingV4HeroFlowVariant::control);
  foldableDevice();
  EXPECT_EQ(settle(Hero::decide(reload(), std::nullopt)), OnboardingV4HeroFlowVariant::control);
  EXPECT_EQ(settle(Nudge::decide(reload())), OnboardingV4LaNudgeVariant::control);
  EXPECT_EQ(flagReads(), 0u);
  EXPECT_TRUE(onboardingKeys().empty());
  // Nothing stored: nothing recorded at the fork.
  await(AnalyticsService::instance().initialize(true));
  // With analytics running and the device eligible, the absent decision is what keeps both forks
  // silent.
  eligible(true);
  Hero::trackExposureAtFork();
  Nudge::crossFork();
  EXPECT_TRUE(exposuresSent().empty());
}

TEST_F(OnboardingExperimentsTest, ResolvedReadsAreStoredAndForeignVariantsMeanControl) {
  // "bogus" is an answer, though not an arm of the nudge. It therefore counts as resolved, and its
  // control is stored, unlike the control given when no answer comes.
  flags({{Hero::kExperiment, "test"}, {Nudge::kExperiment, "bogus"}});
  EXPECT_EQ(settle(Hero::decide(reload(), std::string("salaam"))), OnboardingV4HeroFlowVariant::test);
  EXPECT_EQ(settle(Nudge::decide(reload())), OnboardingV4LaNudgeVariant::control);
  EXPECT_EQ(prefs->getString(Hero::kDecisionKey), "test");
  EXPECT_EQ(prefs->getString(Nudge::kDecisionKey), "control");
  // One reload for each of the two decisions.
  EXPECT_EQ(reloadsAsked, 2);
  EXPECT_TRUE(logged(LogLevel::debug, "PostHog experiment onboarding_v4_la_nudge_enrollment: variant=bogus -> control"));
  // A stored decision answers later without reading.
  analytics->clearCalls();
  // The recorded calls were cleared just before, so the zero below covers this decision alone. The
  // "test" here comes from the store, as the earlier control for "madhab" came from the resume
  // step.
  EXPECT_EQ(settle(Hero::decide(reload(), std::nullopt)), OnboardingV4HeroFlowVariant::test);
  EXPECT_EQ(flagReads(), 0u);
}

// Neither a flag nor the loaded sentinel is set, so the reads stay unresolved until settle has
// moved virtual time past their deadlines. Storing nothing leaves a later decision free to read
// again.
TEST_F(OnboardingExperimentsTest, UnresolvedReadsFallBackToControlUnstored) {
  EXPECT_EQ(settle(Hero::decide(reload(), std::nullopt)), OnboardingV4HeroFlowVariant::control);
  EXPECT_EQ(settle(Nudge::decide(reload())), OnboardingV4LaNudgeVariant::control);
  EXPECT_TRUE(onboardingKeys().empty());
  EXPECT_TRUE(logged(LogLevel::debug,
                     "PostHog experiment onboarding_v4_hero_flow unresolved, falling back to control (not persisted)"));
}

TEST_F(OnboardingExperimentsTest, TheAutoEnrollForkWritesTheOptInEachTimeAndRecordsOnce) {
  await(AnalyticsService::instance().initialize(true));
  // Writing the decision directly skips the remote read, so the test depends on the fork alone.
  prefs->setString(Nudge::kDecisionKey, "auto_enroll").onComplete([](auto&) {});
  eligible(true);
  Nudge::crossFork();
  loop.runUntilIdle();
  EXPECT_EQ(prefs->getBool(Nudge::kOptInKey), true);
  // Removing the opt-in between the crossings proves that the second one writes it again;
  // otherwise the first value would still be there and the check would pass regardless.
  prefs->remove(Nudge::kOptInKey).onComplete([](auto&) {});
  Nudge::crossFork();
  loop.runUntilIdle();
  EXPECT_EQ(prefs->getBool(Nudge::kOptInKey), true);
  // Two crossings, one event: the exposure is limited to once while the opt-in write is not.
  EXPECT_EQ(exposuresSent(), std::vector<std::string>{"onboarding_v4_la_nudge_enrollment=auto_enroll"});
  EXPECT_EQ(prefs->getBool(Nudge::kExposureTrackedKey), true);
}

TEST_F(OnboardingExperimentsTest, AForkOnADeviceWithoutTheLiveActivityDoesNothing) {
  await(AnalyticsService::instance().initialize(true));
  prefs->setString(Nudge::kDecisionKey, "auto_enroll").onComplete([](auto&) {});
  // The stored arm is the same as in the previous test, so unavailability is the one thing that
  // holds back the opt-in, the exposure and the step.
  eligible(false);
  Nudge::crossFork();
  EXPECT_FALSE(prefs->containsKey(Nudge::kOptInKey));
  EXPECT_FALSE(prefs->containsKey(Nudge::kExposureTrackedKey));
  EXPECT_TRUE(exposuresSent().empty());
  EXPECT_FALSE(Nudge::isStepActive());
}

TEST_F(OnboardingExperimentsTest, TheHeroExposureIsRecordedOnceForAStoredDecision) {
  await(AnalyticsService::instance().initialize(true));
  prefs->setString(Hero::kDecisionKey, "control").onComplete([](auto&) {});
  // The loop does not run between the two calls, so the second must be recognised as a repeat even
  // if the first has left work queued.
  Hero::trackExposureAtFork();
  Hero::trackExposureAtFork();
  EXPECT_EQ(exposuresSent(), std::vector<std::string>{"onboarding_v4_hero_flow=control"});
  EXPECT_EQ(Hero::activeVariant(), OnboardingV4HeroFlowVariant::control);
}

TEST_F(OnboardingExperimentsTest, TheAvailabilityCheckTurnsFailuresIntoUnavailable) {
  // The check throws before it returns a future, so cacheAvailability has to catch a direct throw
  // as well. The expected value is a stored false, not an absent key.
  settle(Nudge::cacheAvailability([]() -> runtime::Future<bool> { throw std::runtime_error("no host"); }));
  EXPECT_EQ(prefs->getBool(Nudge::kAvailableKey), false);
  // A later successful check replaces the stored false, so one failure does not rule the device
  // out for good.
  eligible(true);
  EXPECT_TRUE(Nudge::isEligible());
  // Eligible, and on an internal build the default arm shows the nudge page.
  setCurrentEnvironment(Environment::staging);
  EXPECT_TRUE(Nudge::isStepActive());
}

}  // namespace
}  // namespace tessarin
