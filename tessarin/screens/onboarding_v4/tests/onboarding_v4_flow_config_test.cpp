// The v4 flow configuration's shapes, its one flag reload, and the resume walk over them.

#include "tessarin/screens/onboarding_v4/onboarding_v4_flow_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_services_test_support.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_answer_storage.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_progress_storage.h"
#include "tessarin/services/onboarding/onboarding_v4_supporter_flow.h"

namespace tessarin {
namespace {

using Ids = std::vector<std::string>;

// These helpers wrap fixed decisions in futures, so a configuration can be resolved without real
// experiments or platform checks.
runtime::Future<bool> answer(bool value) { co_return value; }
runtime::Future<OnboardingV4HeroFlowVariant> hero(OnboardingV4HeroFlowVariant v) { co_return v; }
runtime::Future<OnboardingV4LaNudgeVariant> nudge() { co_return OnboardingV4LaNudgeVariant::control; }

bool has(const Ids& ids, const std::string& id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The process's store is replaced because resolving a configuration also writes to it, as the
// alarm availability check below shows.
class OnboardingV4FlowConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
  }
  void TearDown() override { platform::SharedPrefs::reset(); }

  // The defaults describe the plainest user: no watch, no alarms, no forced Fajr treatment and the
  // control arm. A test names just what differs.
  struct Ask {
    bool watch = false;
    bool forceWatch = false;
    bool fajr = false;
    bool alarms = false;
    OnboardingV4HeroFlowVariant hero = OnboardingV4HeroFlowVariant::control;
  };
  // Every decider, checker and the flag reloader is replaced by one that answers at once, so
  // running the loop until idle is enough and no deadline has to pass. The lambdas copy the
  // request, so they don't depend on this call's argument.
  OnboardingV4FlowConfig resolve(Ask a) {
    OnboardingV4FlowConfigOptions o;
    o.isWatchPaired = a.watch;
    o.forceIncludeWatchSteps = a.forceWatch;
    o.forceFajrSmartAlarmTreatment = a.fajr;
    o.athanAlarmAvailabilityChecker = [a] { return answer(a.alarms); };
    o.heroFlowDecider = [a] { return hero(a.hero); };
    o.laNudgeDecider = nudge;
    o.laNudgeAvailabilityChecker = [] { return answer(false); };
    o.flagReloader = [] { return runtime::Future<void>::done(); };
    auto resolving = OnboardingV4FlowConfig::resolve(o);
    loop.runUntilIdle();
    return resolving.get();
  }

  runtime::TestLoop loop;
  std::shared_ptr<platform::SharedPreferences> prefs;
};

TEST_F(OnboardingV4FlowConfigTest, DefaultOrderKeepsEverythingButTheWatchSteps) {
  EXPECT_EQ(OnboardingV4FlowConfig::defaultStepIds().size(), 51u);
  EXPECT_EQ(OnboardingV4FlowConfig::heroStepIds().size(), 29u);
  auto config = resolve({});
  auto ids = config.effectiveStepIds();
  // 51 default steps less the two Apple Watch steps leave 49.
  EXPECT_EQ(ids.size(), 49u);
  EXPECT_FALSE(has(ids, "apple_watch_upsell"));
  EXPECT_FALSE(has(ids, "apple_watch_question"));
  // Exclusion does not touch the stored order. stepIds() still holds all 51 ids, and the excluded
  // ones are left out when effectiveStepIds() is asked.
  EXPECT_EQ(config.stepIds(), OnboardingV4FlowConfig::defaultStepIds());  // excluded lazily
  EXPECT_EQ(resolve({.watch = true}).effectiveStepIds(), OnboardingV4FlowConfig::defaultStepIds());
  // Forcing the watch steps works although no watch is reported as paired.
  EXPECT_EQ(resolve({.forceWatch = true}).effectiveStepIds(), OnboardingV4FlowConfig::defaultStepIds());
}

TEST_F(OnboardingV4FlowConfigTest, NoWatchMeansNoWatchIdWhateverTheArmOrBlock) {
  for (auto arm : {OnboardingV4HeroFlowVariant::control, OnboardingV4HeroFlowVariant::test}) {
    // Alarms are on, so the control arm inserts the supporter block, which has a watch pair of its
    // own. The exclusion has to cover that pair too, not just the default one.
    auto ids = resolve({.alarms = true, .hero = arm}).effectiveStepIds();
    for (const auto& watch : OnboardingV4FlowConfig::watchStepIds()) EXPECT_FALSE(has(ids, watch)) << watch;
  }
}

TEST_F(OnboardingV4FlowConfigTest, ControlWithAlarmsInsertsTheBlockAfterGoalsStart) {
  auto config = resolve({.watch = true, .alarms = true});
  EXPECT_TRUE(config.includesAthanUpsellStep());
  auto ids = config.effectiveStepIds();
  // The position of goals_start. The block must fill the places right after it, in its own order,
  // and the step that follows the block is then motivation_question.
  auto goals = std::find(ids.begin(), ids.end(), "goals_start") - ids.begin();
  const auto& block = OnboardingV4FlowConfig::supporterAthanBlock();
  EXPECT_EQ(Ids(ids.begin() + goals + 1, ids.begin() + goals + 1 + long(block.size())), block);
  EXPECT_EQ(ids[goals + 1 + block.size()], "motivation_question");
  // Resolving has a side effect: it keeps the alarm answer in the store under the supporter flow's
  // key.
  EXPECT_TRUE(prefs->getBool(OnboardingV4SupporterFlow::kAlarmAvailableKey).value_or(false));

  // Without a watch the inserted watch pair stays excluded.
  auto unpaired = resolve({.alarms = true}).effectiveStepIds();
  EXPECT_TRUE(has(unpaired, "supporter_pick_reminder"));
  EXPECT_FALSE(has(unpaired, "supporter_watch_upsell"));
  EXPECT_FALSE(has(unpaired, "supporter_watch_question"));
}

TEST_F(OnboardingV4FlowConfigTest, HeroTestDropsItsPagesAndNeverInsertsTheBlock) {
  // Alarms are available here, so it is the arm alone that keeps the block out. With a watch
  // paired, 51 default steps less the 29 hero steps leave the 22 listed below.
  auto config = resolve({.watch = true, .alarms = true, .hero = OnboardingV4HeroFlowVariant::test});
  EXPECT_FALSE(config.includesAthanUpsellStep());
  EXPECT_EQ(config.effectiveStepIds(),
            (Ids{"salaam", "customization_start", "notifications", "location", "always_location", "madhab",
                 "gender_question", "age_question", "where_hear_about_us", "widget_upsell", "apple_watch_upsell",
                 "apple_watch_question", "orvessa_intro", "orvessa_app_picker_demo", "orvessa_setup_question",
                 "tracker_menstruation_mode", "la_nudge_upsell", "la_nudge_question", "fajr_section_start",
                 "fajr_easier_question", "fajr_alarm_upsell", "final"}));
}

TEST_F(OnboardingV4FlowConfigTest, FajrTreatmentRewritesTheFajrSection) {
  // The rewrite must hold in both arms, since the hero arm has already dropped steps around the
  // Fajr section.
  for (auto arm : {OnboardingV4HeroFlowVariant::control, OnboardingV4HeroFlowVariant::test}) {
    auto config = resolve({.fajr = true, .hero = arm});
    EXPECT_TRUE(config.usesFajrSmartAlarmTreatment());
    EXPECT_TRUE(config.includesFajrWakeFrequencyQuestion());
    auto ids = config.effectiveStepIds();
    EXPECT_FALSE(has(ids, "fajr_alarm_upsell"));
    auto at = std::find(ids.begin(), ids.end(), "la_nudge_question") - ids.begin();
    // The four places after the nudge question, from at + 1 up to but not including at + 5. The
    // wake frequency question now precedes the section's opening, and the demo stands between the
    // opening and the easier question.
    EXPECT_EQ(Ids(ids.begin() + at + 1, ids.begin() + at + 5),
              (Ids{"fajr_wake_frequency_question", "fajr_section_start", "fajr_smart_alarm_demo",
                   "fajr_easier_question"}));
  }
  EXPECT_FALSE(resolve({}).usesFajrSmartAlarmTreatment());
}

TEST_F(OnboardingV4FlowConfigTest, ExcludingKeepsFirstInsertionOrder) {
  // "rating" is excluded twice. It keeps its first place and is not added again, so the second
  // call adds just "final".
  auto config = OnboardingV4FlowConfig::defaults().excluding({"rating", "salaam"}).excluding({"final", "rating"});
  EXPECT_EQ(config.excludedStepIds(), (Ids{"rating", "salaam", "final"}));
  // Exclusions survive a reorder: "final" was excluded above, so it stays out although the new
  // order names it.
  EXPECT_EQ(config.reordered({"final", "madhab"}).effectiveStepIds(), Ids{"madhab"});
}

TEST_F(OnboardingV4FlowConfigTest, OneReloadForBothExperimentsAndAFailingDecisionFailsIt) {
  OnboardingV4FlowConfigOptions o;
  int reloads = 0;
  // The hero and nudge deciders are left unset, so both experiments decide for themselves. They
  // have to share this one reload instead of each asking for its own.
  o.flagReloader = [&reloads] {
    ++reloads;
    return runtime::Future<void>::done();
  };
  o.athanAlarmAvailabilityChecker = [] { return answer(false); };
  o.laNudgeAvailabilityChecker = [] { return answer(false); };
  auto resolving = OnboardingV4FlowConfig::resolve(o);
  loop.advance(core::Duration::seconds(10));  // the experiments' own deadlines
  (void)resolving.get();
  EXPECT_EQ(reloads, 1);

  o.heroFlowDecider = []() -> runtime::Future<OnboardingV4HeroFlowVariant> {
    // The co_return after the throw is never reached, but it makes the lambda a coroutine. Without
    // it the error would leave at the call instead of being held in the future.
    throw core::StateError("decision failed");
    co_return OnboardingV4HeroFlowVariant::control;
  };
  auto failing = OnboardingV4FlowConfig::resolve(o);
  loop.runUntilIdle();
  // A failed decision is not replaced by the control arm. It comes out when the result is read.
  EXPECT_THROW((void)failing.get(), core::StateError);
}

TEST_F(OnboardingV4FlowConfigTest, ResumeWalksBackTheDefaultOrder) {
  auto heroTest = resolve({.hero = OnboardingV4HeroFlowVariant::test}).effectiveStepIds();
  auto plain = resolve({}).effectiveStepIds();
  auto indexOf = [](const Ids& ids, const std::string& id) {
    // An id that is not in the list gives the list's size, which is no valid page, so a wrong
    // expectation cannot pass as page 0.
    return int(std::find(ids.begin(), ids.end(), id) - ids.begin());
  };
  struct Case {
    const Ids* flow;
    std::optional<std::string> stored;
    int page;
  } cases[] = {
      {&plain, std::nullopt, 0},
      {&plain, "madhab", indexOf(plain, "madhab")},
      {&heroTest, "rating", 0},
      {&heroTest, "tracker_streak_widget", indexOf(heroTest, "orvessa_setup_question")},
      {&plain, "athan_upsell", 0},  // inserted ids have no place in the default order
      {&plain, "not_a_step", 0},
  };
  for (const auto& c : cases) {
    // A stored step the flow has dropped falls back to the nearest earlier default step the flow
    // still has. In the hero arm without a watch, "tracker_streak_widget" walks back to
    // "orvessa_setup_question", page 12; from "rating" the walk ends at page 0.
    EXPECT_EQ(OnboardingV4ProgressStorage::resumePageFor(*c.flow, c.stored), c.page) << c.stored.value_or("none");
  }
}

TEST_F(OnboardingV4FlowConfigTest, StorageKeepsToTheHandedStoreAndFailsBeforeTheProcesssStore) {
  // The store handed down, not the one the process holds.
  auto handed = platform::SharedPreferences::inMemory();
  // Two stores exist from here on: the handed one, which must receive the writes, and the
  // fixture's process store, which must stay without them.
  const auto services = testing::onboardingServicesOver(handed);
  runtime::unawaited(OnboardingV4ProgressStorage::saveLastStepId(services, "madhab"));
  loop.runUntilIdle();
  EXPECT_EQ(OnboardingV4ProgressStorage::readLastStepId(services), "madhab");
  EXPECT_EQ(handed->getString("onboardingV4LastStepId"), "madhab");
  EXPECT_FALSE(prefs->containsKey("onboardingV4LastStepId"));
  auto clearing = OnboardingV4ProgressStorage::clear(services);
  runtime::unawaited(saveOnboardingV4MadhabAnswer(services, "Later Asr Time - Hanafi"));
  loop.runUntilIdle();
  EXPECT_EQ(OnboardingV4ProgressStorage::readLastStepId(services), std::nullopt);
  EXPECT_EQ(handed->getString("onboarding_v4_madhab"), "Later Asr Time - Hanafi");
  EXPECT_FALSE(prefs->containsKey("onboarding_v4_madhab"));
  // The answer is written straight under its storage key and then cleared by its question, which
  // ties genderQuestion to that key.
  runtime::unawaited(handed->setString("onboarding_question_gender", "Female"));
  runtime::unawaited(clearOnboardingV4QuizAnswer(services, OnboardingQuestionKey::genderQuestion));
  loop.runUntilIdle();
  EXPECT_FALSE(handed->containsKey("onboarding_question_gender"));

  // The process's own services before its store is open.
  platform::SharedPrefs::reset();
  // Taking the process's services without an open store does not fail. The error comes at the
  // first use.
  const auto process = OnboardingServices::process();
  auto saving = saveOnboardingV4MadhabAnswer(process, "I\u2019m not sure");
  loop.runUntilIdle();
  // The save is asynchronous, so its error waits in the future until get().
  EXPECT_THROW(saving.get(), core::StateError);
  try {
    (void)OnboardingV4ProgressStorage::readLastStepId(process);
    // The read is synchronous and has to throw at the call. Reaching this line means it returned a
    // value.
    FAIL();
  } catch (const core::StateError& e) {
    EXPECT_STREQ(e.what(), "SharedPrefs not initialized");
  }
}

}  // namespace
}  // namespace tessarin
