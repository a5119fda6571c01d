// The v5 order (the flag and the watch), the personalisation's rules over stored answers and the
// resume walk over the reference order.

#include "tessarin/screens/onboarding_v5/onboarding_v5_flow_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_progress_storage.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_services_test_support.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_progress_storage.h"

namespace tessarin {
namespace {

using Ids = std::vector<std::string>;
using Reason = std::optional<std::string>;

bool has(const Ids& ids, const std::string& id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Each test works with two separate in-memory stores. The process-wide one is put in place before
// the body runs and dropped after it, while `prefs` belongs to the fixture object, so a test
// begins with no stored answers and no resume point.
class OnboardingV5FlowConfigTest : public ::testing::Test {
 protected:
  // The flags' store is the process's; the answers and the resume point are in the one handed down.
  void SetUp() override { platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory()); }
  void TearDown() override { platform::SharedPrefs::reset(); }
  // Sets the override on every call, so a test can resolve several configurations in turn without
  // one flag value leaking into the next. The loop has to be drained before `get()`, because
  // resolving is asynchronous and its result is only ready once the pending work has run.
  OnboardingV5FlowConfig resolve(bool flag, bool watch) {
    FeatureFlagManager::setOverride(FeatureFlag::fajrSmartAlarm, flag);
    auto resolving = OnboardingV5FlowConfig::resolve(watch);
    loop.runUntilIdle();
    return resolving.get();
  }
  // The write is asynchronous, so the loop is run until idle here and the very next read sees the
  // value. A second call for the same key replaces the first value.
  void set(const std::string& key, platform::PrefValue v) {
    runtime::unawaited(prefs->set(key, std::move(v)));
    loop.runUntilIdle();
  }
  void answer(const std::string& name, const std::string& value) { set("onboarding_question_" + name, value); }
  // Multiple-choice answers sit under their own prefix as one string, with the chosen options
  // joined by "|||".
  void answers(const std::string& name, const std::string& value) { set("onboarding_question_multi_" + name, value); }

  runtime::TestLoop loop;
  std::shared_ptr<platform::SharedPreferences> prefs = platform::SharedPreferences::inMemory();
  // Must stay below `prefs`: members are initialised in declaration order, and the services are
  // built over that store.
  OnboardingServices services = testing::onboardingServicesOver(prefs);
};

// The counts follow from two independent switches. The plain order has 53 steps; the treatment
// adds the wake-frequency question and the smart-alarm demo and drops "fajr_alarm_upsell", giving
// 53 + 2 - 1 = 54. An unpaired watch takes two steps off either one: 51 and 52.
TEST_F(OnboardingV5FlowConfigTest, TheFlagAndTheWatchShapeTheOrder) {
  auto plain = resolve(false, true);
  const auto ids = plain.effectiveStepIds();
  ASSERT_EQ(ids.size(), 53u);
  EXPECT_EQ(ids.front(), "salaam");
  EXPECT_EQ(ids[12], "location");
  EXPECT_EQ(ids[51], "getting_setup");
  EXPECT_EQ(ids.back(), "final");
  EXPECT_FALSE(plain.usesFajrSmartAlarmTreatment());
  EXPECT_FALSE(plain.includesFajrWakeFrequencyQuestion());

  auto treatment = resolve(true, true);
  const auto t = treatment.effectiveStepIds();
  ASSERT_EQ(t.size(), 54u);
  EXPECT_FALSE(has(t, "fajr_alarm_upsell"));
  // The slice pins neighbours as well as membership: the wake-frequency question directly follows
  // the menstruation tracker, and the demo stands between the section start and the easier
  // question.
  auto at = std::find(t.begin(), t.end(), "tracker_menstruation_mode") - t.begin();
  EXPECT_EQ(Ids(t.begin() + at, t.begin() + at + 6),
            (Ids{"tracker_menstruation_mode", "fajr_wake_frequency_question", "fajr_section_start",
                 "fajr_smart_alarm_demo", "fajr_easier_question", "prayer_consistency_question"}));
  EXPECT_TRUE(treatment.usesFajrSmartAlarmTreatment());
  EXPECT_TRUE(treatment.includesFajrWakeFrequencyQuestion());

  auto alone = resolve(false, false);
  EXPECT_EQ(alone.effectiveStepIds().size(), 51u);
  // Excluding a step leaves it in `stepIds()` and removes it only from `effectiveStepIds()`, so 53
  // ids less the two excluded ones give the 51 above.
  EXPECT_EQ(alone.stepIds().size(), 53u);
  EXPECT_FALSE(has(alone.effectiveStepIds(), "apple_watch_upsell"));
  EXPECT_EQ(alone.excludedStepIds(), (Ids{"apple_watch_question", "apple_watch_upsell"}));
  EXPECT_EQ(resolve(true, false).effectiveStepIds().size(), 52u);
}

// The resume page is an index into the effective order, found by stepping back through the
// reference order until an id is met that this flow really contains. Starting one entry before the
// stored id means the user sees the preceding page again. Page 0 is the answer when nothing is
// stored, the id is unknown to the reference order, or no earlier entry is in the flow.
TEST_F(OnboardingV5FlowConfigTest, ResumeWalksTheReferenceOrderBackFromTheEntryBeforeTheStoredId) {
  const auto alone = resolve(false, false).effectiveStepIds();
  const auto full = resolve(false, true).effectiveStepIds();
  struct Case {
    Ids ids;
    std::optional<std::string> stored;
    int page;
  } cases[] = {
      {full, std::nullopt, 0},
      {full, "madhab", 13},
      {alone, "apple_watch_question", 40},  // "orvessa_setup_question", two ids back
      {full, "fajr_smart_alarm_demo", 0},   // a treatment-only id with the treatment off
      {full, "no_such_step", 0},
      {Ids{"location", "final"}, "salaam", 0},  // nothing before it in the flow
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OnboardingV5ProgressStorage::resumePageFor(c.ids, c.stored), c.page) << c.stored.value_or("none");
  }
  // Ties the bare page number 40 in the table to an id, so a change in the order shows up here as
  // a moved step.
  EXPECT_EQ(alone[40], "orvessa_setup_question");
}

// Walks the resume point through its life: absent, saved, read back, cleared, damaged. Every save
// or clear is followed by a drained loop, since the readers are synchronous and look at what the
// store holds at that moment.
TEST_F(OnboardingV5FlowConfigTest, TheResumePointIsStoredReadAndCleared) {
  EXPECT_EQ(OnboardingV5ProgressStorage::readLastStepId(services), std::nullopt);
  runtime::unawaited(OnboardingV5ProgressStorage::saveLastStepId(services, "madhab"));
  loop.runUntilIdle();
  EXPECT_EQ(prefs->getString("onboardingV5LastStepId"), "madhab");
  EXPECT_EQ(OnboardingV5ProgressStorage::readLastStepId(services), "madhab");
  runtime::unawaited(OnboardingV5ProgressStorage::clear(services));
  loop.runUntilIdle();
  EXPECT_EQ(OnboardingV5ProgressStorage::readLastStepId(services), std::nullopt);
  // A value of another type (a damaged store, a restored backup) is no resume point.
  for (const platform::PrefValue& damaged : {platform::PrefValue(int64_t(42)), platform::PrefValue(true)}) {
    // The same wrongly typed value goes under both flows' keys, because the v4 reader has to keep
    // the same rule as the v5 one.
    runtime::unawaited(prefs->set("onboardingV5LastStepId", damaged));
    runtime::unawaited(prefs->set("onboardingV4LastStepId", damaged));
    loop.runUntilIdle();
    EXPECT_EQ(OnboardingV5ProgressStorage::readLastStepId(services), std::nullopt);
    EXPECT_EQ(OnboardingV4ProgressStorage::readLastStepId(services), std::nullopt);
  }
  // The process's own services before its store is open.
  platform::SharedPrefs::reset();
  // `services` would still work here, as it holds its own store. Only the process's services
  // depend on the instance just reset, and they throw where an empty result could be mistaken for
  // a fresh user.
  EXPECT_THROW(OnboardingV5ProgressStorage::readLastStepId(OnboardingServices::process()), std::exception);
  EXPECT_THROW(OnboardingV5Personalization::hiddenReason(OnboardingServices::process(), "salaam"),
               std::exception);
}

// With no factors stored all six pages show. Once at least one usable factor is stored, a page
// shows only if its own factor is among them.
TEST_F(OnboardingV5FlowConfigTest, TheValuePagesFollowTheChosenFactors) {
  const Ids values{"privacy_upsell", "ad_free_upsell", "global_users_upsell", "built_by_muslims_upsell",
                   "beautiful_design_upsell", "accurate_prayer_times_upsell"};
  for (const auto& id : values) EXPECT_TRUE(OnboardingV5Personalization::isStepVisible(services, id)) << id;
  answers("quiz_factors", "No ads");
  for (const auto& id : values) {
    EXPECT_EQ(OnboardingV5Personalization::hiddenReason(services, id),
              id == "ad_free_upsell" ? Reason() : Reason("brand_value_not_selected"))
        << id;
  }
  // Blank parts drop out; kept parts are compared untrimmed.
  for (const char* stored : {"|||", "", " ||| "}) {
    // "|||" splits into two empty parts and " ||| " into two parts of spaces. All are dropped,
    // which leaves no factor chosen, and that counts the same as no answer: every page shows.
    answers("quiz_factors", stored);
    for (const auto& id : values)
      EXPECT_TRUE(OnboardingV5Personalization::isStepVisible(services, id)) << stored << id;
  }
  // The leading space makes the first part differ from "No ads", so the ad-free page is hidden.
  // The second part matches exactly and keeps its page visible.
  answers("quiz_factors", " No ads|||Used by 1.6M+ Muslims");
  EXPECT_EQ(OnboardingV5Personalization::hiddenReason(services, "ad_free_upsell"),
            "brand_value_not_selected");
  EXPECT_TRUE(OnboardingV5Personalization::isStepVisible(services, "global_users_upsell"));
}

// The answers build up through the test, so each expectation depends on everything stored above
// it, and moving a block changes what is checked. When several rules would hide a page, the
// reported reason is that of the first one to match.
TEST_F(OnboardingV5FlowConfigTest, TheRulesFireInOrderOverTheStoredAnswers) {
  // A fresh user sees everything but the menstruation tracker.
  for (const auto& id : OnboardingV5FlowConfig::stepOrderWithFajrSmartAlarmTreatment()) {
    EXPECT_EQ(OnboardingV5Personalization::hiddenReason(services, id),
              id == "tracker_menstruation_mode" ? Reason("not_female") : Reason())
        << id;
  }
  // Both answers would hide the qada page. The routine's reason is reported, so its rule comes
  // first; once the routine changes below, the missed-prayers reason appears in its place.
  answer("prayer_routine", "I pray 5x a day on time, every day");
  answer("missed_prayers", "No");
  EXPECT_EQ(OnboardingV5Personalization::hiddenReason(services, "qada_help_question"),
            "consistent_prayer_routine");
  EXPECT_EQ(OnboardingV5Personalization::hiddenReason(services, "reframe_salah"),
            "consistent_prayer_routine");
  answer("prayer_routine", "I pray occasionally");
  EXPECT_EQ(OnboardingV5Personalization::hiddenReason(services, "qada_help_question"), "no_missed_prayers");
  EXPECT_EQ(OnboardingV5Personalization::hiddenReason(services, "missed_prayers_question"), std::nullopt);

  set("hasNotificationsPermission", false);
  // Only a stored refusal hides these pages. The loop at the top shows them visible while no
  // permission value is stored at all.
  for (const char* id : {"pick_reminder", "motivational_notifications_upsell", "pick_notification", "dua_section_start",
                         "answered_dua_notification"}) {
    EXPECT_EQ(OnboardingV5Personalization::hiddenReason(services, id), "notifications_denied") << id;
  }
  set("hasNotificationsPermission", true);
  answers("prayer_barriers", "Busy schedule");
  EXPECT_EQ(OnboardingV5Personalization::hiddenReason(services, "pick_notification"),
            "no_motivation_barrier");
  EXPECT_EQ(OnboardingV5Personalization::hiddenReason(services, "pick_reminder"), std::nullopt);
  EXPECT_EQ(OnboardingV5Personalization::hiddenReason(services, "phone_usage_question"),
            "no_distraction_barrier");
  EXPECT_EQ(OnboardingV5Personalization::hiddenReason(services, "orvessa_intro"), "no_distraction_barrier");

  // Naming distractions as a barrier brings the phone-usage question back, but the pages after it
  // need more: with "1-2 hours" stored they stay hidden, now for a different reason.
  answers("prayer_barriers", "Distractions & social media|||Busy schedule");
  set("onboarding_v5_phone_usage", "1-2 hours");
  EXPECT_EQ(OnboardingV5Personalization::hiddenReason(services, "phone_usage_question"), std::nullopt);
  for (const char* id : {"phone_usage_result_hours", "phone_usage_result_break_cycle", "orvessa_intro",
                         "orvessa_app_picker_demo", "orvessa_setup_question"}) {
    EXPECT_EQ(OnboardingV5Personalization::hiddenReason(services, id), "no_distraction_signal") << id;
  }
  // A user who misses prayers sees every distraction page.
  answer("missed_prayers", "Yes");
  answers("prayer_barriers", "Busy schedule");
  EXPECT_EQ(OnboardingV5Personalization::hiddenReason(services, "orvessa_intro"), std::nullopt);

  // The tracker needs the exact answer "Female"; a missing gender was treated as not female at the
  // start of the test.
  answer("gender", "Female");
  EXPECT_EQ(OnboardingV5Personalization::hiddenReason(services, "tracker_menstruation_mode"), std::nullopt);
  // Declining help hides the upsell but leaves the question that was answered visible.
  answer("fajr_easier", "No");
  EXPECT_EQ(OnboardingV5Personalization::hiddenReason(services, "fajr_alarm_upsell"), "fajr_help_declined");
  EXPECT_EQ(OnboardingV5Personalization::hiddenReason(services, "fajr_easier_question"), std::nullopt);
  // The declined help is still stored, yet the upsell now reports "no_fajr_struggle", so the
  // wake-frequency rule is checked before the one for declined help.
  answer("fajr_wake_frequency", "Every night");
  for (const char* id : {"fajr_section_start", "fajr_smart_alarm_demo", "fajr_easier_question", "fajr_alarm_upsell"}) {
    EXPECT_EQ(OnboardingV5Personalization::hiddenReason(services, id), "no_fajr_struggle") << id;
  }
}

}  // namespace
}  // namespace tessarin
