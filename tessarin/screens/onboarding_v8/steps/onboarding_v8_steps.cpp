/*
 * Maps each v8 step to what the stage needs to show it: the assets to warm, a builder for its page
 * and, for two steps, an action on arrival. specFor is the table handed to the production stage.
 * Its builders run later, with a scope that carries the visit's facts and arrival and whose next()
 * moves the flow on. Steps with similar pages share a case, and those without one get a question
 * or value page looked up by wire text. Some steps also write preferences before they move on.
 */
#include "tessarin/screens/onboarding_v8/steps/onboarding_v8_steps.h"

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_page_final_v3.h"
#include "tessarin/screens/onboarding_kit/exits/onboarding_v4_exits.h"
#include "tessarin/screens/onboarding_kit/onboarding_v4_questions.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_athan_pages_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_busy_schedule_pages_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_core_setup_pages_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_dua_tahajjud_pages_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_fajr_easier_question_page_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_feature_previews_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_orvessa_intro_page_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_orvessa_setup_question_page_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_fajr_benefits_pages_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_fajr_smart_alarm_demo_page_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_global_users_page_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_goals_story_pages_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_motivation_pages_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_outcomes_page_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_phone_usage_pages_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_question_pages_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_rating_page_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_salaam_page_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_value_pages_v4.h"
#include "tessarin/screens/onboarding_v8/stage/onboarding_v8_stage.h"

namespace tessarin::onboarding_v8 {

using enum StepId;
using onboarding_route::ImageWarm;
using onboarding_route::LottieWarm;

namespace {

std::string asset(const std::string& name) { return "assets/onboarding/" + name; }

// The page of a question or value step, Continue calling `onContinue`.
ui::WidgetPtr page(StepId step, std::function<void()> onContinue, std::function<void(const std::string&)> onSelect = {}) {
  // The questions are asked first, and a step not found among them is taken as a value step. Only
  // question pages receive onSelect, so a callback passed along for a value step is dropped. The
  // wire text is the key in both cases.
  if (const auto* question = onboardingV4Question(wire(step))) {
    return onboardingV4QuestionPage(*question, std::move(onContinue), std::move(onSelect));
  }
  return onboardingValuePageV4(wire(step), std::move(onContinue));
}

// Starts the write and returns without waiting, so the flow can move on at once. The caller does
// not learn how the write ended.
void writeBool(const std::string& key, bool value) {
  runtime::unawaited(platform::SharedPrefs::instance().setBool(key, value), "onboarding answer action");
}

// Names the images and animations to load ahead for a step. An empty list means there is nothing
// to warm, which is also what a new step gets until it has a case here. A path has to match the
// one the page draws, or warming it does nothing for that page.
std::vector<onboarding_route::WarmAsset> warmFor(StepId step) {
  switch (step) {
    case salaam: return {LottieWarm(asset("zandrel-prayer-page-timelapse.json"))};
    case adFreeUpsell: return {ImageWarm(asset("ads_free.webp"))};
    case globalUsersUpsell: return {LottieWarm(asset("zandrel-user-counter.json"))};
    case builtByMuslimsUpsell: return {ImageWarm(asset("zandrel_team_flags.webp"))};
    case beautifulDesignUpsell: return {ImageWarm(asset("beautiful_design_example.webp"))};
    case accuratePrayerTimesUpsell: return {ImageWarm(asset("arrow_bullseye.webp"))};
    case athanUpsell: return {LottieWarm(kFullAthanLockScreenAsset)};
    case athanPermission: return {ImageWarm(asset("smart_alarm_permission.webp"))};
    // This image and the streak animation further down lie outside assets/onboarding/, so their
    // paths are written in full instead of going through asset().
    case answeredDuaNotification: return {ImageWarm("assets/crescent_logo.png")};
    case tahajjudTime: return {ImageWarm(asset("tahajjud_time.webp"))};
    case supporterWatchUpsell:
    case appleWatchUpsell: return {LottieWarm(asset("apple_watch_onboarding_demo.json"))};
    case prayerSectionStart: return {ImageWarm(asset("sujood.webp"))};
    case widgetUpsell:
      // The watch animation is listed here as well as under appleWatchUpsell, the step that
      // follows this one when watchSteps holds. It is warmed here whether or not that fact holds.
      return {ImageWarm(asset("busy_schedule_widget_preview.webp")), LottieWarm(asset("apple_watch_onboarding_demo.json"))};
    case orvessaIntro: return {LottieWarm(asset("orvessa_demo.json"))};
    case trackerIntro: return {ImageWarm(asset("tracker_overview_cards.webp"))};
    case trackerStreakWidget: return {LottieWarm("assets/premium/day_streak_lockscreen_notification.json")};
    case trackerMenstruationMode: return {ImageWarm(asset("tracker_menstruation_mode.webp"))};
    case laNudgeUpsell: return {LottieWarm(asset("live-activity-lockscreen.json"))};
    case laNudgeQuestion: return {ImageWarm(asset("la_nudge_dhuhr_snapshot.png"))};
    case fajrSectionStart: return {LottieWarm(asset("fajr_alarm_rakat_scale.json"))};
    case fajrSmartAlarmDemo: return {LottieWarm(asset("fajr-full-story.json"))};
    case fajrAlarmUpsell: return {ImageWarm(asset("fajr_alarm_shortcut_preview.webp"))};
    case prayerHabitOutcome: return {LottieWarm(asset("outcomes_prayer_habit_graph.json"))};
    default: return {};
  }
}

}  // namespace

// True only for a forward move straight from prayerOutcomeQuestion. Going back to the step does
// not count, and neither does an arrival with no previous step, since an empty movedFrom compares
// unequal to any step.
bool animatesHabitOutcome(const onboarding_route::Arrival& arrival, std::optional<StepId> movedFrom) {
  return arrival.movedForward() && movedFrom == prayerOutcomeQuestion;
}

// The same three conditions as the supporter fact in Flow::value. They have to stay equal, because
// goalsStart stands in both the supporter and the other list, and this test alone decides which of
// its two pages is shown.
bool showsSupporterIntro(const RouteFacts& facts) {
  return !facts.session.heroPagesExcluded && facts.session.alarmAvailable && facts.ageEligible;
}

// Makes a new spec on each call. The builders capture the step by value and copy the scope handle
// into every callback that uses it, because these outlive the call that made them: Continue is
// pressed after the builder has returned, when a reference to its parameter would dangle.
StepSpec specFor(StepId step) {
  StepSpec entry;
  entry.warm = warmFor(step);
  switch (step) {
    // Both callbacks move on, but only the first stores an answer. The second leaves whatever is
    // stored under that key untouched. The write is started before next() and not waited for.
    case athanPrayerPicker:
      entry.build = [](const ScopeHandle& scope) -> ui::WidgetPtr {
        auto s = scope;
        return OnboardingAthanPrayerPickerPageV4(
            [s] {
              runtime::unawaited(platform::SharedPrefs::instance().setString("onboarding_v4_athan_upsell", "Yes"),
                                 "athan answer");
              s->next();
            },
            [s] { s->next(); });
      };
      break;
    case answeredDuaNotification:
      entry.build = [step](const ScopeHandle& scope) {
        auto s = scope;
        return page(
            step,
            [s] {
              // Continue brings no value with it, so the answer is read back from preferences
              // under the question's storage key. Anything but "Yes" counts as no. Both settings
              // are written either way, so a user who comes back and changes yes to no also
              // overwrites the earlier true.
              const bool yes = platform::SharedPrefs::instance().getString(fullStorageKey(
                                   OnboardingQuestionKey::answeredDuaNotification)) == "Yes";
              writeBool("istijabahNotifications", yes);
              writeBool("istijabahOn", yes);
              s->next();
            },
            [](const std::string& value) {
              // Handed to the question page as onSelect, apart from Continue: choosing "Yes" sets
              // off the demo notification, while the settings above are written only on Continue.
              // It captures nothing, so it does not depend on the scope.
              if (value == "Yes") runtime::unawaited(showIstijabahConfirmationNotification(), "Istijabah demo");
            });
      };
      break;
    case laNudgeQuestion:
      entry.build = [step](const ScopeHandle& scope) {
        auto s = scope;
        return page(step, [s] {
          // As with the dua question, the stored answer is read on Continue and anything but "Yes"
          // is written as false, so an earlier opt-in does not survive a changed answer.
          const bool yes =
              platform::SharedPrefs::instance().getString(fullStorageKey(OnboardingQuestionKey::laNudgeQuestion)) == "Yes";
          writeBool("onboardingV4LaNudgeOptIn", yes);
          s->next();
        });
      };
      break;
    case customizationStart:
    case location:
    case alwaysLocation:
    case madhab:
    case notifications:
    case athanUpsell:
    case athanPermission:
    case fajrAlarmUpsell:
    case pickReminder:
    case supporterPickReminder:
    case motivationalNotificationsUpsell:
    case motivationalNotificationsQuestion:
      // These pages need nothing from the scope but next(), so they share one builder and a second
      // switch picks the page. The two switches belong together: a step added only to the outer
      // labels would land in the inner default and show the notifications page.
      entry.build = [step](const ScopeHandle& scope) -> ui::WidgetPtr {
        auto s = scope;
        std::function<void()> next = [s] { s->next(); };
        switch (step) {
          case customizationStart: return OnboardingSetupStartPageV4(next);
          case location: return OnboardingLocationPageV4(next);
          case alwaysLocation: return OnboardingAlwaysLocationPageV4(next);
          case madhab: return OnboardingMadhabPageV4(next);
          case athanUpsell: return OnboardingAthanUpsellPageV4({.onNext = next});
          case athanPermission: return OnboardingAthanPermissionPageV4(next);
          case fajrAlarmUpsell: return OnboardingFajrAlarmShortcutPageV4(next);
          // Both reminder steps show the same page; they differ only in their place on the route,
          // one in the supporter list and one in the other.
          case pickReminder:
          case supporterPickReminder: return OnboardingPrayerReminderPageV4(next);
          case motivationalNotificationsUpsell: return OnboardingMotivationalNotificationsPageV4(next);
          case motivationalNotificationsQuestion: return OnboardingMotivationalNotificationsQuestionPageV4(next);
          default: return OnboardingNotificationsPageV4(next);
        }
      };
      break;
    case fajrEasierQuestion:
      entry.build = [](const ScopeHandle& scope) -> ui::WidgetPtr {
        auto s = scope;
        // This step stands in both the smart alarm list and the plain one, so the step alone does
        // not tell the page which it is in. The session fact is passed along for that;
        // fajrSectionStart below is in the same position.
        return OnboardingFajrEasierQuestionPageV4(
            {.onNext = [s] { s->next(); }, .smartAlarmTreatment = scope->facts().session.smartAlarmTreatment});
      };
      break;
    case fajrSmartAlarmDemo:
      entry.build = [](const ScopeHandle& scope) -> ui::WidgetPtr {
        auto s = scope;
        // isSettled() is read when the page is built, not watched, so the page learns of a change
        // only by being built again. The other pages with isActive work the same way.
        return OnboardingFajrSmartAlarmDemoPageV4({.onNext = [s] { s->next(); }, .isActive = scope->isSettled()});
      };
      break;
    case fajrSectionStart:
      entry.build = [](const ScopeHandle& scope) -> ui::WidgetPtr {
        auto s = scope;
        return OnboardingFajrBenefitsPageV4(
            {.onNext = [s] { s->next(); }, .smartAlarmTreatment = scope->facts().session.smartAlarmTreatment});
      };
      break;
    case orvessaIntro:
      entry.build = [](const ScopeHandle& scope) -> ui::WidgetPtr {
        auto s = scope;
        return OnboardingOrvessaIntroPageV4([s] { s->next(); });
      };
      break;
    case orvessaAppPickerDemo:
      entry.build = [](const ScopeHandle& scope) -> ui::WidgetPtr {
        auto s = scope;
        return OnboardingOrvessaAppPickerDemoPageV4([s] { s->next(); });
      };
      break;
    case orvessaSetupQuestion:
      entry.build = [](const ScopeHandle& scope) -> ui::WidgetPtr {
        auto s = scope;
        return OnboardingOrvessaSetupQuestionPageV4([s] { s->next(); });
      };
      break;
    case salaam:
      entry.build = [](const ScopeHandle& scope) -> ui::WidgetPtr {
        auto s = scope;
        return OnboardingSalaamPageV4({.onNext = [s] { s->next(); }});
      };
      break;
    case rating:
    case reframeSalah:
    case prayerSectionStart:
    case priorityPage:
    case allahPriorityPage:
      // Built like the larger group above, with rating as the inner default. A step added to these
      // labels without an inner case would therefore show the rating page.
      entry.build = [step](const ScopeHandle& scope) -> ui::WidgetPtr {
        auto s = scope;
        std::function<void()> next = [s] { s->next(); };
        switch (step) {
          case reframeSalah: return OnboardingPurposePageV4({.onNext = next});
          case prayerSectionStart: return OnboardingPrayerVersePageV4({.onNext = next});
          case priorityPage: return OnboardingTestimonialsPageV4({.onNext = next});
          case allahPriorityPage: return OnboardingAllahPriorityPageV4({.onNext = next});
          default: return OnboardingRatingPageV4({.onNext = next});
        }
      };
      break;
    case globalUsersUpsell:
      entry.build = [](const ScopeHandle& scope) -> ui::WidgetPtr {
        auto s = scope;
        return OnboardingGlobalUsersPageV4({.onNext = [s] { s->next(); }, .isActive = scope->isSettled()});
      };
      break;
    case goalsStart:
      entry.build = [](const ScopeHandle& scope) {
        auto s = scope;
        // Facts come from the visit, so the choice between the two pages is made each time the
        // page is built.
        if (showsSupporterIntro(scope->facts())) return ui::WidgetPtr(OnboardingSupporterIntroPageV4([s] { s->next(); }));
        return ui::WidgetPtr(OnboardingGoalsStartPageV4({.onNext = [s] { s->next(); }}));
      };
      break;
    // The supporter list and the other list each have their own watch step, but both show this one
    // preview. The question steps that follow them have no case here and go through page().
    case appleWatchUpsell:
    case supporterWatchUpsell:
      entry.build = [](const ScopeHandle& scope) -> ui::WidgetPtr {
        auto s = scope;
        return OnboardingAppleWatchPreviewPageV4({.onNext = [s] { s->next(); }, .isActive = scope->isSettled()});
      };
      break;
    case widgetUpsell:
    case trackerIntro:
    case trackerStreakWidget:
    case laNudgeUpsell:
    case duaSectionStart:
    case tahajjudIntro:
    case tahajjudTime:
      // tahajjudTime is the inner default here, so the same care applies when a step joins these
      // labels.
      entry.build = [step](const ScopeHandle& scope) -> ui::WidgetPtr {
        auto s = scope;
        std::function<void()> next = [s] { s->next(); };
        switch (step) {
          case widgetUpsell: return OnboardingWidgetPreviewPageV4({.onNext = next});
          case trackerIntro: return OnboardingTrackerIntroPageV4(next);
          case trackerStreakWidget: return OnboardingTrackerStreakWidgetPageV4({.onNext = next});
          case laNudgeUpsell: return OnboardingLaNudgePreviewPageV4(next);
          case duaSectionStart: return OnboardingDuaSectionStartPageV4({.onNext = next});
          case tahajjudIntro: return OnboardingTahajjudIntroPageV4(next);
          default: return OnboardingTahajjudTimePageV4(next);
        }
      };
      break;
    case prayerHabitOutcome:
      entry.build = [](const ScopeHandle& scope) {
        auto s = scope;
        // isActive and playGraph are separate: a settled page reached by going back or by resuming
        // is active but does not play the graph. Coming forward from prayerOutcomeQuestion gives
        // playGraph true from the first build, even before the page has settled.
        return OnboardingPrayerHabitOutcomePageV4({.onNext = [s] { s->next(); },
                                                   .isActive = scope->isSettled(),
                                                   .playGraph = animatesHabitOutcome(scope->arrival(), scope->movedFrom())});
      };
      break;
    case phoneUsageQuestion:
    case phoneUsageResultHours:
    case phoneUsageResultBreakCycle:
      entry.build = [step](const ScopeHandle& scope) -> ui::WidgetPtr {
        auto s = scope;
        std::function<void()> next = [s] { s->next(); };
        if (step == phoneUsageQuestion) return OnboardingPhoneUsageQuestionPageV4({.onNext = next});
        if (step == phoneUsageResultHours) return OnboardingPhoneUsageResultHoursPageV4({.onNext = next});
        // Only phoneUsageResultBreakCycle is left at this point, as the two tests above have
        // returned for the other steps of this case.
        return OnboardingPhoneUsageResultBreakCyclePageV4(next);
      };
      break;
    case finalStep:
      // The shared final page completes the onboarding itself.
      entry.build = [](const ScopeHandle&) -> ui::WidgetPtr { return OnboardingPageFinalV3(AnalyticsEvent::onboardingV4Completed); };
      break;
    default:
      // Covers the remaining steps, such as quizFactors, genderQuestion and ageQuestion; page()
      // finds out whether each is a question. A new step without a case also ends up here, so its
      // wire text must be known to one of the two page functions.
      entry.build = [step](const ScopeHandle& scope) {
        auto s = scope;
        return page(step, [s] { s->next(); });
      };
  }
  // On the route motivationQuestion lies behind heroControl, so a session without hero pages never
  // walks onto it. For such a session widgetUpsell, the first step of the non-supporter list that
  // does not ask for heroControl, schedules instead. With hero pages in, widgetUpsell does
  // nothing, so a walk through both steps schedules once.
  if (step == motivationQuestion) {
    entry.onArrive = [](ArrivalScope& arrival) { arrival.scheduleEarlyNotifications(); };
  } else if (step == widgetUpsell) {
    entry.onArrive = [](ArrivalScope& arrival) {
      if (arrival.facts().session.heroPagesExcluded) arrival.scheduleEarlyNotifications();
    };
  }
  return entry;
}

// Only the step table is given. The empty effects factory and parts make the stage use
// OnboardingV8Effects and the defaults from withDefaultParts.
ui::WidgetPtr productionStage() { return OnboardingV8Stage({.specFor = specFor}); }

}  // namespace tessarin::onboarding_v8
