/*
 * Builds the v5 onboarding flow in three layers. Option tables feed a table of questions by step
 * id, small helpers turn questions and pages into step rows, and the registry holds one row per
 * id. The create call first settles watch pairing and the configuration, then builds the registry
 * from a context of callbacks, checks the configured ids against it and copies the matching rows
 * out in the configured order. Answers travel through shared preferences: a page's stored answer
 * is read later by the rows that branch on it. Leaving the flow goes through a shared guard around
 * the completion.
 */
#include "tessarin/screens/onboarding_v5/onboarding_v5_flow_definition.h"

#include <algorithm>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_rewind_shortcut.h"
#include "tessarin/screens/onboarding_kit/onboarding_flow_check.h"
#include "tessarin/screens/onboarding_kit/onboarding_istijabah_demo.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_content_pages.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_page_final_v3.h"
#include "tessarin/screens/onboarding_kit/onboarding_v4_questions.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_busy_schedule_pages_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_fajr_benefits_pages_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_fajr_easier_question_page_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_fajr_smart_alarm_demo_page_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_motivation_pages_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_question_pages_v4.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_flow_config.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_progress_storage.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_core_setup_pages_v5.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_fajr_pages_v5.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_feature_pages_v5.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_getting_setup_page_v5.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_notification_pages_v5.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_pick_notification_page_v5.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_orvessa_pages_v5.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_story_pages_v5.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/widgets/framework.h"

namespace tessarin {

namespace {

using Nav = OnboardingNavigation;
using K = OnboardingQuestionKey;
using Kind = OnboardingV4QuestionKind;
using L = const AppLocalizations&;
using Option = OnboardingGoalOptionV4;
using Options = std::vector<Option>;

// Gives the full path of a bundled onboarding picture or animation, so asset("fire.webp") is
// "assets/onboarding/fire.webp". Callers pass the bare file name, with no folder or leading slash.
std::string asset(const std::string& name) { return "assets/onboarding/" + name; }

// Puts ", " before every id but the first, so {"a", "b"} with braces gives "{a, b}" and an empty
// list gives "{}".
std::string joined(const std::vector<std::string>& ids, const char* open, const char* close) {
  std::string out = open;
  for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? ", " : "") + ids[i];
  return out + close;
}

// Compares the stored answer with the exact text "Female", which is the option's stored value and
// not its translated label. Any other value counts as not female, so the steps that branch on this
// take the path without the menstruation question.
bool isFemale(platform::SharedPreferences& prefs) {
  return prefs.getString(fullStorageKey(K::genderQuestion)) == "Female";
}

// The option tables of the v5 questions (values stored as they stand, whatever the language).
const Options& quizFactors() {
  // Built on the first call and kept for the life of the program, because the question table
  // stores a pointer to this list. In each option the first text is the stored value and the
  // function gives the label, so changing a label is harmless while changing the first text breaks
  // the match with answers already saved.
  static const Options o{
      {"Respects my privacy", [](L l) { return l.onboardingPrivacyAnswer(); }, asset("shield.webp")},
      {"No ads", [](L l) { return l.onboardingNoAdsAnswer(); }, asset("no_ads_icon_1.webp")},
      {"Used by 1.6M+ Muslims", [](L l) { return l.onboardingMillionSixMuslims(); }, asset("big_group.webp")},
      {"Beautifully designed", [](L l) { return l.onboardingBeautifulDesign(); }, asset("hearts.webp")},
      {"Built by Muslims", [](L l) { return l.onboardingBuiltByMuslimsTitle(); }, asset("moon_star.webp")},
      {"Accurate prayer times", [](L l) { return l.onboardingAccurateTimes(); }, asset("bullseye.webp")}};
  return o;
}

// The brands are shown by their own names.
const Options& discovery() {
  // An empty label function leaves the option with its stored value as the only text. Reddit's
  // picture is the one entry that does not go through asset(): it names an icon, so adding the
  // folder prefix would change its meaning.
  static const Options o{
      {"Friends & Family", [](L l) { return l.onboardingFriendsFamily(); }, asset("group.webp")},
      {"App Store", {}, asset("app_store_icon.webp")},
      {"TikTok", {}, asset("tiktok.webp")},
      {"X", {}, asset("x.webp")},
      {"Facebook", {}, asset("facebook.webp")},
      {"Instagram", {}, asset("instagram.webp")},
      {"Google (or other search)", [](L l) { return l.onboardingSearchReferral(); }, asset("magnifying_glass.webp")},
      {"Reddit", {}, "icon:reddit"},
      {"Other", [](L l) { return l.onboardingOther(); }, asset("more.webp")}};
  return o;
}

// The option lists the v4 questions have too.
const Options& v4Options(const char* stepId) { return *onboardingV4Question(stepId)->options; }

// Static for the same reason as the other lists: the question table points at it. "Nothing in
// particular" is an ordinary option here, with no code in this table that makes it exclude the
// others in the multi-select question.
const Options& barriers() {
  static const Options o{
      {"Busy schedule", [](L l) { return l.onboardingBusySchedule(); }, asset("busy.webp")},
      {"Distractions & social media", [](L l) { return l.onboardingDistractionsSocialMedia(); }, asset("social_media.webp")},
      {"Feeling unmotivated", [](L l) { return l.onboardingUnmotivated(); }, asset("exhausted.webp")},
      {"No routine", [](L l) { return l.onboardingNoRoutine(); }, asset("mess.webp")},
      {"Nothing in particular", [](L l) { return l.onboardingNothingParticular(); }, asset("not_sure.webp")}};
  return o;
}

// The options of a single-choice question, so one of these values is stored as the answer. Like
// the other lists, it must stay static while the question table points to it.
const Options& consistency() {
  static const Options o{
      {"Remembering to pray on time", [](L l) { return l.onboardingRememberingOnTime(); }, asset("clock.webp")},
      {"Waking up for Fajr", [](L l) { return l.onboardingWakingFajr(); }, asset("alarm_clock.webp")},
      {"Staying motivated", [](L l) { return l.onboardingStayingMotivated(); }, asset("fire.webp")},
      {"Finding time in my day", [](L l) { return l.onboardingFindingTime(); }, asset("reframe_calendar.webp")},
      {"Keeping the habit going", [](L l) { return l.onboardingKeepingHabit(); }, asset("sprout.webp")}};
  return o;
}

// The v5 questions by step id, on the shared question pages.
const std::map<std::string, OnboardingV4Question>& questions() {
  // Filled once by the lambda, on first use, and constant afterwards. Step builders keep pointers
  // to the entries, which stay valid because the map is never changed or destroyed while the flow
  // runs.
  static const std::map<std::string, OnboardingV4Question> table = [] {
    // Static although it sits inside the lambda: the age question keeps a pointer to this list,
    // which would dangle once the lambda returned if it were an ordinary local.
    static const Options age = [] {
      Options o;
      // The age range itself is the stored value and there is no label function, so these options
      // read the same in each language. They all share one picture.
      for (const char* v : {"10-15", "16-20", "21-25", "26-30", "31-40", "41+"}) o.push_back({v, {}, asset("group_taller.webp")});
      return o;
    }();
    const auto* yes = &onboardingV4YesNo();
    // Covers the fields that the questions have in common; anything rarer, such as a header image,
    // is set on the returned question before it goes into the table. The options are held by
    // pointer, so the list passed in must outlive the table.
    auto q = [](K key, Kind kind, OnboardingLocalizedText title, OnboardingLocalizedText body, const Options* options,
                bool note = false) {
      return OnboardingV4Question{.key = key, .kind = kind, .title = std::move(title), .body = std::move(body),
                                  .options = options, .note = note};
    };
    auto honest = [](L l) { return l.onboardingBeHonestCurly(); };
    std::map<std::string, OnboardingV4Question> t;
    // With emplace, a second entry under an id already present would be dropped without an error
    // and the first would stay. Each id here must also match the id used by the step row, since
    // that is how the row finds its question.
    t.emplace("quiz_factors", q(K::quizFactors, Kind::quizMultiSelect, [](L l) { return l.onboardingMattersMostQuestion(); },
                                [](L l) { return l.onboardingSelectRelevant(); }, &quizFactors()));
    auto genderQ = q(K::genderQuestion, Kind::choice, [](L l) { return l.onboardingGenderChoiceQuestion(); },
                     [](L l) { return l.onboardingGenderBody(); }, &v4Options("gender_question"));
    // The flag lets the flow go on with the gender unanswered, so code that reads the answer later
    // cannot count on finding one.
    genderQ.continuesWithoutAnswer = true;
    t.emplace("gender_question", genderQ);
    auto ageQ = q(K::ageQuestion, Kind::choice, [](L l) { return l.onboardingAgeQuestion(); },
                  [](L l) { return l.onboardingAgeCommunityBody(); }, &age);
    ageQ.continuesWithoutAnswer = true;
    t.emplace("age_question", ageQ);
    t.emplace("where_hear_about_us",
              q(K::whereHearAboutUs, Kind::choice, [](L l) { return l.onboardingDiscoveryQuestion(); }, {}, &discovery()));
    t.emplace("motivation_question",
              q(K::motivationQuestion, Kind::single, [](L l) { return l.onboardingMotivationToActQuestion(); },
                [](L l) { return l.onboardingMotivationPersonalBody(); }, &v4Options("motivation_question"), true));
    t.emplace("success_question", q(K::successQuestion, Kind::single, [](L l) { return l.onboardingSuccessQuestion(); },
                                    [](L l) { return l.onboardingSuccessQuestionBody(); }, yes, true));
    t.emplace("prayer_routine_question",
              q(K::prayerRoutineQuestion, Kind::single, [](L l) { return l.onboardingPrayerRoutineShortQuestion(); },
                [](L l) { return l.onboardingPleaseBeHonest(); }, &v4Options("prayer_routine_question"), true));
    // Borrows its options from a v4 question with a different id, "stopping_you_question". The
    // lookup result is dereferenced without a test, so each id given to v4Options has to exist
    // among the v4 questions.
    t.emplace("not_praying_feeling_question",
              q(K::notPrayingFeelingQuestion, Kind::multiSelect, [](L l) { return l.onboardingNotPrayingFeelingsQuestion(); },
                [](L l) { return l.onboardingBarriersBody(); }, &v4Options("stopping_you_question")));
    t.emplace("missed_prayers_question",
              q(K::missedPrayersQuestion, Kind::single, [](L l) { return l.onboardingPrayLaterQuestion(); }, honest, yes, true));
    t.emplace("qada_help_question", q(K::qadaHelpQuestion, Kind::single, [](L l) { return l.onboardingMissedPrayerQuestion(); },
                                      [](L l) { return l.onboardingQadaFeedbackBody(); }, yes, true));
    t.emplace("prayer_barriers_question",
              q(K::prayerBarriersQuestion, Kind::multiSelect, [](L l) { return l.onboardingSalahBarriersQuestion(); },
                [](L l) { return l.onboardingToolsForBarriersBody(); }, &barriers()));
    // The "Yes" stored under this key is read again when the step moves on, where it sets two
    // preferences. The option values and the text compared there must therefore stay the same.
    auto dua = q(K::answeredDuaNotification, Kind::single, [](L l) { return l.onboardingAnsweredDuaWrappedQuestion(); },
                 [](L l) { return l.onboardingAnsweredDuaExample(); }, yes);
    dua.mockNotificationHeader = true;
    dua.headerHeight = 110;
    t.emplace("answered_dua_notification", dua);
    t.emplace("apple_watch_question",
              q(K::appleWatchQuestion, Kind::single, [](L l) { return l.onboardingWatchSupportQuestion(); }, {}, yes));
    // Only reached in forward order by users whose stored gender is "Female"; the tracker step
    // before it jumps past this question for everyone else, provided the jump succeeds.
    auto menstruation = q(K::menstruationTrackingQuestion, Kind::single, [](L l) { return l.onboardingCycleTrackerQuestion(); },
                          [](L l) { return l.onboardingCycleTrackerBody(); }, yes, true);
    menstruation.headerImage = asset("tracker_menstruation_mode.webp");
    menstruation.headerHeight = 120;
    t.emplace("tracker_menstruation_mode", menstruation);
    t.emplace("fajr_wake_frequency_question",
              q(K::fajrWakeFrequencyQuestion, Kind::single, [](L l) { return l.onboardingFajrLastWeekQuestion(); }, honest,
                &v4Options("fajr_wake_frequency_question")));
    t.emplace("prayer_consistency_question",
              q(K::prayerConsistencyQuestion, Kind::single, [](L l) { return l.onboardingConsistencyQuestion(); }, honest,
                &consistency()));
    return t;
  }();
  return table;
}

// A question row: its page moving on with `onContinue`, `onSelect` told each new single answer.
OnboardingStep question(const std::string& id, std::function<void(const Nav&)> onContinue,
                        std::function<void(const std::string&)> onSelect = {}) {
  // The lookup throws std::out_of_range for an id with no question, and it does so while the
  // registry is being built, not when the user reaches the page. The pointer may be kept by the
  // builder because the table is static.
  const auto* q = &questions().at(id);
  return {.id = id, .builder = [q, onContinue, onSelect](const Nav& nav) -> ui::WidgetPtr {
            // The navigation object is copied into the callback, because the reference is only
            // certain to be valid during the build while the tap comes later.
            return onboardingV4QuestionPage(*q, [nav, onContinue] { onContinue(nav); }, onSelect, OnboardingPageFlow::v5);
          }};
}

// A page that moves on with next.
template <class Make>
OnboardingStep page(const std::string& id, Make make) {
  // The builder can run many times for one step, so `make` must be callable repeatedly and produce
  // a fresh page each time. As in the question rows, the navigation object is captured by copy to
  // survive until the tap.
  return {.id = id, .builder = [make](const Nav& nav) -> ui::WidgetPtr { return make([nav] { nav.next(); }); }};
}

// A missing height is passed on as it is, leaving the choice to the page. `repeat` is off unless a
// row asks for it.
OnboardingStep featureUpsell(const std::string& id, OnboardingCatalogueText title, OnboardingCatalogueText body,
                             const std::string& file, std::optional<double> height, bool repeat = false) {
  // Everything is captured by copy because the builder outlives this call. Only `next` is moved,
  // as each build receives a new one; moving the captured title or body would not work for a
  // builder that runs more than once.
  return page(id, [=](std::function<void()> next) {
    return OnboardingFeatureUpsell({.onNext = std::move(next), .title = title, .body = body, .assetPath = asset(file),
                                    .mediaHeight = height, .repeat = repeat});
  });
}

// The ordinary way on for question rows that have nothing else to do when the user continues.
const auto kNext = [](const Nav& nav) { nav.next(); };

}  // namespace

// For example, forward gives "OnboardingV5NavigationDirection.forward". The test is for forward
// alone, so a third value added to the enum would be written as backward until this is extended.
std::string toString(OnboardingV5NavigationDirection direction) {
  return std::string("OnboardingV5NavigationDirection.") +
         (direction == OnboardingV5NavigationDirection::forward ? "forward" : "backward");
}

// The result is a map sorted by id, so moving a row here does not change the flow; the order comes
// from the configured id list in create. The callbacks copy what they need from the context, which
// lets the caller's context go away once the map is returned.
std::map<std::string, OnboardingStep> OnboardingV5StepRegistry::buildSteps(const OnboardingV5FlowContext& c) {
  std::map<std::string, OnboardingStep> steps;
  // The key is read before the step is moved in, since std::move by itself moves nothing. Adding
  // an id twice keeps the later row, without an error.
  auto add = [&](OnboardingStep s) { steps[s.id] = std::move(s); };
  // Without a callback in the context, each step counts as not current instead of throwing on an
  // empty function. Builders call this during the build, so a rebuild picks up a change of the
  // current step.
  const auto isCurrent = [isCurrentStep = c.isCurrentStep](const std::string& id) {
    return isCurrentStep && isCurrentStep(id);
  };
  // Fixed when the registry is built, unlike the gender and the current step, which are looked up
  // when needed.
  const bool treatment = c.usesFajrSmartAlarmTreatment;
  // This is a getter, not the store itself; rows call it at the moment they read or write an
  // answer.
  const auto prefs = c.services.prefs;

  // The rows in the order the flow runs them.
  add(page("salaam", [](std::function<void()> next) { return OnboardingSalaamPageV5(std::move(next)); }));
  add(question("quiz_factors", kNext));
  add(featureUpsell("privacy_upsell", [](L l) { return l.onboardingPrivacyFirstTitle(); },
                    [](L l) { return l.onboardingPrivacyAmaanahBody(); }, "zandrel-privacy-lock.json", 280));
  add(featureUpsell("ad_free_upsell", [](L l) { return l.noAdsPromiseTitle(); },
                    [](L l) { return l.onboardingNoAdsPromiseBody(); }, "zandrel-no-ads.json", 340));
  add({.id = "global_users_upsell", .builder = [isCurrent](const Nav& nav) -> ui::WidgetPtr {
         return OnboardingGlobalUsersPageV5([nav] { nav.next(); }, isCurrent("global_users_upsell"));
       }});
  add(featureUpsell("built_by_muslims_upsell", [](L l) { return l.onboardingBuiltByMuslimsTitle(); },
                    [](L l) { return l.onboardingTeamCountriesBody(); }, "zandrel_team_flags.webp", 380));
  add(featureUpsell("beautiful_design_upsell", [](L l) { return l.onboardingBeautifulDesign(); },
                    [](L l) { return l.onboardingMinimalDesignBody(); }, "zandrel-weather-themes-compact.json", 385,
                    true));
  add(featureUpsell("accurate_prayer_times_upsell", [](L l) { return l.onboardingAccurateTimes(); },
                    [](L l) { return l.onboardingAccurateTimesBody(); }, "zandrel-accurate-times.json", std::nullopt));
  add(page("rating", [](std::function<void()> next) { return OnboardingRatingPageV5(std::move(next)); }));
  add(page("customization_start", [](std::function<void()> next) { return OnboardingSetupStartPageV5(std::move(next)); }));
  add(question("gender_question", kNext));
  add(question("age_question", kNext));
  add(page("location", [](std::function<void()> next) { return OnboardingLocationPageV5(std::move(next)); }));
  add(page("madhab", [](std::function<void()> next) { return OnboardingMadhabPageV5(std::move(next)); }));
  add(page("notifications", [](std::function<void()> next) { return OnboardingNotificationsPageV5(std::move(next)); }));
  add(page("pick_reminder", [](std::function<void()> next) { return OnboardingPrayerReminderPageV5(std::move(next)); }));
  add(page("widget_upsell", [](std::function<void()> next) { return OnboardingWidgetPreviewPageV5(std::move(next)); }));
  add(page("always_location", [](std::function<void()> next) { return OnboardingAlwaysLocationPageV5(std::move(next)); }));
  // This row does not simply move on: its continue action comes from the context and either goes
  // to the next step or completes the onboarding.
  add(question("where_hear_about_us", c.continueOrCompleteOnboarding));
  add(page("goals_start", [](std::function<void()> next) { return OnboardingGoalsStartPageV5(std::move(next)); }));
  auto motivation = question("motivation_question", kNext);
  // Runs on arrival at the step and not on its Next button. It has to be set before the row is
  // added, as add stores a copy.
  motivation.onEnter = c.trySchedulePrayerNotificationsEarly;
  add(motivation);
  add(question("success_question", kNext));
  add(page("prayer_section_start", [](std::function<void()> next) { return OnboardingPrayerVersePageV5(std::move(next)); }));
  add(question("prayer_routine_question", kNext));
  add(question("not_praying_feeling_question", kNext));
  add(page("reframe_salah", [](std::function<void()> next) { return OnboardingPurposePageV5(std::move(next)); }));
  add(page("priority_page", [](std::function<void()> next) { return OnboardingTestimonialsPageV5(std::move(next)); }));
  add(question("missed_prayers_question", kNext));
  add(question("qada_help_question", kNext));
  add(question("prayer_barriers_question", kNext));
  add(page("allah_priority_page", [](std::function<void()> next) { return OnboardingAllahPriorityPageV5(std::move(next)); }));
  add(page("motivational_notifications_upsell",
           [](std::function<void()> next) { return OnboardingMotivationalNotificationsPageV5(std::move(next)); }));
  add(page("pick_notification",
           [](std::function<void()> next) { return OnboardingPickNotificationPageV5(std::move(next)); }));
  add(page("dua_section_start", [](std::function<void()> next) { return OnboardingDuaSectionStartPageV5(std::move(next)); }));
  // Two callbacks at two moments: the second reacts when an answer is picked, the first when the
  // user continues.
  add(question(
      "answered_dua_notification",
      [prefs](const Nav& nav) {
        auto& store = prefs();
        // Relies on the question page having stored the answer before it calls continue. Any value
        // but "Yes" writes false to both preferences, so going back and changing the answer to
        // "No" switches them off again.
        const bool yes = store.getString(fullStorageKey(K::answeredDuaNotification)) == "Yes";
        // The writes are started but not awaited, so the page change does not wait for storage.
        // The text given to unawaited labels the task.
        runtime::unawaited(store.setBool("istijabahNotifications", yes), "istijabah answer");
        runtime::unawaited(store.setBool("istijabahOn", yes), "istijabah answer");
        nav.next();
      },
      [](const std::string& value) {
        // The sample notification appears as soon as "Yes" is picked, before the user continues;
        // other answers show nothing.
        if (value == "Yes") runtime::unawaited(showIstijabahConfirmationNotification(), "istijabah demo");
      }));
  add(page("phone_usage_question",
           [](std::function<void()> next) { return OnboardingPhoneUsageQuestionPageV5(std::move(next)); }));
  add(page("phone_usage_result_hours",
           [](std::function<void()> next) { return OnboardingPhoneUsageResultHoursPageV5(std::move(next)); }));
  add(page("phone_usage_result_break_cycle",
           [](std::function<void()> next) { return OnboardingPhoneUsageResultBreakCyclePageV5(std::move(next)); }));
  add(page("orvessa_intro", [](std::function<void()> next) { return OnboardingOrvessaIntroPageV5(std::move(next)); }));
  add(page("orvessa_app_picker_demo",
           [](std::function<void()> next) { return OnboardingOrvessaAppPickerDemoPageV5(std::move(next)); }));
  add(page("orvessa_setup_question",
           [](std::function<void()> next) { return OnboardingOrvessaSetupQuestionPageV5(std::move(next)); }));
  add({.id = "apple_watch_upsell", .builder = [isCurrent](const Nav& nav) -> ui::WidgetPtr {
         return OnboardingAppleWatchPreviewPageV5([nav] { nav.next(); }, isCurrent("apple_watch_upsell"));
       }});
  add(question("apple_watch_question", kNext));
  add(page("tracker_intro", [](std::function<void()> next) { return OnboardingTrackerIntroPageV5(std::move(next)); }));
  // Past the menstruation step for anyone not female: the jump reports no skip.
  const std::string fajrEntry = c.includesFajrWakeFrequencyQuestion ? "fajr_wake_frequency_question" : "fajr_section_start";
  add({.id = "tracker_streak_widget", .builder = [fajrEntry, prefs](const Nav& nav) -> ui::WidgetPtr {
         return OnboardingTrackerStreakWidgetPageV5([nav, fajrEntry, prefs] {
           // The gender is read at the tap, so an answer changed after this page was built still
           // counts. For a stored "Male" with the wake question left out, the jump goes to
           // "fajr_section_start". If the jump returns false, the plain next step is used so the
           // button still does something.
           if (!isFemale(prefs()) && nav.animateToStep(fajrEntry)) return;
           nav.next();
         });
       }});
  add(question("tracker_menstruation_mode", kNext));
  // Back targets read the gender when back is pressed.
  auto wake = question("fajr_wake_frequency_question", kNext);
  // The counterpart of the forward jump: someone who skipped the menstruation question must not
  // land on it when going back. An empty result names no special target and is given to female
  // users, who did pass through that question.
  wake.backTarget = [prefs]() -> std::optional<std::string> {
    if (isFemale(prefs())) return std::nullopt;
    return std::string("tracker_streak_widget");
  };
  add(wake);
  OnboardingStep fajr{.id = "fajr_section_start", .builder = [treatment](const Nav& nav) -> ui::WidgetPtr {
                        return OnboardingFajrBenefitsPageV5({.onNext = [nav] { nav.next(); }, .smartAlarmTreatment = treatment});
                      }};
  // With the treatment on, no special target is given, whatever the gender. With it off, the
  // gender decides as for the wake question: "Female" gives none and any other value leads back to
  // the tracker page.
  fajr.backTarget = [treatment, prefs]() -> std::optional<std::string> {
    if (treatment || isFemale(prefs())) return std::nullopt;
    return std::string("tracker_streak_widget");
  };
  add(fajr);
  add({.id = "fajr_smart_alarm_demo", .builder = [isCurrent](const Nav& nav) -> ui::WidgetPtr {
         return OnboardingFajrSmartAlarmDemoPageV5(
             {.onNext = [nav] { nav.next(); }, .isActive = isCurrent("fajr_smart_alarm_demo")});
       }});
  add({.id = "fajr_easier_question", .builder = [treatment](const Nav& nav) -> ui::WidgetPtr {
         return OnboardingFajrEasierQuestionPageV5({.onNext = [nav] { nav.next(); }, .smartAlarmTreatment = treatment});
       }});
  add(page("fajr_alarm_upsell", [](std::function<void()> next) { return OnboardingFajrAlarmShortcutPageV5(std::move(next)); }));
  add(question("prayer_consistency_question", kNext));
  // Captures a copy of the whole context, since the parameter is a reference that may be gone when
  // the page is built. The graph decision is made at each build from the latest move.
  add({.id = "prayer_habit_outcome", .builder = [isCurrent, c](const Nav& nav) -> ui::WidgetPtr {
         return OnboardingPrayerHabitOutcomePageV5([nav] { nav.next(); }, isCurrent("prayer_habit_outcome"),
                                                   playsHabitGraph(c));
       }});
  add({.id = "getting_setup", .builder = [isCurrent](const Nav& nav) -> ui::WidgetPtr {
         return OnboardingGettingSetupPageV5({.onNext = [nav] { nav.next(); }, .isActive = isCurrent("getting_setup")});
       }});
  // The shared final page completes the onboarding itself.
  add({.id = "final", .builder = [](const Nav&) -> ui::WidgetPtr {
         return OnboardingPageFinalV3(AnalyticsEvent::onboardingV5Completed);
       }});
  return steps;
}

// Missing callbacks give false, and so does an empty source, because an empty optional never
// equals a text. Moving forward from "prayer_consistency_question" gives true; coming back to the
// page from "getting_setup" gives false, since the direction is tested first.
bool OnboardingV5StepRegistry::playsHabitGraph(const OnboardingV5FlowContext& c) {
  return c.lastNavigationDirection && c.lastNavigationDirection() == OnboardingV5NavigationDirection::forward &&
         c.lastTransitionSourceStepId && c.lastTransitionSourceStepId() == "prayer_consistency_question";
}

// The getter is taken by value so that it lives in the coroutine across its suspension. The
// navigator's context is preferred because the onboarding screen may be gone before the work ends.
runtime::Future<void> completeOnboardingV5(OnboardingContextGetter screenContext) {
  auto navigator = onboardingAppNavigatorGetter();
  auto context = onboardingNavigatorOrScreen(navigator, screenContext);
  auto* start = context();
  // With no mounted context the coroutine finishes quietly: no completion work is started and the
  // progress is not cleared here.
  if (!start || !start->mounted()) co_return;
  auto& services = OnboardingV4ExitServices::current();
  // `start` is used only to prepare the arguments, before anything suspends; what runs later gets
  // the context getter and can look again. The clearing callback holds its own copy of the
  // services for the same reason.
  co_await finishOnboardingCompletion(
      context, navigator, services.notifications(*start), services.prayers(*start),
      {.completedEvent = AnalyticsEvent::onboardingV5Completed,
       .version = "v5",
       .clearProgress = [services = OnboardingServices::of(
                             *start)] { return OnboardingV5ProgressStorage::clear(services); },
       .services = OnboardingServices::of(*start)});
}

// The order matters: pairing feeds the configuration, both waits come before the context check,
// and the registry is checked before rows are taken from it. Parameters are taken by value so they
// survive the waits.
runtime::Future<OnboardingFlowDefinition> OnboardingV5FlowDefinition::create(
    OnboardingContextGetter screen, std::function<bool(const std::string&)> isCurrentStep,
    std::function<OnboardingV5NavigationDirection()> direction, std::function<std::optional<std::string>()> lastSource,
    OnboardingV5DefinitionOptions o) {
  // Stays false if the check throws a standard exception, so a failed check is logged and the flow
  // is built as for an unpaired watch instead of failing.
  bool paired = false;
  try {
    // The temporary checker lives to the end of the whole expression, and so through the wait.
    paired = co_await (o.watchPaired ? o.watchPaired() : ProductionWatchConnectivityChecker().isPaired());
  } catch (const std::exception& e) {
    ZandrelLogger::error(std::string("Failed to check watch pairing status: ") + e.what());
  }
  // Not covered by the catch above: an error while resolving the configuration fails the creation
  // of the flow.
  const auto config =
      co_await (o.resolveConfiguration ? o.resolveConfiguration(paired) : OnboardingV5FlowConfig::resolve(paired));
  // Looked up only now because the screen can close during the two waits; a pointer fetched
  // earlier could be stale.
  auto* context = screen ? screen() : nullptr;
  if (!context || !context->mounted()) throw core::StateError("Onboarding v5 flow context is no longer mounted");

  // One completion at a time, and none after one succeeded (a second "Next" on the discovery
  // question while the first run awaits its writes).
  auto guard = std::make_shared<OnboardingV4CompletionGuard>(
      [screen, complete = o.complete]() { return complete ? complete(screen) : completeOnboardingV5(screen); }, true);
  // A reference used only within this call. The callbacks below capture copies of the services or
  // of the environment getter, since they run long after it.
  const auto& services = OnboardingServices::of(*context);
  OnboardingV5FlowContext flow{
      .continueOrCompleteOnboarding =
          [guard, environment = services.environment](const Nav& nav) {
            // The environment is asked at each tap. When the shortcut is enabled the flow goes on
            // past the discovery question and the guard is not touched.
            if (isOnboardingRewindShortcutEnabled(environment())) return nav.next();
            // The tap handler cannot wait, so the run is left to finish by itself. All copies of
            // this callback share the one guard through the shared pointer.
            runtime::unawaited(guard->run(), "onboarding v5 completion");
          },
      .trySchedulePrayerNotificationsEarly = onboardingEarlyNotificationsOnce(
          o.startEarlyNotifications ? o.startEarlyNotifications
                                    : [services] { return startOnboardingV4EarlyNotifications(services); }),
      .usesFajrSmartAlarmTreatment = config.usesFajrSmartAlarmTreatment(),
      .includesFajrWakeFrequencyQuestion = config.includesFajrWakeFrequencyQuestion(),
      .isCurrentStep = std::move(isCurrentStep),
      .lastNavigationDirection = std::move(direction),
      .lastTransitionSourceStepId = std::move(lastSource),
      .services = services};
  auto registry = OnboardingV5StepRegistry::buildSteps(flow);
  const auto ids = config.effectiveStepIds();
  // Must come before the rows are fetched: it reports bad ids with a message that names them,
  // where `at` in the loop would only throw std::out_of_range.
  checkOnboardingFlowSteps(ids, registry, "v5");
  ZandrelLogger::debug("Onboarding v5 flow: " + std::to_string(ids.size()) + " steps (excluded: " +
                       joined(config.excludedStepIds(), "{", "}") + ")");
  OnboardingFlowDefinition definition;
  // The id list sets both the order and the selection; a registered row whose id is not listed
  // never enters the flow. Rows are copied, so the registry can be dropped afterwards.
  for (const auto& id : ids) definition.steps.push_back(registry.at(id));
  co_return definition;
}

}  // namespace tessarin
