/*
 * Builds the v5 step list and decides, per step, whether the stored answers hide it. The two
 * halves are independent: OnboardingV5FlowConfig settles order and exclusions from the Fajr flag
 * and the paired watch, while OnboardingV5Personalization reads the preferences and leaves the
 * list alone. A step can therefore be in effectiveStepIds() and still be hidden. The Fajr rewrite
 * is borrowed from the v4 config, so a change there also alters this flow.
 */
#include "tessarin/screens/onboarding_kit/storage/onboarding_v5_flow_config.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/shared_preferences.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_flow_config.h"

namespace tessarin {

namespace {

using K = OnboardingQuestionKey;

bool has(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

using Prefs = platform::SharedPreferences;

// A missing answer stays an empty optional, which compares unequal to every text. The rules below
// lean on this: a test with == does not fire for an unanswered question.
std::optional<std::string> answer(const Prefs& prefs, K key) { return prefs.getString(fullStorageKey(key)); }

// None when nothing is stored; else the parts not blank after trimming, kept as they stand.
std::optional<std::vector<std::string>> multiAnswer(const Prefs& prefs, K key) {
  // Cuts the stored text at each separator. Parts "A", " " and "B" give {"A", "B"}, and a value
  // made only of blank parts gives an empty list rather than none.
  auto stored = answer(prefs, key);
  if (!stored) return std::nullopt;
  std::vector<std::string> parts;
  const std::string sep(kOnboardingMultiAnswerSeparator);
  std::size_t from = 0;
  while (true) {
    const auto at = stored->find(sep, from);
    auto part = stored->substr(from, at == std::string::npos ? std::string::npos : at - from);
    // The blank test comes before the exit test, so the last part, which has no separator behind
    // it, is also collected.
    if (part.find_first_not_of(" \t\r\n\f\v") != std::string::npos) parts.push_back(std::move(part));
    if (at == std::string::npos) break;
    // The separator must not be empty, or the position would stop advancing and the loop would not
    // end.
    from = at + sep.size();
  }
  return parts;
}

// Stored, not empty and without `value`.
bool answeredWithout(const Prefs& prefs, K key, const std::string& value) {
  auto parts = multiAnswer(prefs, key);
  // Both "nothing stored" and "only blank parts" count as not answered and give false, so a
  // skipped question hides no page. The value must match a whole part exactly, including case.
  return parts && !parts->empty() && !has(*parts, value);
}

}  // namespace

OnboardingV5FlowConfig::OnboardingV5FlowConfig(std::vector<std::string> stepIds, std::vector<std::string> excludedStepIds)
    : stepIds_(std::move(stepIds)) {
  // Keeps the first of each repeated exclusion, in the order given.
  for (auto& id : excludedStepIds) {
    if (!has(excludedStepIds_, id)) excludedStepIds_.push_back(std::move(id));
  }
}

const std::vector<std::string>& OnboardingV5FlowConfig::defaultStepIds() {
  // Both the shown order and the fallback order for resuming, so moving an id also changes where
  // an interrupted user lands.
  static const std::vector<std::string> ids{
      "salaam", "quiz_factors", "privacy_upsell", "ad_free_upsell", "global_users_upsell", "built_by_muslims_upsell",
      "beautiful_design_upsell", "accurate_prayer_times_upsell", "rating", "customization_start", "gender_question",
      "age_question", "location", "madhab", "notifications", "pick_reminder", "widget_upsell", "always_location",
      "where_hear_about_us", "goals_start", "motivation_question", "success_question", "prayer_section_start",
      "prayer_routine_question", "not_praying_feeling_question", "reframe_salah", "priority_page",
      "missed_prayers_question", "qada_help_question", "prayer_barriers_question", "allah_priority_page",
      "motivational_notifications_upsell", "pick_notification", "dua_section_start", "answered_dua_notification",
      "phone_usage_question", "phone_usage_result_hours", "phone_usage_result_break_cycle", "orvessa_intro",
      "orvessa_app_picker_demo", "orvessa_setup_question", "apple_watch_upsell", "apple_watch_question",
      "tracker_intro", "tracker_streak_widget", "tracker_menstruation_mode", "fajr_section_start",
      "fajr_easier_question", "fajr_alarm_upsell", "prayer_consistency_question", "prayer_habit_outcome",
      "getting_setup", "final"};
  return ids;
}

const std::vector<std::string>& OnboardingV5FlowConfig::watchStepIds() {
  static const std::vector<std::string> ids{"apple_watch_question", "apple_watch_upsell"};
  return ids;
}

std::vector<std::string> OnboardingV5FlowConfig::stepOrderWithFajrSmartAlarmTreatment() {
  // The rewrite runs once, on the first call; callers get their own copy, which they may move
  // from. It relies on the default order holding "fajr_section_start" and "fajr_alarm_upsell".
  static const auto ids = OnboardingV4FlowConfig::withFajrSmartAlarmTreatment(defaultStepIds());
  return ids;
}

// Contains no co_await, so there is nothing to wait for; the flag is read as it stands at that
// moment. The result has 53 or 54 effective steps with a watch, 51 or 52 without.
runtime::Future<OnboardingV5FlowConfig> OnboardingV5FlowConfig::resolve(bool isWatchPaired) {
  auto config = defaults();
  if (FeatureFlagManager::isEnabled(FeatureFlag::fajrSmartAlarm)) {
    config = config.reordered(stepOrderWithFajrSmartAlarmTreatment());
  }
  // The result must be assigned back, because excluding() leaves its object unchanged.
  if (!isWatchPaired) config = config.excluding();
  co_return config;
}

std::vector<std::string> OnboardingV5FlowConfig::effectiveStepIds() const {
  std::vector<std::string> out;
  out.reserve(stepIds_.size());
  for (const auto& id : stepIds_) {
    if (!has(excludedStepIds_, id)) out.push_back(id);
  }
  return out;
}

bool OnboardingV5FlowConfig::contains(const std::string& id) const {
  // Gives the same answer as searching effectiveStepIds(), without building the list.
  return has(stepIds_, id) && !has(excludedStepIds_, id);
}

OnboardingV5FlowConfig OnboardingV5FlowConfig::excluding() const {
  auto excluded = excludedStepIds_;
  // Adds to the exclusions already there; calling it twice changes nothing, as the constructor
  // drops the repeats.
  excluded.insert(excluded.end(), watchStepIds().begin(), watchStepIds().end());
  return OnboardingV5FlowConfig(stepIds_, std::move(excluded));
}

OnboardingV5FlowConfig OnboardingV5FlowConfig::reordered(std::vector<std::string> ids) const {
  return OnboardingV5FlowConfig(std::move(ids), excludedStepIds_);
}

// Each rule group owns its ids and no id is in two groups, so the order of the groups does not
// matter. Inside a group it does: the first matching reason is the one returned. The answer texts
// are compared literally, so rewording an option on a question page without changing it here
// silently turns its rule off.
std::optional<std::string> OnboardingV5Personalization::hiddenReason(const OnboardingServices& services,
                                                                     const std::string& id) {
  const auto& prefs = services.prefs();
  // 1. The value pages, each tied to the factor a user can pick on "quiz_factors".
  static const std::map<std::string, std::string> valueFactors{
      {"privacy_upsell", "Respects my privacy"},       {"ad_free_upsell", "No ads"},
      {"global_users_upsell", "Used by 1.6M+ Muslims"}, {"built_by_muslims_upsell", "Built by Muslims"},
      {"beautiful_design_upsell", "Beautifully designed"}, {"accurate_prayer_times_upsell", "Accurate prayer times"}};
  if (auto it = valueFactors.find(id); it != valueFactors.end()) {
    // A user who picked only "No ads" keeps "ad_free_upsell" and loses the other five value pages.
    // Without any pick, all six stay.
    if (answeredWithout(prefs, K::quizFactors, it->second)) return "brand_value_not_selected";
    return std::nullopt;
  }
  // 2. The prayer-struggle pages.
  static const std::set<std::string> struggle{"not_praying_feeling_question", "reframe_salah", "missed_prayers_question",
                                              "qada_help_question"};
  if (struggle.count(id)) {
    // This answer hides all four pages and is tested first, so "qada_help_question" reports it
    // even when the missed-prayers answer is "No" as well.
    if (answer(prefs, K::prayerRoutineQuestion) == "I pray 5x a day on time, every day")
      return "consistent_prayer_routine";
    if (id == "qada_help_question" && answer(prefs, K::missedPrayersQuestion) == "No")
      return "no_missed_prayers";
    return std::nullopt;
  }
  // 3. The notification pages; a permission never asked hides nothing.
  static const std::set<std::string> notification{"pick_reminder", "motivational_notifications_upsell", "pick_notification",
                                                  "dua_section_start", "answered_dua_notification"};
  if (notification.count(id)) {
    // Compares with false instead of negating, because a negated optional would also be true for a
    // value that was never stored.
    if (prefs.getBool("hasNotificationsPermission") == false) return "notifications_denied";
    // Only these two pages depend on the motivation barrier; the other three are hidden by a
    // denied permission alone.
    if ((id == "motivational_notifications_upsell" || id == "pick_notification") &&
        answeredWithout(prefs, K::prayerBarriersQuestion, "Feeling unmotivated")) {
      return "no_motivation_barrier";
    }
    return std::nullopt;
  }
  // 4. The distraction pages; a user who misses prayers sees them all.
  static const std::set<std::string> distraction{"phone_usage_result_hours", "phone_usage_result_break_cycle",
                                                 "orvessa_intro", "orvessa_app_picker_demo", "orvessa_setup_question"};
  // The question is kept out of the set because the usage rule below must not apply to it: its own
  // answer would otherwise hide the page where it can be changed.
  if (id == "phone_usage_question" || distraction.count(id)) {
    // Only a stored "Yes" counts; a missing answer is treated like "No" here.
    const bool missesPrayers = answer(prefs, K::missedPrayersQuestion) == "Yes";
    // With only "Feeling unmotivated" chosen as a barrier, all six pages go, unless the user said
    // they miss prayers.
    if (answeredWithout(prefs, K::prayerBarriersQuestion, "Distractions & social media") && !missesPrayers) {
      return "no_distraction_barrier";
    }
    if (id != "phone_usage_question" && prefs.getString("onboarding_v5_phone_usage") == "1-2 hours" && !missesPrayers) {
      return "no_distraction_signal";
    }
    return std::nullopt;
  }
  // 5. The menstruation tracker, for women only (an unanswered gender included).
  if (id == "tracker_menstruation_mode") {
    // The one answer test here that uses !=, so an empty optional also hides the page.
    if (answer(prefs, K::genderQuestion) != "Female") return "not_female";
    return std::nullopt;
  }
  // 6. The Fajr pages.
  static const std::set<std::string> fajr{"fajr_section_start", "fajr_smart_alarm_demo", "fajr_easier_question",
                                          "fajr_alarm_upsell"};
  if (fajr.count(id)) {
    // Hides the four Fajr pages but not "fajr_wake_frequency_question", which is outside the set,
    // so the user can still go back and change this answer.
    if (answer(prefs, K::fajrWakeFrequencyQuestion) == "Every night") return "no_fajr_struggle";
    // Declining help removes only the alarm page. The smart-alarm order has no such page, so this
    // rule matters for the default order.
    if (id == "fajr_alarm_upsell" && answer(prefs, K::fajrEasierQuestion) == "No")
      return "fajr_help_declined";
  }
  // Ids that no group lists, unknown ones included, are visible.
  return std::nullopt;
}

}  // namespace tessarin
