/*
 * Maps each step to its StepSpec: how to build its page and, for some steps, how many inner pages
 * it has, what to load ahead and what to do on arrival. `row` holds the whole mapping, and
 * `stepTable` and `specFor` differ just in the clock they give it. A page gets its way on, its
 * settled flag and the session facts it needs from the scope handle at build time, and acts on the
 * flow through callbacks that hold a copy of that handle. Stored answers are read and written by
 * the two small functions at the end.
 */
#include "tessarin/screens/onboarding_v9/steps/onboarding_v9_steps.h"

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_final_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_gender_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_outcomes_pages_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_salaam_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_always_location_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_choice_question_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_date_of_birth_pages_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_fajr_pages_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_customisation_start_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_feature_pair_pages_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_joining_loader_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_location_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_more_than_prayer_app_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_nav_bar_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_intro_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_radar_pages_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_radar_try_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_notifications_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_streak_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_tracker_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_widget_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_prayer_routine_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_prayer_times_reveal_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_rating_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_orvessa_pages_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_madhab_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_why_zandrel_page_v9.h"
#include "tessarin/screens/onboarding_v9/steps/onboarding_v9_step_stand_in.h"

namespace tessarin::onboarding_v9 {

namespace {

using enum StepId;
using Args = OnboardingStepStandInV9::Args;

// What a row hands to its page, besides the step.
struct Members {
  // The defaults describe a plain step: a way on and nothing else.
  bool next = true, back = false, skipNext = false, settled = false, clock = false;
  bool alarmAvailable = false, fajrSmartAlarm = false;
};

// Tells a return by a back move from other arrivals; pages use it to choose how they open.
bool arrivedBackward(const ScopeHandle& scope) { return scope->arrival().movedBackward(); }

// The row of a step the table has no page for (none of the flow's): the stand-in page with the
// members the row names.
StepSpec standIn(StepId step, Members m, Clock clock, std::function<void(const ScopeHandle&, Args&)> extra = {}) {
  StepSpec entry;
  // Everything is captured by value, because the builder runs after this function has returned.
  entry.build = [step, m, clock = std::move(clock), extra = std::move(extra)](const ScopeHandle& scope) -> ui::WidgetPtr {
    Args a{.step = step};
    if (m.next) a.onNext = [scope] { scope->next(); };
    if (m.back) a.onBack = [scope] { scope->back(); };
    if (m.skipNext) a.onSkipNext = [scope] { scope->skipNext(); };
    // A snapshot taken at build time, unlike the callbacks above, which reach the scope when they
    // are called.
    if (m.settled) a.isSettled = scope->isSettled();
    if (m.clock) a.clock = clock;
    // Left out, the member stays absent, which a page can tell from a fact that is false.
    if (m.alarmAvailable) a.alarmAvailable = scope->facts().session.alarmAvailable;
    if (m.fajrSmartAlarm) a.fajrSmartAlarm = scope->facts().session.fajrSmartAlarm;
    // Runs last, so a row can override what the flags set.
    if (extra) extra(scope, a);
    return OnboardingStepStandInV9(std::move(a));
  };
  return entry;
}

// A built page's row.
StepSpec page(std::function<ui::WidgetPtr(const ScopeHandle&)> build) {
  // Fills in the builder and leaves the other fields at their defaults; a row that needs more sets
  // them on the result.
  StepSpec entry;
  entry.build = std::move(build);
  return entry;
}

std::function<void()> next(const ScopeHandle& scope) {
  // The callback holds its own copy of the handle, since it is called long after the builder's
  // reference has gone.
  return [scope] { scope->next(); };
}

// Hung on the arrival at mosqueIntro and joiningLoader rather than on their builders, so building
// a page again does not ask again. A flow that visits both steps asks twice.
void scheduleEarly(ArrivalScope& arrival) { arrival.scheduleEarlyNotifications(); }

constexpr Members kNext{};

StepSpec row(StepId step, const Clock& clock) {
  // The switch has no default, so a compiler can warn when a new StepId lacks a row. Builders that
  // need the clock copy it: `clock` is a reference that may be to a temporary, as in specFor, and
  // would be gone when the page is built.
  switch (step) {
    case salaam: return page([](const ScopeHandle& scope) { return OnboardingSalaamPageV9({.onContinue = [scope] { scope->next(); }}); });
    case whyZandrel: {
      auto entry = page([](const ScopeHandle& scope) {
        return OnboardingWhyZandrelPageV9({.next = [scope] { scope->next(); },
                                           .claimBack = [scope](onboarding_route::BackHandler h) { return scope->claimBack(std::move(h)); },
                                           .reportPage = [scope](int index) { scope->reportPage(index); },
                                           .arrivedBackward = arrivedBackward(scope)});
      });
      // The stage's progress weighs this step as three pages where a plain step weighs one, so a
      // change in the number of inner pages has to be made here as well.
      entry.pageCount = 3;
      return entry;
    }
    case customizationStart:
      return page([](const ScopeHandle& scope) { return OnboardingCustomisationStartPageV9(next(scope), scope->isSettled()); });
    case notificationPermission: return page([](const ScopeHandle& scope) { return OnboardingNotificationPermissionPageV9(next(scope)); });
    case notifications:
      return page([](const ScopeHandle& scope) {
        return OnboardingNotificationsSetupPageV9(next(scope), scope->facts().session.alarmAvailable);
      });
    case location: return page([](const ScopeHandle& scope) { return OnboardingLocationPageV9(next(scope)); });
    case alwaysLocation: return page([](const ScopeHandle& scope) { return OnboardingAlwaysLocationPageV9(next(scope)); });
    case madhab: return page([](const ScopeHandle& scope) { return OnboardingMadhabPageV9(next(scope), scope->isSettled()); });
    case mosqueIntro: {
      auto entry = page([](const ScopeHandle& scope) {
        // The page has two ways on: `next` takes the ordinary one and `later` goes through
        // skipNext.
        return OnboardingMosqueIntroPageV9(
            {.next = next(scope), .later = [scope] { scope->skipNext(); }, .isSettled = scope->isSettled()});
      });
      entry.onArrive = scheduleEarly;
      return entry;
    }
    case mosque:
      return page([](const ScopeHandle& scope) { return OnboardingMosquePageV9({.next = next(scope), .isSettled = scope->isSettled()}); });
    case joiningLoader: {
      auto entry = page([](const ScopeHandle& scope) {
        // The stage draws no chrome on this step, so there is no back button above it and the page
        // needs its own way back.
        return OnboardingJoiningLoaderPageV9(next(scope), [scope] { scope->back(); }, scope->isSettled());
      });
      entry.onArrive = scheduleEarly;
      return entry;
    }
    case prayerTimesReveal:
      return page([clock](const ScopeHandle& scope) {
        // Also a step without chrome, hence the back callback. The clock is passed on as a
        // function, so a table made with a fixed clock fixes what this page reads.
        return OnboardingPrayerTimesRevealPageV9(
            {.next = [scope] { scope->next(); }, .back = [scope] { scope->back(); }, .isSettled = scope->isSettled(), .clock = clock});
      });
    case mosqueRadarTry:
      return page([clock](const ScopeHandle& scope) {
        return OnboardingMosqueRadarTryPageV9(
            {.onNext = next(scope), .onBack = [scope] { scope->back(); }, .isSettled = scope->isSettled(), .clock = clock});
      });
    case rating: return page([](const ScopeHandle& scope) { return OnboardingRatingPageV9(next(scope)); });
    case dateOfBirth: return page([](const ScopeHandle& scope) { return OnboardingDateOfBirthPageV9(next(scope)); });
    case hijriAgeReveal:
      return page([](const ScopeHandle& scope) { return OnboardingHijriAgeRevealPageV9(next(scope), scope->isSettled()); });
    case whereHearAboutUs:
      return page([](const ScopeHandle& scope) {
        return OnboardingChoiceQuestionV9({.questionKey = OnboardingQuestionKey::whereHearAboutUs,
                                           .title = [](const AppLocalizations& l) { return l.onboardingDiscoveryQuestion(); },
                                           .options = whereHearAboutUsOptions(),
                                           .onNext = [scope](const std::string&) { scope->next(); }});
      });
    case orvessaAppPickerDemo: return page([](const ScopeHandle& scope) { return OnboardingOrvessaAppPickerDemoPageV9(next(scope)); });
    case orvessaIntro: return page([](const ScopeHandle& scope) { return OnboardingOrvessaIntroPageV9(next(scope), scope->isSettled()); });
    case orvessaSetupQuestion:
      return page([](const ScopeHandle& scope) { return OnboardingOrvessaSetupQuestionPageV9(next(scope), scope->isSettled()); });
    case tracker:
      return page([](const ScopeHandle& scope) {
        // The stored gender is read when the page is built, so an answer given earlier in the flow
        // is taken into account.
        return OnboardingTrackerPageV9(next(scope), scope->isSettled(), storedAnswerIsFemale(scope->services().prefs()));
      });
    case widget: {
      auto entry = page([](const ScopeHandle& scope) { return OnboardingWidgetPageV9(next(scope), scope->isSettled()); });
      // Named through the page's constant, so the path is kept in one place.
      entry.warm = {onboarding_route::ImageWarm(OnboardingWidgetPageV9::kHilalAsset)};
      return entry;
    }
    case fajrEasierQuestion:
      return page([](const ScopeHandle& scope) {
        // On devices where the session lacks the smart alarm, the question is still shown, with
        // offerSetup false.
        return OnboardingFajrEasierQuestionPageV9(
            {.onNext = next(scope), .offerSetup = scope->facts().session.fajrSmartAlarm, .active = scope->isSettled()});
      });
    case fajrSmartAlarmDemo: return page([](const ScopeHandle& scope) { return OnboardingFajrSmartAlarmDemoPageV9(next(scope), scope->isSettled()); });
    case appleWatchUpsell: return page([](const ScopeHandle& scope) { return OnboardingAppleWatchPreviewPageV9(next(scope), scope->isSettled()); });
    case appleWatchQuestion: return page([](const ScopeHandle& scope) { return OnboardingAppleWatchQuestionPageV9(next(scope), scope->isSettled()); });
    case laNudgeUpsell: return page([](const ScopeHandle& scope) { return OnboardingLaNudgePreviewPageV9(next(scope), scope->isSettled()); });
    case laNudgeQuestion:
      return page([](const ScopeHandle& scope) {
        return OnboardingLaNudgeQuestionPageV9(
            [scope](const std::string& answer) {
              // The write is started before next(), which may take the page away. It is not
              // awaited, so a slow store does not hold up the flow.
              storeLaNudgeAnswer(scope->services().prefs(), answer);
              scope->next();
            },
            scope->isSettled());
      });
    case streak: return page([](const ScopeHandle& scope) { return OnboardingStreakPageV9(next(scope), scope->isSettled()); });
    case navBar: return page([](const ScopeHandle& scope) { return OnboardingNavBarPageV9(next(scope), scope->isSettled()); });
    case genderQuestion: return page([](const ScopeHandle& scope) { return OnboardingGenderPageV9(next(scope), scope->isSettled()); });
    case prayerHabitOutcome: {
      auto entry = page([](const ScopeHandle& scope) {
        // True for any arrival that is not a back move, a first showing included; returning from a
        // later step passes false.
        return OnboardingPrayerHabitOutcomePageV9(next(scope), scope->isSettled(), !arrivedBackward(scope));
      });
      // A plain path: moving the asset means changing this string too.
      entry.warm = {onboarding_route::LottieWarm("assets/onboarding/outcomes_prayer_habit_graph_v9.json")};
      return entry;
    }
    case prayerRoutineQuestion:
      return page([](const ScopeHandle& scope) { return OnboardingPrayerRoutinePageV9(next(scope), scope->isSettled()); });
    case prayerRoutineReply:
      return page([](const ScopeHandle& scope) { return OnboardingPrayerRoutineReplyPageV9(next(scope), scope->isSettled()); });
    case finalStep:
      return page([](const ScopeHandle& scope) {
        // On the route this step stands right before the `complete` exit, so next() here ends the
        // flow. Like whyZandrel it can claim the back press, but it reports no inner pages.
        return OnboardingFinalPageV9({.onContinue = [scope] { scope->next(); },
                                      .claimBack = [scope](onboarding_route::BackHandler h) { return scope->claimBack(std::move(h)); }});
      });
    case moreThanPrayerApp:
      return page([](const ScopeHandle& scope) { return OnboardingMoreThanPrayerAppPageV9(next(scope), scope->isSettled()); });
    case mosqueRadar: return page([](const ScopeHandle& scope) { return OnboardingMosqueRadarPageV9(next(scope), scope->isSettled()); });
    case mosqueRadarQuestion:
      return page([](const ScopeHandle& scope) { return OnboardingMosqueRadarQuestionPageV9(next(scope), scope->isSettled()); });
  }
  return standIn(step, kNext, clock);
}

}  // namespace

StepTable stepTable(Clock clock) {
  // The table owns its clock, so it can outlive the caller's; each lookup makes a fresh spec.
  return [clock = std::move(clock)](StepId step) { return row(step, clock); };
}

StepSpec specFor(StepId step) {
  // The lambda asks for the time at each call, so a page sees the moment it asks and not the
  // moment its spec was made.
  return row(step, [] { return core::DateTime::now(); });
}

std::vector<OnboardingChoiceOptionV9> whereHearAboutUsOptions() {
  using L = const AppLocalizations&;
  // For names that are the same in every language: the localisations are ignored. The lambda keeps
  // the bare pointer, which is fine for string literals but would dangle for a temporary string's
  // c_str().
  auto brandName = [](const char* name) { return [name](L) { return std::string(name); }; };
  // The first text is the same in every language and the function gives the shown label. Rows with
  // a brand mark put nullopt in the glyph's place, so that the brand lands in the field after it.
  return {
      {"Friends & Family", [](L l) { return l.onboardingFriendsFamily(); }, ZandrelGlyphV9::people},
      {"App Store", brandName("App Store"), std::nullopt, OnboardingBrandV9::appStore},
      {"TikTok", brandName("TikTok"), std::nullopt, OnboardingBrandV9::tiktok},
      {"X", brandName("X"), std::nullopt, OnboardingBrandV9::x},
      {"Facebook", brandName("Facebook"), std::nullopt, OnboardingBrandV9::facebook},
      {"Instagram", brandName("Instagram"), std::nullopt, OnboardingBrandV9::instagram},
      {"YouTube", brandName("YouTube"), ZandrelGlyphV9::play},
      {"Google (or other search)", [](L l) { return l.onboardingSearchReferral(); }, ZandrelGlyphV9::search},
      {"WhatsApp group", [](L l) { return l.onboardingWhatsAppGroup(); }, ZandrelGlyphV9::chat},
      {"Reddit", brandName("Reddit"), std::nullopt, OnboardingBrandV9::reddit},
      {"Other", [](L l) { return l.onboardingOther(); }, ZandrelGlyphV9::more},
  };
}

bool storedAnswerIsFemale(platform::SharedPreferences& prefs) {
  // The match is exact and case-sensitive, so the stored text must be the untranslated "Female";
  // any other text gives false.
  return prefs.getString(fullStorageKey(OnboardingQuestionKey::genderQuestion)) == "Female";
}

void storeLaNudgeAnswer(platform::SharedPreferences& prefs, const std::string& answer) {
  // Just the exact text "Yes" stores true; "No" or a translated answer stores false. The key names
  // saved data, so under another name answers already stored would no longer be found.
  runtime::unawaited(prefs.setBool("onboardingV4LaNudgeOptIn", answer == "Yes"),
                     "Live Activity answer");
}

}  // namespace tessarin::onboarding_v9
