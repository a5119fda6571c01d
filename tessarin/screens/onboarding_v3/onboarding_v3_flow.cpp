/*
 * Turns an ordered list of step ids into the v3 flow. create() first settles whether a watch is
 * paired, stepIds() then fixes the order, and step() gives each id a builder that makes its page
 * from the pager's navigation. step() tries the question and upsell tables in turn, then the
 * section starts and the final page, and leaves the rest to plainPage(). Lookups go by string, so
 * an id must be spelled alike in stepIds() and where it is matched. One FlowState per create()
 * carries the services and remembers whether notifications were already scheduled early.
 */
#include "tessarin/screens/onboarding_v3/onboarding_v3_flow.h"

#include <memory>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_v3/pages/onboarding_getting_setup.h"
#include "tessarin/screens/onboarding_v3/pages/onboarding_page_final_v3.h"
#include "tessarin/screens/onboarding_v3/pages/onboarding_quiz_pages.h"
#include "tessarin/screens/onboarding_v3/pages/onboarding_content_pages.h"
#include "tessarin/screens/onboarding_v3/pages/onboarding_location_pages_v3.h"
#include "tessarin/screens/onboarding_v3/pages/onboarding_setup_pages_v3.h"
#include "tessarin/screens/onboarding_kit/exits/onboarding_v4_exits.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/mock_notification_card/mock_notification_card.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

using L = AppLocalizations;
using Label = std::string (L::*)() const;

// An option whose label is a catalogue text (none: the stored text in every language).
OnboardingAnswer answer(std::string stored, Label label, std::string icon) {
  // The icon is a bare file name: "check.webp" becomes "assets/onboarding/check.webp".
  OnboardingAnswer a{.answer = std::move(stored), .imagePath = "assets/onboarding/" + std::move(icon)};
  // A null member pointer must not be called, so without a catalogue text the label stays unset
  // and labelIn() falls back to the stored answer.
  if (label) a.label = [label](const L& l10n) -> std::optional<std::string> { return (l10n.*label)(); };
  return a;
}

// Keeps the member pointer and not the words, so the text comes from whichever catalogue the page
// passes in. There is no null check here, unlike in answer(): a label that may be null has to be
// tested by the caller, as step() does for a choice's subtitle.
OnboardingQuizText text(Label label) {
  return [label](const L& l10n) { return (l10n.*label)(); };
}

// The stored "Yes" is compared literally in step() for the answered-dua question, so changing it
// here means changing it there; the labels can change freely.
std::vector<OnboardingAnswer> yesNo() {
  return {answer("Yes", &L::onboardingYes, "check.webp"), answer("No", &L::onboardingNo, "cross.webp")};
}

// Shared by the dua and the dhikr question, so an edit changes both. The question key is what
// tells their answers apart.
std::vector<OnboardingAnswer> frequencies() {
  return {answer("Multiple times a day", &L::onboardingSeveralDaily, "9dots.webp"),
          answer("Once a day", &L::onboardingOnceDaily, "6dots.webp"),
          answer("A few times a week", &L::onboardingSeveralWeekly, "3dots.webp"),
          answer("Once a week or less", &L::onboardingOnceWeeklyOrLess, "2dots.webp"),
          answer("I'm just starting", &L::onboardingJustStarting, "1dot.webp")};
}

// Scales the whole picture into its space without cropping, and hides it from screen readers, for
// which it would add nothing to the title.
ui::WidgetPtr fitted(const std::string& asset) {
  return ui::Image(asset, {.fit = ui::BoxFit::contain, .excludeFromSemantics = true});
}

// Filled by position in choiceFor(), so the order of the fields matters: a new one belongs at the
// end, with a default, or the initialisers there shift.
struct Choice {
  OnboardingQuestionKey key;
  Label title;
  // Null means no subtitle, as for where_hear_about_us; step() then passes nullopt.
  Label subtitle = nullptr;
  std::vector<OnboardingAnswer> answers;
  ui::WidgetPtr image{};
  std::optional<double> imageWidth{};
  // When false, step() gives the page an empty skip callback as well.
  bool allowSkip = false;
};

// The single-choice questions of the flow by step id.
std::optional<Choice> choiceFor(const std::string& id) {
  using K = OnboardingQuestionKey;
  // Stores the same "Yes" and "No" as yesNo() but with other icons, hence its own list. The
  // nullopt leaves the picture's width unset so that the last value can allow skipping.
  if (id == "gender_question") {
    return Choice{K::genderQuestion, &L::onboardingGenderQuestion, &L::onboardingGenderBody,
                  {answer("Yes", &L::onboardingYes, "female_gender.webp"), answer("No", &L::onboardingNo, "male_gender.webp")},
                  fitted("assets/onboarding/menstruation_tracker.webp"), std::nullopt, true};
  }
  if (id == "age_question") {
    // The ranges have no catalogue text, so "10-15" is shown as stored in every language, and
    // labelIn() keeps it left to right in a right-to-left one.
    std::vector<OnboardingAnswer> ages;
    for (const char* a : {"10-15", "16-20", "21-25", "26-30", "31-45", "46+"}) ages.push_back(answer(a, nullptr, "group_taller.webp"));
    return Choice{K::ageQuestion, &L::onboardingAgeQuestion, &L::onboardingAgeBody, std::move(ages), {}, std::nullopt, true};
  }
  // Names that read the same in every language take a null label; the others are translated. The
  // stored texts stay as they are in either case, so saved answers do not depend on the language.
  if (id == "where_hear_about_us") {
    return Choice{K::whereHearAboutUs, &L::onboardingDiscoveryQuestion, nullptr,
                  {answer("Friends & Family", &L::onboardingFriendsFamily, "group.webp"),
                   answer("App Store", nullptr, "app_store_icon.webp"), answer("Instagram", nullptr, "instagram.webp"),
                   answer("Tiktok", &L::onboardingSourceTiktokOriginalSpelling, "tiktok.webp"),
                   answer("X", nullptr, "x.webp"), answer("Facebook", nullptr, "facebook.webp"),
                   answer("Google (or similar)", &L::onboardingGoogleSimilar, "magnifying_glass.webp"),
                   answer("Other", &L::onboardingOther, "more.webp")}};
  }
  // step() also ties the early notification start to this id, so renaming it in the table and the
  // order alone would drop that start.
  if (id == "motivation_question") {
    return Choice{K::motivationQuestion, &L::onboardingMotivationQuestion, &L::onboardingMotivationBody,
                  {answer("Fear of Allah", &L::onboardingFearAllah, "fire.webp"),
                   answer("Dreams of Jannah", &L::onboardingDreamJannah, "sprout.webp"),
                   answer("Love for Allah", &L::onboardingLoveAllah, "heart.webp"),
                   answer("All of the above", &L::onboardingAllAbove, "all.webp")}};
  }
  if (id == "top_goal_question") {
    return Choice{K::topGoalQuestion, &L::onboardingTopGoalQuestion, &L::onboardingTopGoalBody,
                  {answer("Pray 5x a day on time", &L::onboardingPrayFiveGoal, "sujud.webp"),
                   answer("Focus in my prayer", &L::onboardingFocusPrayer, "bullseye.webp"),
                   answer("Improve my character", &L::onboardingImproveCharacter, "diamond_heart.webp"),
                   answer("Wake up for Fajr", &L::onboardingWakeFajr, "sunrise.webp"),
                   answer("Do more acts of worship", &L::onboardingMoreWorship, "levelup_chart.webp"),
                   answer("Other", &L::onboardingOther, "cancel.webp")}};
  }
  // The answers run from the most to the least regular, and the circle icons empty along with
  // them, so a new answer belongs at its place on that scale.
  if (id == "prayer_routine_question") {
    return Choice{K::prayerRoutineQuestion, &L::onboardingPrayerRoutineQuestion, &L::onboardingBeHonest,
                  {answer("I pray 5x a day on time", &L::onboardingPrayFiveOnTime, "circle_filled.webp"),
                   answer("I pray 5x daily, but not always on time", &L::onboardingPrayFiveLate, "circle_mostly_filled.webp"),
                   answer("I pray most days, but not all 5", &L::onboardingPrayMostDays, "circle_slightly_filled.webp"),
                   answer("I pray occasionally", &L::onboardingPrayOccasionally, "circle_barely_filled.webp"),
                   answer("I'm trying to start praying", &L::onboardingStartPraying, "circle_empty.webp")}};
  }
  if (id == "missed_prayers_question") {
    return Choice{K::missedPrayersQuestion, &L::onboardingMissedPrayerQuestion, &L::onboardingMissedPrayerBody, yesNo()};
  }
  if (id == "dua_frequency_question") {
    return Choice{K::duaFrequencyQuestion, &L::onboardingDuaFrequencyQuestion, &L::onboardingBeHonest, frequencies()};
  }
  // step() gives this question its own onNext, which also stores the two istijabah switches. The
  // card and its width are made once, while the flow is being created, and the builder passes on
  // the same ones at each call.
  if (id == "answered_dua_notification") {
    return Choice{K::answeredDuaNotification, &L::onboardingAnsweredDuaQuestion, &L::onboardingAnsweredDuahExample, yesNo(),
                  MockNotificationCard({.notification = MockNotification::istijaba}), Dimensions::dynamicSizeOf(500)};
  }
  if (id == "dhikr_frequency_question") {
    return Choice{K::dhikrFrequencyQuestion, &L::onboardingDhikrFrequencyQuestion, &L::onboardingBeHonest, frequencies()};
  }
  // Reached when stepIds() was told that a watch is paired; otherwise the id is not in the list.
  if (id == "apple_watch_question") {
    return Choice{K::appleWatchQuestion, &L::onboardingWatchQuestion, &L::onboardingWatchQuestionBody, yesNo(),
                  fitted("assets/onboarding/apple_watch.webp"), Dimensions::dynamicSizeOf(220)};
  }
  if (id == "fajr_easier_question") {
    return Choice{K::fajrEasierQuestion, &L::onboardingEasierFajrQuestion, &L::onboardingEasierFajrBody, yesNo(),
                  fitted("assets/onboarding/alarm_clock.webp"), Dimensions::dynamicSizeOf(220)};
  }
  // No error: it tells step() to try the next table.
  return std::nullopt;
}

// Unlike Choice, the subtitle is required here, because step() hands it to text() without testing
// for null.
struct Select {
  OnboardingQuestionKey key;
  Label title, subtitle;
  std::vector<OnboardingAnswer> answers;
};

std::optional<Select> selectFor(const std::string& id) {
  // The picks do not steer the flow: the upsell pages after it follow in a fixed order, and the
  // builder's onNext ignores the answers it receives.
  if (id == "quiz_factors") {
    return Select{OnboardingQuestionKey::quizFactors, &L::onboardingFactorsQuestion, &L::onboardingSelectRelevant,
                  {answer("Respects my privacy", &L::onboardingPrivacyAnswer, "shield.webp"),
                   answer("No ads", &L::onboardingNoAdsAnswer, "no_ads_icon_1.webp"),
                   answer("Used by 1M+ other Muslims", &L::onboardingMillionUsersAnswer, "big_group.webp"),
                   answer("Beautifully designed", &L::onboardingBeautifulDesign, "hearts.webp"),
                   answer("Accurate prayer times", &L::onboardingAccurateTimes, "bullseye.webp")}};
  }
  if (id == "stopping_you_question") {
    return Select{OnboardingQuestionKey::stoppingYouQuestion, &L::onboardingBarriersQuestion, &L::onboardingBarriersBody,
                  {answer("Busy schedule", &L::onboardingBusySchedule, "busy.webp"),
                   answer("Distractions", &L::onboardingDistractions, "confusion.webp"),
                   answer("Feeling uninspired", &L::onboardingUninspired, "exhausted.webp"),
                   answer("Bad routine", &L::onboardingBadRoutine, "mess.webp"),
                   answer("Lack of focus", &L::onboardingLackFocus, "not_sure.webp"),
                   answer("Social media", &L::onboardingSocialMedia, "social_media.webp"),
                   answer("Other", &L::onboardingOther, "more.webp")}};
  }
  return std::nullopt;
}

struct Upsell {
  Label title, body;
  // A full path, unlike the icon given to answer(), since "assets/zandrel_team.webp" lies outside
  // the onboarding folder.
  std::string assetPath;
  // Passed on to the page as it is: 220 for privacy_upsell, nullopt for ad_free_upsell.
  std::optional<double> mediaHeight{};
};

// The value and feature pages by step id.
std::optional<Upsell> upsellFor(const std::string& id) {
  if (id == "privacy_upsell") return Upsell{&L::onboardingPrivacyTitle, &L::onboardingPrivacyBody, "assets/onboarding/privacy_graphic.webp", 220};
  if (id == "ad_free_upsell") return Upsell{&L::onboardingAdFreeTitle, &L::onboardingAdFreeBody, "assets/onboarding/ads_free.webp"};
  if (id == "global_users_upsell") return Upsell{&L::onboardingGlobalTitle, &L::onboardingGlobalBody, "assets/onboarding/million_users.webp"};
  if (id == "built_by_muslims_upsell") return Upsell{&L::onboardingBuiltByMuslimsTitle, &L::onboardingBuiltByMuslimsBody, "assets/zandrel_team.webp"};
  // The title is the same catalogue text as the matching answer of quiz_factors, as it is for the
  // accurate times page below, so rewording it changes both places.
  if (id == "beautiful_design_upsell") {
    return Upsell{&L::onboardingBeautifulDesign, &L::onboardingBeautifulDesignBody, "assets/onboarding/beautiful_design_example.webp", 350};
  }
  if (id == "accurate_prayer_times_upsell") {
    return Upsell{&L::onboardingAccurateTimes, &L::onboardingAccurateTimesBody, "assets/onboarding/arrow_bullseye.webp"};
  }
  if (id == "apple_watch_upsell") return Upsell{&L::onboardingWatchUpsellTitle, &L::onboardingWatchUpsellBody, "assets/onboarding/apple_watch_demo.webp"};
  if (id == "fajr_alarm_upsell") return Upsell{&L::onboardingFajrAlarmUpsellTitle, &L::onboardingFajrAlarmUpsellBody, "assets/onboarding/apple_shortcut.webp"};
  return std::nullopt;
}

// The pages given nothing but `onNext`.
ui::WidgetPtr plainPage(const std::string& id, std::function<void()> next) {
  // Compared when the page is built, not when the flow is created, because step() stores just the
  // id in the builder.
  if (id == "salaam") return OnboardingSalaamPage(next);
  if (id == "rating") return OnboardingRatingPage(next);
  if (id == "location") return OnboardingPageLocationV3(next);
  if (id == "always_location") return OnboardingPageAlwaysLocationV3(next);
  if (id == "madhab") return OnboardingPageMadhabV3(next);
  if (id == "notifications") return OnboardingPageNotificationsV3(next);
  if (id == "priority_page") return OnboardingPriorityPage(next);
  if (id == "reframe_salah") return OnboardingReframeSalah(next);
  if (id == "pick_notification") return OnboardingPickNotification(next);
  if (id == "prayer_section_start") return OnboardingPrayerSectionStart(next);
  if (id == "pick_reminder") return OnboardingPickReminder(next);
  if (id == "dua_section_start") return OnboardingDuaSectionStart(next);
  if (id == "fajr_section_start") return OnboardingFajrSectionStart(next);
  // Takes whatever id no line above matched, so a new plain page needs its own line before this
  // one or it would show the setup page.
  return OnboardingGettingSetup({.onNext = next});  // "getting_setup"
}

// Held by shared_ptr so that the motivation step's callback and a running start keep it alive
// after create() has returned.
struct FlowState {
  // Goes from false to true once per flow and is not cleared again.
  bool notificationsScheduledEarly = false;
  // Gives nullopt when the start could not begin, else the future of the work under way.
  std::function<std::optional<runtime::Future<void>>()> startEarly;
  OnboardingServices services;  // the screen's
};

// The pointer is taken by value: the coroutine's own copy keeps the state alive across the wait,
// even if the flow is dropped meanwhile.
runtime::Future<void> trySchedulePrayerNotificationsEarly(std::shared_ptr<FlowState> flow) {
  if (flow->notificationsScheduledEarly) co_return;
  // The start logs what is missing and leaves the flag clear while anything is (the
  // prerequisites, a navigator context, the master notifications flag).
  auto work = flow->startEarly();
  // The flag is still clear here, so entering the step again makes another attempt.
  if (!work) co_return;
  // Set before the wait, so that going back and entering the step again while the work runs does
  // not start it twice. If the work itself fails, the flag stays set and this flow does not retry.
  flow->notificationsScheduledEarly = true;
  co_await *work;
}

// Builds one step of the definition. The tables are read now, while the page is made later, each
// time the builder is called with a navigation.
OnboardingStep step(const std::string& id, const std::shared_ptr<FlowState>& flow) {
  OnboardingStep s;
  s.id = id;
  if (auto c = choiceFor(id)) {
    // The local optional ends with this branch but the builder lives on in the definition, so the
    // choice moves to shared storage that copies of the lambda can hold.
    auto choice = std::make_shared<Choice>(std::move(*c));
    const bool dua = id == "answered_dua_notification";
    // Copies the function that yields the store, not the store, so the store is looked up when the
    // question is answered.
    s.builder = [choice, dua, prefsOf = flow->services.prefs](const OnboardingNavigation& nav) -> ui::WidgetPtr {
      auto next = nav.next;
      // For an ordinary question the answer is dropped here and the pager simply moves on.
      std::function<void(const OnboardingAnswer&)> onNext = [next](const OnboardingAnswer&) { next(); };
      if (dua) {
        onNext = [next, prefsOf](const OnboardingAnswer& a) {
          // Compares the stored text, not the label shown, so it works in every language: "Yes"
          // gives true, "No" gives false, and both keys below get the same value.
          const bool on = a.answer == "Yes";
          auto& prefs = prefsOf();
          // The writes are not awaited, so the page moves on at once.
          runtime::unawaited(prefs.setBool("istijabahNotifications", on), "istijabah switch");
          runtime::unawaited(prefs.setBool("istijabahOn", on), "istijabah switch");
          next();
        };
      }
      // The subtitle is tested before text() wraps it, as a null pointer would otherwise be called
      // when the page asks for the words. Skipping needs both the flag and the callback, so the
      // two are set from the same field.
      return OnboardingQuizMultipleChoiceQuestion({.questionKey = choice->key,
                                                   .title = text(choice->title),
                                                   .subtitle = choice->subtitle ? std::optional(text(choice->subtitle)) : std::nullopt,
                                                   .answers = choice->answers,
                                                   .image = choice->image,
                                                   .onNext = onNext,
                                                   .imageWidth = choice->imageWidth,
                                                   .allowSkip = choice->allowSkip,
                                                   .onSkip = choice->allowSkip ? nav.skip : std::function<void()>{}});
    };
    // In stepIds() this step follows the location, madhab and notification pages, so the user has
    // been through them by the time the start is tried. It sits inside the single-choice branch
    // and therefore works just for an id that choiceFor() knows.
    if (id == "motivation_question") s.onEnter = [flow] { return trySchedulePrayerNotificationsEarly(flow); };
  } else if (auto m = selectFor(id)) {
    auto select = std::make_shared<Select>(std::move(*m));
    // Has no skip and no stored switches: the chosen answers are dropped here, and next is called.
    s.builder = [select](const OnboardingNavigation& nav) -> ui::WidgetPtr {
      auto next = nav.next;
      return OnboardingQuizMultipleSelectQuestion({.questionKey = select->key,
                                                   .title = text(select->title),
                                                   .subtitle = text(select->subtitle),
                                                   .answers = select->answers,
                                                   .onNext = [next](const std::vector<OnboardingAnswer>&) { next(); }});
    };
  } else if (auto u = upsellFor(id)) {
    auto upsell = std::make_shared<Upsell>(std::move(*u));
    s.builder = [upsell](const OnboardingNavigation& nav) -> ui::WidgetPtr {
      return OnboardingFeatureUpsell({.onNext = nav.next,
                                      .title = text(upsell->title),
                                      .body = text(upsell->body),
                                      .assetPath = upsell->assetPath,
                                      .mediaHeight = upsell->mediaHeight});
    };
  } else if (id == "customization_start" || id == "goals_start") {
    // Two steps share one page. For goals_start the flag is false, which picks arrow_target.webp
    // and the goals title; the note and the button text are the same for both.
    const bool tailor = id == "customization_start";
    s.builder = [tailor](const OnboardingNavigation& nav) -> ui::WidgetPtr {
      return OnboardingSectionStartPage({.onNext = nav.next,
                                         .picturePath = tailor ? "assets/onboarding/tailor.webp" : "assets/onboarding/arrow_target.webp",
                                         .title = text(tailor ? &L::onboardingTailorTitle : &L::onboardingGoalsStart),
                                         .note = text(&L::onboardingAnonymousAnswers),
                                         .buttonLabel = text(&L::onboardingBismillah)});
    };
  } else if (id == "final") {
    // Ignores the navigation: the page gets just the event to report on completion, so no step
    // placed after it could be reached from it.
    s.builder = [](const OnboardingNavigation&) -> ui::WidgetPtr { return OnboardingPageFinalV3(AnalyticsEvent::onboardingV3Completed); };
  } else {
    // The id is captured by value, because the parameter is a reference that may be gone when the
    // builder runs.
    s.builder = [id](const OnboardingNavigation& nav) -> ui::WidgetPtr { return plainPage(id, nav.next); };
  }
  return s;
}

}  // namespace

// The one place that sets the order: 37 steps without a watch, 39 with one. An id added here also
// needs an entry in a table or a branch in step() or plainPage().
std::vector<std::string> OnboardingV3Flow::stepIds(bool watchPaired) {
  std::vector<std::string> ids = {"salaam",
                                  "quiz_factors",
                                  "privacy_upsell",
                                  "ad_free_upsell",
                                  "global_users_upsell",
                                  "built_by_muslims_upsell",
                                  "beautiful_design_upsell",
                                  "accurate_prayer_times_upsell",
                                  "rating",
                                  "customization_start",
                                  "gender_question",
                                  "age_question",
                                  "where_hear_about_us",
                                  "location",
                                  "always_location",
                                  "madhab",
                                  "notifications",
                                  "motivation_question",
                                  "goals_start",
                                  "top_goal_question",
                                  "stopping_you_question",
                                  "priority_page",
                                  "reframe_salah",
                                  "pick_notification",
                                  "prayer_section_start",
                                  "prayer_routine_question",
                                  "missed_prayers_question",
                                  "pick_reminder",
                                  "dua_section_start",
                                  "dua_frequency_question",
                                  "answered_dua_notification",
                                  "dhikr_frequency_question"};
  // Both watch steps go in together, between the dhikr question and the Fajr section, so the tail
  // is appended after this test. "final" has to stay last.
  if (watchPaired) {
    ids.push_back("apple_watch_question");
    ids.push_back("apple_watch_upsell");
  }
  for (const char* id : {"fajr_section_start", "fajr_easier_question", "fajr_alarm_upsell", "getting_setup", "final"}) {
    ids.push_back(id);
  }
  return ids;
}

// Takes its arguments by value, since it can suspend at the pairing check while the caller's own
// objects go away.
runtime::Future<OnboardingFlowDefinition> OnboardingV3Flow::create(OnboardingServices services,
                                                                   OnboardingV3FlowOptions options) {
  bool paired = false;
  try {
    // A check given in the options replaces the production one, so tests and the host can choose
    // either form of the flow.
    if (options.watchPaired) {
      paired = co_await options.watchPaired();
    } else {
      // The temporary checker lives until the whole expression ends, so it lasts through the wait.
      paired = co_await ProductionWatchConnectivityChecker().isPaired();
    }
  } catch (...) {
    ZandrelLogger::error("Failed to check watch pairing status: " + describeError(std::current_exception()));
    // A failed check counts as no watch: the flow still starts, with the two watch steps left out,
    // instead of the error reaching the screen.
    paired = false;
  }
  ZandrelLogger::debug(std::string("Apple Watch paired status: ") + (paired ? "true" : "false") + " - Watch steps will be " +
                       (paired ? "included" : "skipped"));
  auto flow = std::make_shared<FlowState>();
  flow->services = services;
  // The default captures its own copy of the services, because it runs long after this coroutine
  // has finished.
  flow->startEarly = options.startEarlyNotifications ? options.startEarlyNotifications : [services] {
    return startOnboardingV4EarlyNotifications(services);
  };
  OnboardingFlowDefinition definition;
  // All the steps are given the same state, and they are added in the order of the ids, which
  // becomes the order of the pages.
  for (const auto& id : stepIds(paired)) definition.steps.push_back(step(id, flow));
  co_return definition;
}

}  // namespace tessarin
