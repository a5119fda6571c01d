/*
 * Builds the v4 step list by layering changes over a constant default order. resolve() first waits
 * for the experiment decisions and capability caches, then picks the Fajr variant, excludes steps
 * and possibly inserts the athan block. Each change returns a new config, so existing ones stay as
 * they were. Candidates and exclusions are kept apart and are combined only when
 * effectiveStepIds() or contains() is asked, which lets an exclusion cover ids that are inserted
 * later.
 */
#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_flow_config.h"

#include <algorithm>

#include "runtime/future_utils.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/services/onboarding/experiment_reads.h"
#include "tessarin/services/onboarding/onboarding_v4_supporter_flow.h"

namespace tessarin {

namespace {

bool has(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

OnboardingV4FlowConfig::OnboardingV4FlowConfig(std::vector<std::string> stepIds, std::vector<std::string> excludedStepIds)
    : stepIds_(std::move(stepIds)) {
  // Repeated exclusions collapse to their first occurrence. An excluded id need not be among the
  // steps; it then simply has no effect until a reorder brings it in.
  for (auto& id : excludedStepIds) {
    if (!has(excludedStepIds_, id)) excludedStepIds_.push_back(std::move(id));
  }
}

const std::vector<std::string>& OnboardingV4FlowConfig::defaultStepIds() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid. Other code matches these ids as plain strings: renaming one here also means changing
  // the lists and rewrites below, and a resume point stored under the old name no longer matches.
  static const std::vector<std::string> ids{
      "salaam", "quiz_factors", "privacy_upsell", "ad_free_upsell", "global_users_upsell",
      "built_by_muslims_upsell", "beautiful_design_upsell", "accurate_prayer_times_upsell", "rating",
      "customization_start", "notifications", "location", "always_location", "madhab", "gender_question",
      "age_question", "where_hear_about_us", "goals_start", "motivation_question", "top_goal_question",
      "prayer_section_start", "prayer_routine_question", "qada_help_question", "stopping_you_question",
      "priority_page", "reframe_salah", "missed_prayers_question", "widget_upsell", "apple_watch_upsell",
      "apple_watch_question", "pick_reminder", "allah_priority_page", "motivational_notifications_upsell",
      "motivational_notifications_question", "phone_usage_question", "phone_usage_result_hours",
      "phone_usage_result_break_cycle", "orvessa_intro", "orvessa_app_picker_demo", "orvessa_setup_question",
      "tracker_intro", "tracker_streak_widget", "tracker_menstruation_mode", "la_nudge_upsell",
      "la_nudge_question", "fajr_section_start", "fajr_easier_question", "fajr_alarm_upsell",
      "prayer_outcome_question", "prayer_habit_outcome", "final"};
  return ids;
}

const std::vector<std::string>& OnboardingV4FlowConfig::watchStepIds() {
  // The two supporter ids are not in the default order. They come in with supporterAthanBlock(),
  // and listing them here keeps them hidden without a watch.
  static const std::vector<std::string> ids{"apple_watch_question", "apple_watch_upsell", "supporter_watch_question",
                                            "supporter_watch_upsell"};
  return ids;
}

const std::vector<std::string>& OnboardingV4FlowConfig::heroStepIds() {
  static const std::vector<std::string> ids{
      // the opening pages
      "quiz_factors", "privacy_upsell", "ad_free_upsell", "global_users_upsell", "built_by_muslims_upsell",
      "beautiful_design_upsell", "accurate_prayer_times_upsell", "rating",
      // the goals and prayer questions
      "goals_start", "motivation_question", "top_goal_question", "prayer_section_start", "prayer_routine_question",
      "qada_help_question", "stopping_you_question", "priority_page", "reframe_salah", "missed_prayers_question",
      // the reminder and phone-usage pages
      "pick_reminder", "allah_priority_page", "motivational_notifications_upsell",
      "motivational_notifications_question", "phone_usage_question", "phone_usage_result_hours",
      "phone_usage_result_break_cycle",
      // the tracker and outcome pages
      "tracker_intro", "tracker_streak_widget", "prayer_outcome_question", "prayer_habit_outcome"};
  return ids;
}

const std::vector<std::string>& OnboardingV4FlowConfig::supporterAthanBlock() {
  static const std::vector<std::string> ids{"athan_upsell",         "athan_prayer_picker",   "athan_permission",
                                            "dua_section_start",    "answered_dua_notification",
                                            "tahajjud_intro",       "tahajjud_time",         "supporter_pick_reminder",
                                            "supporter_watch_upsell", "supporter_watch_question"};
  return ids;
}

OnboardingV4FlowConfig OnboardingV4FlowConfig::defaults() { return OnboardingV4FlowConfig(defaultStepIds()); }

std::vector<std::string> OnboardingV4FlowConfig::effectiveStepIds() const {
  std::vector<std::string> out;
  out.reserve(stepIds_.size());
  for (const auto& id : stepIds_) {
    // Relative order is kept: steps a, b, c with b excluded give a, c.
    if (!has(excludedStepIds_, id)) out.push_back(id);
  }
  return out;
}

bool OnboardingV4FlowConfig::contains(const std::string& id) const {
  return has(stepIds_, id) && !has(excludedStepIds_, id);
}

OnboardingV4FlowConfig OnboardingV4FlowConfig::excluding(const std::vector<std::string>& ids) const {
  auto excluded = excludedStepIds_;
  // Overlaps with earlier exclusions are harmless, since the constructor removes duplicates.
  excluded.insert(excluded.end(), ids.begin(), ids.end());
  return OnboardingV4FlowConfig(stepIds_, std::move(excluded));
}

OnboardingV4FlowConfig OnboardingV4FlowConfig::reordered(std::vector<std::string> ids) const {
  // The exclusions carry over, so ids new to the list can be hidden from the start.
  return OnboardingV4FlowConfig(std::move(ids), excludedStepIds_);
}

// Replaces the section start with three steps and drops the old alarm page, so the 51 default ids
// become 51 + 2 - 1 = 52. "fajr_easier_question" keeps its place and now follows the demo. Ids
// without a section start get no new steps.
std::vector<std::string> OnboardingV4FlowConfig::withFajrSmartAlarmTreatment(const std::vector<std::string>& ids) {
  std::vector<std::string> out;
  for (const auto& id : ids) {
    if (id == "fajr_alarm_upsell") continue;
    if (id == "fajr_section_start") {
      out.insert(out.end(), {"fajr_wake_frequency_question", "fajr_section_start", "fajr_smart_alarm_demo"});
      continue;
    }
    out.push_back(id);
  }
  return out;
}

std::vector<std::string> OnboardingV4FlowConfig::withSupporterAthanBlock(const std::vector<std::string>& ids) {
  std::vector<std::string> out;
  for (const auto& id : ids) {
    out.push_back(id);
    // The block goes right behind its anchor, taking 51 ids to 61. A list without "goals_start"
    // comes back unchanged.
    if (id == "goals_start") out.insert(out.end(), supporterAthanBlock().begin(), supporterAthanBlock().end());
  }
  return out;
}

runtime::Future<OnboardingV4FlowConfig> OnboardingV4FlowConfig::resolve(OnboardingV4FlowConfigOptions o) {
  // One flag reload for both experiments, started by whichever asks first.
  auto reload = onboarding_reads::startedOnce(
      o.flagReloader ? o.flagReloader : ExperimentVariantFetcher::FlagReloader([] {
        return ExperimentVariantFetcher::reloadAndRecord();
      }));
  // A shared slot, because the decision arrives through a coroutine that returns nothing. It reads
  // as control until that coroutine writes to it.
  auto hero = std::make_shared<OnboardingV4HeroFlowVariant>(OnboardingV4HeroFlowVariant::control);
  // Takes the slot by value, so the coroutine's own frame keeps it alive while the decision is
  // pending.
  auto deciding = [](auto decide, std::shared_ptr<OnboardingV4HeroFlowVariant> into) -> runtime::Future<void> {
    *into = co_await decide;
  };
  std::vector<runtime::Future<void>> work;
  work.push_back(deciding(o.heroFlowDecider ? o.heroFlowDecider()
                                            : OnboardingV4HeroFlowExperiment::decide(reload, o.resumedStepId),
                          hero));
  work.push_back(OnboardingV4SupporterFlow::cacheAlarmAvailability(o.athanAlarmAvailabilityChecker));
  // Drops the variant, which the step list does not use, so that the decision fits the list of
  // void futures and is still waited for.
  auto nudging = [](runtime::Future<OnboardingV4LaNudgeVariant> decide) -> runtime::Future<void> {
    co_await decide;
  };
  work.push_back(nudging(o.laNudgeDecider ? o.laNudgeDecider() : OnboardingV4LaNudgeExperiment::decide(reload)));
  work.push_back(OnboardingV4LaNudgeExperiment::cacheAvailability(o.laNudgeAvailabilityChecker));
  // Everything below depends on this wait: the hero slot and the alarm availability read further
  // down are filled by the work above.
  co_await runtime::waitAll(std::move(work));

  const bool fajrTreatment =
      o.forceFajrSmartAlarmTreatment || FeatureFlagManager::isEnabled(FeatureFlag::fajrSmartAlarm);
  // The Fajr rewrite comes first because it works on the full default order; the later changes
  // then build on its result.
  auto config = fajrTreatment ? OnboardingV4FlowConfig(withFajrSmartAlarmTreatment(defaultStepIds())) : defaults();
  // Excluding before the athan block is inserted still hides the block's two watch steps, as
  // reordered() keeps the exclusions. With the default order, no watch and the block, 61
  // candidates leave 57 effective steps.
  if (!o.isWatchPaired && !o.forceIncludeWatchSteps) config = config.excluding(watchStepIds());
  // The test arm wins over alarm availability, so its flow gets no athan block even on a capable
  // device. From the default order it leaves 51 - 29 = 22 steps, or 20 without a watch.
  if (*hero == OnboardingV4HeroFlowVariant::test) {
    config = config.excluding(heroStepIds());
  } else if (OnboardingV4SupporterFlow::isAlarmAvailable()) {
    // Passes the full candidate list, not the effective one, so the config still holds its
    // excluded steps as candidates.
    config = config.reordered(withSupporterAthanBlock(config.stepIds()));
  }
  co_return config;
}

}  // namespace tessarin
