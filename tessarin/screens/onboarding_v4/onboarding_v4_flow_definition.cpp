/*
 * Turns the resolved configuration into the ordered steps the v4 pager shows. Creation takes the
 * services while the screen exists, waits for the watch check and the configuration, looks at the
 * screen again, then builds a registry of steps by id and copies out the configured ones in order.
 * The steps' closures outlive that work, so they hold copies of flags and getters and read stored
 * answers when a button is pressed. Where a step jumps over pages that do not apply, a back target
 * elsewhere in the registry leads back over the same gap, so the two have to be changed together.
 */
#include "tessarin/screens/onboarding_v4/onboarding_v4_flow_definition.h"

#include <algorithm>
#include <set>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_flow_check.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_page_final_v3.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_progress_storage.h"
#include "tessarin/screens/onboarding_kit/onboarding_v4_questions.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_athan_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_busy_schedule_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_core_setup_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_dua_tahajjud_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_fajr_easier_question_page_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_feature_previews_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_orvessa_intro_page_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_orvessa_setup_question_page_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_fajr_benefits_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_fajr_smart_alarm_demo_page_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_global_users_page_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_goals_story_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_motivation_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_outcomes_page_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_phone_usage_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_question_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_rating_page_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_salaam_page_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_value_pages_v4.h"
#include "tessarin/services/onboarding/onboarding_v4_experiments.h"
#include "tessarin/services/onboarding/onboarding_v4_supporter_flow.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/widgets/framework.h"

namespace tessarin {

namespace {

using Nav = OnboardingNavigation;
using Continue = std::function<void(const Nav&)>;

// The separator goes before each id but the first: a and b between braces give {a, b}, and an
// empty list gives {}.
std::string joined(const std::vector<std::string>& ids, const char* open, const char* close) {
  std::string out = open;
  for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? ", " : "") + ids[i];
  return out + close;
}

// Starts the write and does not wait, so the caller can move to the next page in the same tap.
void writeBool(platform::SharedPreferences& prefs, const std::string& key, bool value) {
  runtime::unawaited(prefs.setBool(key, value), "onboarding answer action");
}

// False for "No" and also for a question that was never answered, so a missing answer switches
// things off.
bool storedYes(platform::SharedPreferences& prefs, OnboardingQuestionKey key) {
  return prefs.getString(fullStorageKey(key)) == "Yes";
}

// A step over its question or value page; `onContinue` gets the navigation the pager hands in.
OnboardingStep step(const std::string& id, Continue onContinue, std::function<void(const std::string&)> onSelect = {}) {
  // The builder runs long after this function has returned, so it holds copies of the id and both
  // handlers. The page is looked up on each build: an id with a v4 question gets the question
  // page, any other the value page, which ignores onSelect.
  return {.id = id, .builder = [id, onContinue, onSelect](const Nav& nav) -> ui::WidgetPtr {
            std::function<void()> next = [nav, onContinue] { onContinue(nav); };
            if (const auto* question = onboardingV4Question(id)) return onboardingV4QuestionPage(*question, next, onSelect);
            return onboardingValuePageV4(id, next);
          }};
}

const Continue kNext = [](const Nav& nav) { nav.next(); };

}  // namespace

// If the pager refuses the jump, the user still moves on by one page, so a button is not left dead
// when its target is not available.
void OnboardingV4StepRegistry::jumpToStep(const Nav& navigation, const std::string& id) {
  if (!navigation.animateToStep(id)) navigation.next();
}

// An unanswered gender question counts as not female, so such a user takes the men's route through
// the tracker pages.
bool OnboardingV4StepRegistry::isFemaleGenderSelected(platform::SharedPreferences& prefs) {
  return prefs.getString(fullStorageKey(OnboardingQuestionKey::genderQuestion)) == "Female";
}

// Evaluated at each call, not once per flow. The variant is asked for only when the user is
// eligible.
bool OnboardingV4StepRegistry::laNudgeStepActive() {
  return OnboardingV4LaNudgeExperiment::isEligible() &&
         OnboardingV4LaNudgeExperiment::activeVariant() == OnboardingV4LaNudgeVariant::optIn;
}

// Registers steps regardless of whether this user's flow contains them; the configured ids pick
// from the result later. The map sorts by id, so the order of the calls here is not the order of
// the pages.
std::map<std::string, OnboardingStep> OnboardingV4StepRegistry::buildSteps(const OnboardingV4FlowContext& c) {
  std::map<std::string, OnboardingStep> steps;
  // The id serves as the key before the step is moved into place. Adding the same id twice
  // replaces the earlier step without a warning.
  auto add = [&](OnboardingStep s) { steps[s.id] = std::move(s); };
  // The first Fajr page and the last tracker page depend on the configuration. Both names are
  // fixed here once, so the jumps forward and the back targets agree on them.
  const std::string fajrEntry = c.includesFajrWakeFrequencyQuestion ? "fajr_wake_frequency_question" : "fajr_section_start";
  const std::string trackerExit = c.includesTrackerStreakWidget ? "tracker_streak_widget" : "orvessa_setup_question";
  // A getter, not the store itself: it is called when a button is pressed and so sees answers
  // given after the steps were built.
  const auto prefs = c.services.prefs;

  // Men leave the tracker pages for the nudge or the Fajr section; women go on to menstruation.
  const Continue leaveMaleTrackerExitStep = [fajrEntry, prefs](const Nav& nav) {
    // Women return before the fork because they cross it one page later, on leaving the
    // menstruation step. Either route crosses it once on the way forward, and in both the crossing
    // comes before the check for the nudge.
    if (isFemaleGenderSelected(prefs())) return nav.next();
    OnboardingV4LaNudgeExperiment::crossFork();
    jumpToStep(nav, laNudgeStepActive() ? "la_nudge_upsell" : fajrEntry);
  };
  // Back from the Fajr pages to the last page this user saw before them.
  auto fajrBack = [trackerExit, prefs]() -> std::optional<std::string> {
    // With the nudge active the user came through the nudge pages, so no target is named.
    // Otherwise women return to the menstruation page and men to the last tracker page, over the
    // pages their jump left out.
    if (laNudgeStepActive()) return std::nullopt;
    if (isFemaleGenderSelected(prefs())) return std::string("tracker_menstruation_mode");
    return trackerExit;
  };

  for (const char* id :
       {"privacy_upsell", "ad_free_upsell",
        "built_by_muslims_upsell", "beautiful_design_upsell", "accurate_prayer_times_upsell", "quiz_factors",
        "gender_question", "age_question", "top_goal_question", "stopping_you_question", "prayer_routine_question",
        "qada_help_question", "missed_prayers_question", "apple_watch_question", "fajr_wake_frequency_question",
        "prayer_outcome_question"}) {
    add(step(id, kNext));
  }
  // The set-up pages: each moves on with next.
  auto setUp = [&](const char* id, auto make) {
    // The factory is kept by value and called on each build with a handler bound to that build's
    // navigation. The generic parameter lets each caller name its own page class.
    add({.id = id, .builder = [make](const Nav& nav) -> ui::WidgetPtr { return make([nav] { nav.next(); }); }});
  };
  setUp("orvessa_intro", [](std::function<void()> next) { return OnboardingOrvessaIntroPageV4(std::move(next)); });
  setUp("orvessa_app_picker_demo", [](std::function<void()> next) { return OnboardingOrvessaAppPickerDemoPageV4(std::move(next)); });
  setUp("rating", [](std::function<void()> next) { return OnboardingRatingPageV4({.onNext = std::move(next)}); });
  setUp("reframe_salah", [](std::function<void()> next) { return OnboardingPurposePageV4({.onNext = std::move(next)}); });
  setUp("prayer_section_start", [](std::function<void()> next) { return OnboardingPrayerVersePageV4({.onNext = std::move(next)}); });
  setUp("priority_page", [](std::function<void()> next) { return OnboardingTestimonialsPageV4({.onNext = std::move(next)}); });
  setUp("allah_priority_page", [](std::function<void()> next) { return OnboardingAllahPriorityPageV4({.onNext = std::move(next)}); });
  // Whether the page is active is decided while it is built, so it changes only with a rebuild;
  // the coordinator's table asks for one on each model change. Without a way to ask for the
  // current step the page stays inactive.
  add({.id = "global_users_upsell", .builder = [isCurrent = c.isCurrentStep](const Nav& nav) -> ui::WidgetPtr {
         return OnboardingGlobalUsersPageV4(
             {.onNext = [nav] { nav.next(); }, .isActive = isCurrent && isCurrent("global_users_upsell")});
       }});
  setUp("customization_start", [](std::function<void()> next) { return OnboardingSetupStartPageV4(std::move(next)); });
  setUp("location", [](std::function<void()> next) { return OnboardingLocationPageV4(std::move(next)); });
  setUp("always_location", [](std::function<void()> next) { return OnboardingAlwaysLocationPageV4(std::move(next)); });
  setUp("madhab", [](std::function<void()> next) { return OnboardingMadhabPageV4(std::move(next)); });
  setUp("notifications", [](std::function<void()> next) { return OnboardingNotificationsPageV4(std::move(next)); });
  add({.id = "athan_upsell", .builder = [](const Nav& nav) -> ui::WidgetPtr {
         return OnboardingAthanUpsellPageV4({.onNext = [nav] { nav.next(); }});
       }});
  setUp("athan_permission", [](std::function<void()> next) { return OnboardingAthanPermissionPageV4(std::move(next)); });
  setUp("fajr_alarm_upsell", [](std::function<void()> next) { return OnboardingFajrAlarmShortcutPageV4(std::move(next)); });
  setUp("pick_reminder", [](std::function<void()> next) { return OnboardingPrayerReminderPageV4(std::move(next)); });
  setUp("motivational_notifications_upsell",
        [](std::function<void()> next) { return OnboardingMotivationalNotificationsPageV4(std::move(next)); });
  setUp("motivational_notifications_question",
        [](std::function<void()> next) { return OnboardingMotivationalNotificationsQuestionPageV4(std::move(next)); });
  // The feature and story pages.
  setUp("phone_usage_question",
        [](std::function<void()> next) { return OnboardingPhoneUsageQuestionPageV4({.onNext = std::move(next)}); });
  setUp("phone_usage_result_hours",
        [](std::function<void()> next) { return OnboardingPhoneUsageResultHoursPageV4({.onNext = std::move(next)}); });
  setUp("phone_usage_result_break_cycle",
        [](std::function<void()> next) { return OnboardingPhoneUsageResultBreakCyclePageV4(std::move(next)); });
  setUp("tracker_intro", [](std::function<void()> next) { return OnboardingTrackerIntroPageV4(std::move(next)); });
  setUp("tahajjud_intro", [](std::function<void()> next) { return OnboardingTahajjudIntroPageV4(std::move(next)); });
  setUp("tahajjud_time", [](std::function<void()> next) { return OnboardingTahajjudTimePageV4(std::move(next)); });
  // Both watch steps report as "apple_watch_upsell"; each is active while it is current.
  for (const char* id : {"apple_watch_upsell", "supporter_watch_upsell"}) {
    // The name is copied into a string the closure owns and compared as this step's own id, so two
    // steps showing the same page are not active together.
    add({.id = id, .builder = [id = std::string(id), isCurrent = c.isCurrentStep](const Nav& nav) -> ui::WidgetPtr {
           return OnboardingAppleWatchPreviewPageV4({.onNext = [nav] { nav.next(); }, .isActive = isCurrent && isCurrent(id)});
         }});
  }
  add({.id = "prayer_habit_outcome",
       .builder = [isCurrent = c.isCurrentStep, direction = c.navigationDirection,
                   source = c.lastTransitionSourceStepId](const Nav& nav) -> ui::WidgetPtr {
         // The graph plays only on arrival from its question. Coming back from a later page, or
         // opening here with no source step, shows the page without it; missing getters count as
         // no.
         const bool forwardFromQuestion = direction && source &&
                                          direction() == OnboardingV4NavigationDirection::forward &&
                                          source() == std::optional<std::string>("prayer_outcome_question");
         return OnboardingPrayerHabitOutcomePageV4({.onNext = [nav] { nav.next(); },
                                                    .isActive = isCurrent && isCurrent("prayer_habit_outcome"),
                                                    .playGraph = forwardFromQuestion});
       }});
  // This step's action does not turn the page: in the context built below it ignores the
  // navigation and runs the completion behind its guard.
  add(step("where_hear_about_us", c.continueOrCompleteOnboarding));
  add(step("answered_dua_notification",
           [prefs](const Nav& nav) {
             auto& store = prefs();
             // One answer sets two switches, and both are written each time, so changing "Yes" to
             // "No" on a second visit turns both off again. The page moves on without waiting for
             // either write.
             const bool yes = storedYes(store, OnboardingQuestionKey::answeredDuaNotification);
             writeBool(store, "istijabahNotifications", yes);
             writeBool(store, "istijabahOn", yes);
             nav.next();
           }));
  add(step("tracker_menstruation_mode", [fajrEntry](const Nav& nav) {
    OnboardingV4LaNudgeExperiment::crossFork();
    // The nudge page is the next one for women, so an active nudge needs no jump; without it the
    // jump passes over the nudge pages to the first Fajr page.
    if (laNudgeStepActive()) return nav.next();
    jumpToStep(nav, fajrEntry);
  }));
  add(step("la_nudge_question", [prefs](const Nav& nav) {
    auto& store = prefs();
    // The opt-in is written on each pass, so a missing or changed answer replaces an earlier yes
    // with false.
    writeBool(store, OnboardingV4LaNudgeExperiment::kOptInKey, storedYes(store, OnboardingQuestionKey::laNudgeQuestion));
    nav.next();
  }));
  add(step("supporter_watch_question", [](const Nav& nav) { jumpToStep(nav, "final"); }));
  add({.id = "salaam", .builder = [](const Nav& nav) -> ui::WidgetPtr {
         return OnboardingSalaamPageV4({.onNext = [nav] {
           // The exposure is recorded when the user leaves the first page and before the move, not
           // when the page is merely shown.
           OnboardingV4HeroFlowExperiment::trackExposureAtFork();
           nav.next();
         }});
       }});
  // The goals page is chosen when it is built: the supporter intro leads into the custom block.
  const bool athan = c.includesAthanUpsellStep;
  add({.id = "goals_start", .builder = [athan](const Nav& nav) -> ui::WidgetPtr {
         // Eligibility is read once per build and shared by the page and its button, so the page
         // on screen and the route it leads to cannot disagree.
         const bool supporter = athan && OnboardingV4SupporterFlow::isEligible();
         std::function<void()> next = [nav, supporter, athan] {
           // Three cases: a supporter goes on into the custom block, a flow without the athan step
           // has nothing to skip, and an athan flow without the supporter part jumps over the
           // block to the motivation question.
           if (supporter || !athan) return nav.next();
           jumpToStep(nav, "motivation_question");
         };
         if (supporter) return OnboardingSupporterIntroPageV4(std::move(next));
         return OnboardingGoalsStartPageV4({.onNext = std::move(next)});
       }});
  auto motivation = step("motivation_question", kNext);
  // The early start of the notifications hangs on entering this step.
  motivation.onEnter = c.trySchedulePrayerNotificationsEarly;
  // The counterpart of the goals page's jump: back returns to that page instead of to the last
  // page of the block that was skipped.
  if (athan) motivation.backTarget = [] { return std::optional<std::string>("goals_start"); };
  add(motivation);
  auto widget = step("widget_upsell", kNext);
  // Only the id and the empty hooks of the generic step are kept; its page is replaced here.
  widget.builder = [](const Nav& nav) -> ui::WidgetPtr {
    return OnboardingWidgetPreviewPageV4({.onNext = [nav] { nav.next(); }});
  };
  // When the flow leaves the motivation question out, its hook would never run, so the widget page
  // takes it over. With the question present this page gets no hook.
  if (!c.includesMotivationQuestion) widget.onEnter = c.trySchedulePrayerNotificationsEarly;
  add(widget);
  const bool watch = c.includesWatchSteps;
  add({.id = "supporter_pick_reminder", .builder = [watch](const Nav& nav) -> ui::WidgetPtr {
         return OnboardingPrayerReminderPageV4([nav, watch] {
           // The watch pages follow only where the flow includes them; otherwise the supporter's
           // part ends here with a jump to the final page.
           if (watch) return nav.next();
           jumpToStep(nav, "final");
         });
       }});
  add({.id = "athan_prayer_picker", .builder = [](const Nav& nav) -> ui::WidgetPtr {
         // The page has two ways out: the first goes on to the following step, the second jumps to
         // the dua section over whatever lies between.
         return OnboardingAthanPrayerPickerPageV4([nav] { nav.next(); }, [nav] { jumpToStep(nav, "dua_section_start"); });
       }});
  auto dua = step("dua_section_start", kNext);
  dua.builder = [](const Nav& nav) -> ui::WidgetPtr {
    return OnboardingDuaSectionStartPageV4({.onNext = [nav] { nav.next(); }});
  };
  // Undoes the picker's jump: with a stored "No" in an athan flow, back returns to the picker. A
  // missing or different answer names no target. The value is read when it is asked for, since it
  // can change after the steps are built.
  dua.backTarget = [athan, prefs]() -> std::optional<std::string> {
    if (athan && prefs().getString("onboarding_v4_athan_upsell") == "No") {
      return std::string("athan_prayer_picker");
    }
    return std::nullopt;
  };
  add(dua);
  const bool streak = c.includesTrackerStreakWidget;
  add({.id = "orvessa_setup_question", .builder = [streak, leaveMaleTrackerExitStep](const Nav& nav) -> ui::WidgetPtr {
         return OnboardingOrvessaSetupQuestionPageV4([nav, streak, leaveMaleTrackerExitStep] {
           // With the streak page in the flow this is not yet the last tracker page, so it only
           // moves on and the streak page takes the fork. Otherwise the fork is taken here, in
           // line with the tracker exit chosen above.
           if (streak) return nav.next();
           leaveMaleTrackerExitStep(nav);
         });
       }});
  add({.id = "tracker_streak_widget", .builder = [leaveMaleTrackerExitStep](const Nav& nav) -> ui::WidgetPtr {
         return OnboardingTrackerStreakWidgetPageV4({.onNext = [nav, leaveMaleTrackerExitStep] { leaveMaleTrackerExitStep(nav); }});
       }});
  auto nudge = step("la_nudge_upsell", kNext);
  nudge.builder = [](const Nav& nav) -> ui::WidgetPtr { return OnboardingLaNudgePreviewPageV4([nav] { nav.next(); }); };
  // Men reached the nudge by a jump over the menstruation page and go back over it. Women came
  // from that page, so no target is named for them.
  nudge.backTarget = [trackerExit, prefs]() -> std::optional<std::string> {
    if (isFemaleGenderSelected(prefs())) return std::nullopt;
    return trackerExit;
  };
  add(nudge);
  // Has to come after the loop that adds this step: indexing a missing id would quietly create an
  // empty one.
  steps["fajr_wake_frequency_question"].backTarget = fajrBack;
  const bool treatment = c.usesFajrSmartAlarmTreatment;
  OnboardingStep fajr{.id = "fajr_section_start", .builder = [treatment](const Nav& nav) -> ui::WidgetPtr {
                        return OnboardingFajrBenefitsPageV4({.onNext = [nav] { nav.next(); }, .smartAlarmTreatment = treatment});
                      }};
  // The smart alarm treatment names no target, so the shared Fajr rule applies only without it.
  fajr.backTarget = [treatment, fajrBack]() -> std::optional<std::string> {
    if (treatment) return std::nullopt;
    return fajrBack();
  };
  add(fajr);
  add({.id = "fajr_smart_alarm_demo", .builder = [isCurrent = c.isCurrentStep](const Nav& nav) -> ui::WidgetPtr {
         return OnboardingFajrSmartAlarmDemoPageV4(
             {.onNext = [nav] { nav.next(); }, .isActive = isCurrent && isCurrent("fajr_smart_alarm_demo")});
       }});
  add({.id = "fajr_easier_question", .builder = [treatment](const Nav& nav) -> ui::WidgetPtr {
         return OnboardingFajrEasierQuestionPageV4({.onNext = [nav] { nav.next(); }, .smartAlarmTreatment = treatment});
       }});
  // The shared final page completes the onboarding itself.
  OnboardingStep final{.id = "final", .builder = [](const Nav&) -> ui::WidgetPtr {
                         return OnboardingPageFinalV3(AnalyticsEvent::onboardingV4Completed);
                       }};
  // Mirrors the two jumps to the final page: supporters return to the page they left, the watch
  // question when the flow has the watch steps and the reminder page when it does not. Eligibility
  // is read again at that moment.
  final.backTarget = [athan, watch]() -> std::optional<std::string> {
    if (athan && OnboardingV4SupporterFlow::isEligible()) {
      return std::string(watch ? "supporter_watch_question" : "supporter_pick_reminder");
    }
    return std::nullopt;
  };
  add(final);
  return steps;
}

void OnboardingV4FlowDefinition::check(const std::vector<std::string>& ids,
                                       const std::map<std::string, OnboardingStep>& registry, const std::string& flow) {
  checkOnboardingFlowSteps(ids, registry, flow);
}

// A coroutine whose parameters are taken by value, so they live in its frame across the waits. It
// fails with an exception if the screen goes away meanwhile, and then no definition reaches the
// pager.
runtime::Future<OnboardingFlowDefinition> OnboardingV4FlowDefinition::create(
    OnboardingContextGetter screen, std::function<bool(const std::string&)> isCurrentStep,
    std::function<OnboardingV4NavigationDirection()> direction, std::function<std::optional<std::string>()> lastSource,
    OnboardingV4DefinitionOptions o) {
  // Taken while the screen is there: the waits below may outlast it.
  auto* shown = screen ? screen() : nullptr;
  // Stays empty when there is no mounted screen at the start. The waits still run in that case,
  // and the check after them throws.
  std::optional<OnboardingServices> handed;
  if (shown && shown->mounted()) handed = OnboardingServices::of(*shown);
  bool paired = false;
  // Covers a check that throws at once as well as one whose future fails. In either case paired
  // keeps its false and the flow continues without the watch.
  try {
    paired = co_await (o.watchPaired ? o.watchPaired() : ProductionWatchConnectivityChecker().isPaired());
  } catch (const std::exception& e) {
    ZandrelLogger::error(std::string("Failed to check watch pairing status: ") + e.what());
  }
  // Read before the configuration is resolved because it is one of its inputs, and through the
  // services taken above, so it needs no context.
  const auto resumed = handed ? OnboardingV4ProgressStorage::readLastStepId(*handed) : std::nullopt;
  auto config = co_await (o.resolveConfiguration ? o.resolveConfiguration(paired, resumed)
                                                  : OnboardingV4FlowConfig::resolve(
                                                        {.isWatchPaired = paired, .resumedStepId = resumed}));
  // The context is asked for again because the pointer taken before the waits may no longer be
  // valid. Nothing from here to the end waits, so this one check covers the rest.
  auto* context = screen ? screen() : nullptr;
  if (!context || !context->mounted() || !handed)
    throw core::StateError("Onboarding v4 flow context is no longer mounted");

  const auto ids = config.effectiveStepIds();
  const auto services = *handed;
  std::function<std::optional<runtime::Future<void>>()> start = o.startEarlyNotifications;
  // The closure holds its own copy of the services, so a start triggered much later does not
  // depend on this function.
  if (!start) start = [services] { return startOnboardingV4EarlyNotifications(services); };
  // Shared by the copies of the handler that uses it, so repeated taps meet the same guard and a
  // second tap joins the completion under way instead of starting another.
  auto guard = std::make_shared<OnboardingV4CompletionGuard>(
      [screen, complete = o.complete]() { return complete ? complete(screen) : completeOnboardingV4(screen); });
  auto has = [&](const char* id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  // The watch, motivation and streak flags come from the final list of ids, not from the pairing
  // result, so the jumps match the steps the configuration really kept.
  OnboardingV4FlowContext flow{
      .continueOrCompleteOnboarding =
          [guard](const Nav&) { runtime::unawaited(guard->run(), "onboarding v4 completion"); },
      .trySchedulePrayerNotificationsEarly = onboardingEarlyNotificationsOnce(start),
      .usesFajrSmartAlarmTreatment = config.usesFajrSmartAlarmTreatment(),
      .includesFajrWakeFrequencyQuestion = config.includesFajrWakeFrequencyQuestion(),
      .includesAthanUpsellStep = config.includesAthanUpsellStep(),
      .includesWatchSteps = has("apple_watch_question"),
      .includesMotivationQuestion = has("motivation_question"),
      .includesTrackerStreakWidget = has("tracker_streak_widget"),
      .isCurrentStep = std::move(isCurrentStep),
      .navigationDirection = std::move(direction),
      .lastTransitionSourceStepId = std::move(lastSource),
      .services = services};
  auto registry = OnboardingV4StepRegistry::buildSteps(flow);
  // Checked before any step is looked up, while the ids and the registry can still be compared as
  // a whole.
  check(ids, registry);
  ZandrelLogger::debug("Onboarding v4 flow: " + std::to_string(ids.size()) + " steps (excluded: " +
                       joined(config.excludedStepIds(), "{", "}") + ")");
  OnboardingFlowDefinition definition;
  // The order comes from the configured ids alone. Each step is copied, registered steps that are
  // not listed are dropped, and an id without a step throws here instead of yielding an empty
  // page.
  for (const auto& id : ids) definition.steps.push_back(registry.at(id));
  co_return definition;
}

}  // namespace tessarin
