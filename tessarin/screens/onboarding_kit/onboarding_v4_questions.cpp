/*
 * Builds the table of v4 question pages, keyed by step id, and hands out pointers into it. The
 * option lists are function-local statics that the table's entries point at; lists and table are
 * built on the first lookup and are const from then on, so a pointer that was handed out stays
 * good while the program runs. Texts are kept as callbacks that take the localizations, not as
 * finished strings, so the table needs no rebuild when the language changes. A step id that is not
 * in the table gives null.
 */
#include "tessarin/screens/onboarding_kit/onboarding_v4_questions.h"

#include <map>

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"

namespace tessarin {

// An empty callback tests false, which picks the second branch. The age range "21-25" has no
// label, so its stored text goes out with only the locale name to guide its direction, and no
// translation is looked up.
std::string OnboardingGoalOptionV4::labelIn(const AppLocalizations& l10n) const {
  return label ? label(l10n) : fixedLeftToRight(value, l10n.localeName);
}

namespace {

using K = OnboardingQuestionKey;
using Kind = OnboardingV4QuestionKind;
using L = const AppLocalizations&;

// Takes a bare file name. Named icons such as "icon:video" are written in the lists without this
// helper, because the prefix would turn the name into a path.
std::string asset(const std::string& name) { return "assets/onboarding/" + name; }

// Returns a new list on each call. The two public accessors each keep one, so their lists are
// equal in content but are different objects; compare answers by value, not by address.
std::vector<OnboardingGoalOptionV4> yesNo() {
  return {{"Yes", [](L l) { return l.onboardingYes(); }, asset("check.webp")},
          {"No", [](L l) { return l.onboardingNo(); }, asset("cross.webp")}};
}

// The lists stand before the table because its entries store their addresses, and they must be
// static because those entries outlive this call. The language runs each of these initializations
// once, even when two threads arrive together.
const std::map<std::string, OnboardingV4Question>& questions() {
  static const auto* yes = &onboardingV4YesNo();
  static const auto* watch = &onboardingV4WatchAnswers();
  // The first string of an option is what gets stored, so rewording it changes the saved answer
  // and breaks comparisons with it. New wording for the screen belongs in the label callback's
  // text.
  static const std::vector<OnboardingGoalOptionV4> quizFactors{
      {"Respects my privacy", [](L l) { return l.onboardingPrivacyAnswer(); }, asset("shield.webp")},
      {"No ads", [](L l) { return l.onboardingNoAdsAnswer(); }, asset("no_ads_icon_1.webp")},
      {"Used by 1M+ Muslims", [](L l) { return l.onboardingMillionMuslims(); }, asset("big_group.webp")},
      {"Beautifully designed", [](L l) { return l.onboardingBeautifulDesign(); }, asset("hearts.webp")},
      {"Built by Muslims", [](L l) { return l.onboardingBuiltByMuslimsTitle(); }, asset("moon_star.webp")},
      {"Accurate prayer times", [](L l) { return l.onboardingAccurateTimes(); }, asset("bullseye.webp")}};
  static const std::vector<OnboardingGoalOptionV4> gender{
      {"Female", [](L l) { return l.onboardingFemale(); }, asset("female_gender.webp")},
      {"Male", [](L l) { return l.onboardingMale(); }, asset("male_gender.webp")}};
  // The {} is an empty label callback, so the digits themselves are shown. The six ranges share
  // one picture.
  static const std::vector<OnboardingGoalOptionV4> age{
      {"10-15", {}, asset("group_taller.webp")}, {"16-20", {}, asset("group_taller.webp")},
      {"21-25", {}, asset("group_taller.webp")}, {"26-30", {}, asset("group_taller.webp")},
      {"31-45", {}, asset("group_taller.webp")}, {"46+", {}, asset("group_taller.webp")}};
  // The platforms are labelled with their own names.
  static const std::vector<OnboardingGoalOptionV4> discovery{
      {"Friends & Family", [](L l) { return l.onboardingFriendsFamily(); }, asset("group.webp")},
      {"App Store", [](L l) { return l.onboardingSourceAppStore(); }, asset("app_store_icon.webp")},
      {"TikTok", [](L l) { return l.onboardingSourceTikTok(); }, asset("tiktok.webp")},
      {"X", [](L l) { return l.onboardingSourceX(); }, asset("x.webp")},
      {"Facebook", [](L l) { return l.onboardingSourceFacebook(); }, asset("facebook.webp")},
      {"Instagram", [](L l) { return l.onboardingSourceInstagram(); }, asset("instagram.webp")},
      {"YouTube", [](L l) { return l.onboardingSourceYouTube(); }, "icon:video"},
      {"Google (or other search)", [](L l) { return l.onboardingSearchReferral(); }, asset("magnifying_glass.webp")},
      {"WhatsApp group", [](L l) { return l.onboardingWhatsAppGroup(); }, "icon:chat"},
      {"Reddit", [](L l) { return l.onboardingSourceReddit(); }, "icon:reddit"},
      {"Other", [](L l) { return l.onboardingOther(); }, asset("more.webp")}};
  // "All the above" is an ordinary option of a single-answer question: it is stored as its own
  // text and is not expanded into the other three.
  static const std::vector<OnboardingGoalOptionV4> motivation{
      {"Fear of Allah", [](L l) { return l.onboardingFearAllah(); }, asset("fire.webp")},
      {"Dreams of Jannah", [](L l) { return l.onboardingDreamJannah(); }, asset("sprout.webp")},
      {"Love for Allah", [](L l) { return l.onboardingLoveAllah(); }, asset("heart.webp")},
      {"All the above", [](L l) { return l.onboardingAllAboveShort(); }, asset("all.webp")}};
  // Ordered from the steadiest routine to none, with the circle emptying step by step; a new
  // option needs its place in both scales.
  static const std::vector<OnboardingGoalOptionV4> routine{
      {"I pray 5x a day on time, every day", [](L l) { return l.onboardingPrayFiveEveryDay(); }, asset("circle_filled.webp")},
      {"I pray 5x daily, but not always on time", [](L l) { return l.onboardingPrayFiveLate(); },
       asset("circle_mostly_filled.webp")},
      {"I pray most days, but not all 5", [](L l) { return l.onboardingPrayMostDays(); },
       asset("circle_slightly_filled.webp")},
      {"I pray occasionally", [](L l) { return l.onboardingPrayOccasionally(); }, asset("circle_barely_filled.webp")},
      {"I'm trying to start praying", [](L l) { return l.onboardingStartPraying(); }, asset("circle_empty.webp")}};
  // Values are unique within a list, not across lists: "Other" stands here and among the discovery
  // answers too. A stored value therefore means something only together with its question.
  static const std::vector<OnboardingGoalOptionV4> feelings{
      {"Guilty", [](L l) { return l.onboardingFeelingGuilty(); }, asset("goals_feeling_guilty.png")},
      {"Distant from Allah", [](L l) { return l.onboardingFeelingDistant(); }, asset("goals_feeling_distant.png")},
      {"Sad", [](L l) { return l.onboardingFeelingSad(); }, asset("goals_feeling_sad.png")},
      {"Stressed or anxious", [](L l) { return l.onboardingFeelingStressed(); }, asset("goals_feeling_stressed.png")},
      {"Unbothered", [](L l) { return l.onboardingFeelingUnbothered(); }, asset("goals_feeling_unbothered.png")},
      {"Other", [](L l) { return l.onboardingOther(); }, "icon:more"}};
  // Reuses the routine list's circles for four steps, leaving out the barely filled one.
  static const std::vector<OnboardingGoalOptionV4> fajr{
      {"Every night", [](L l) { return l.onboardingEveryNight(); }, asset("circle_filled.webp")},
      {"Most nights", [](L l) { return l.onboardingMostNights(); }, asset("circle_mostly_filled.webp")},
      {"Some nights", [](L l) { return l.onboardingSomeNights(); }, asset("circle_slightly_filled.webp")},
      {"I missed them all", [](L l) { return l.onboardingMissedAllFajr(); }, asset("circle_empty.webp")}};
  static const std::vector<OnboardingGoalOptionV4> outcomes{
      {"Closeness to Allah", [](L l) { return l.onboardingClosenessAllah(); }, asset("outcomes_closeness_heart.png")},
      {"Peace of mind", [](L l) { return l.onboardingPeaceMind(); }, asset("outcomes_peace_lotus.png")},
      {"Stronger faith", [](L l) { return l.onboardingStrongerFaith(); }, asset("outcomes_stronger_faith_link.png")},
      {"Forgiveness", [](L l) { return l.onboardingForgiveness(); }, asset("outcomes_forgiveness_hands.png")},
      {"Discipline", [](L l) { return l.onboardingDiscipline(); }, asset("outcomes_discipline_label.png")},
      {"Rizq", [](L l) { return l.onboardingRizq(); }, asset("outcomes_rizq_bag.png")}};

  // Fills the fields that the questions have in common. The options pointer is stored as given, so
  // pass the address of a static list, never of a local one. An entry that needs more than these
  // fields is held in a local variable, changed and then inserted.
  auto q = [](K key, Kind kind, OnboardingLocalizedText title, OnboardingLocalizedText body,
              const std::vector<OnboardingGoalOptionV4>* options, bool note = false) {
    // Designated initializers must follow the order in which the struct declares its members.
    // Those not named here, such as headerImage and headerHeight, keep the defaults given in the
    // struct.
    return OnboardingV4Question{.key = key, .kind = kind, .title = std::move(title), .body = std::move(body),
                                .options = options, .note = note};
  };
  // The lambda is called on the spot, so the map can be filled in steps and still end up const.
  static const std::map<std::string, OnboardingV4Question> table = [&] {
    std::map<std::string, OnboardingV4Question> t;
    // emplace keeps the first entry when an id comes twice and drops the second without a sign, so
    // each step id must be new.
    t.emplace("quiz_factors", q(K::quizFactors, Kind::quizMultiSelect, [](L l) { return l.onboardingMattersMostQuestion(); },
                                [](L l) { return l.onboardingSelectRelevant(); }, &quizFactors));
    auto genderQ = q(K::genderQuestion, Kind::choice, [](L l) { return l.onboardingGenderChoiceQuestion(); },
                     [](L l) { return l.onboardingGenderBody(); }, &gender);
    // Set on this entry alone; the other questions keep the default of false.
    genderQ.continuesWithoutAnswer = true;
    t.emplace("gender_question", genderQ);
    t.emplace("age_question", q(K::ageQuestion, Kind::choice, [](L l) { return l.onboardingAgeQuestion(); },
                                [](L l) { return l.onboardingAgeBody(); }, &age));
    // The {} in the body's place is an empty callback, which means no subtitle.
    t.emplace("where_hear_about_us",
              q(K::whereHearAboutUs, Kind::choice, [](L l) { return l.onboardingDiscoveryQuestion(); }, {}, &discovery));
    t.emplace("motivation_question",
              q(K::motivationQuestion, Kind::single, [](L l) { return l.onboardingMotivationToActQuestion(); },
                [](L l) { return l.onboardingMotivationPersonalBody(); }, &motivation, true));
    // The step id and the question key need not match: this entry is found as "top_goal_question"
    // and carries successQuestion. The lookup knows only the id.
    t.emplace("top_goal_question", q(K::successQuestion, Kind::single, [](L l) { return l.onboardingSuccessQuestion(); },
                                     [](L l) { return l.onboardingSuccessQuestionBody(); }, yes, true));
    t.emplace("prayer_routine_question",
              q(K::prayerRoutineQuestion, Kind::single, [](L l) { return l.onboardingPrayerRoutineShortQuestion(); },
                [](L l) { return l.onboardingPleaseBeHonest(); }, &routine, true));
    t.emplace("qada_help_question", q(K::qadaHelpQuestion, Kind::single, [](L l) { return l.onboardingMissedPrayerQuestion(); },
                                      [](L l) { return l.onboardingMissedPrayerBody(); }, yes, true));
    // Here too the id and the key differ, and this is the one entry of the multiSelect kind.
    t.emplace("stopping_you_question",
              q(K::notPrayingFeelingQuestion, Kind::multiSelect, [](L l) { return l.onboardingNotPrayingFeelingsQuestion(); },
                [](L l) { return l.onboardingBarriersBody(); }, &feelings));
    t.emplace("missed_prayers_question",
              q(K::missedPrayersQuestion, Kind::single, [](L l) { return l.onboardingPrayLaterQuestion(); },
                [](L l) { return l.onboardingBeHonestCurly(); }, yes, true));
    auto dua = q(K::answeredDuaNotification, Kind::single, [](L l) { return l.onboardingAnsweredDuaWrappedQuestion(); },
                 [](L l) { return l.onboardingAnsweredDuaExample(); }, yes);
    // This header comes from the flag, so headerImage stays empty while headerHeight still has to
    // be given.
    dua.mockNotificationHeader = true;
    dua.headerHeight = 170;
    t.emplace("answered_dua_notification", dua);
    auto menstruation = q(K::menstruationTrackingQuestion, Kind::single, [](L l) { return l.onboardingCycleHelpQuestion(); },
                          [](L l) { return l.onboardingCycleHelpBody(); }, yes, true);
    // The image and its height are set together, since headerHeight starts at 0.
    menstruation.headerImage = asset("tracker_menstruation_mode.webp");
    menstruation.headerHeight = 120;
    t.emplace("tracker_menstruation_mode", menstruation);
    auto nudge = q(K::laNudgeQuestion, Kind::single, [](L l) { return l.onboardingEasierLoggingQuestion(); }, {}, watch);
    nudge.headerImage = asset("la_nudge_dhuhr_snapshot.png");
    nudge.headerHeight = 200;
    t.emplace("la_nudge_question", nudge);
    // One question under two step ids. The map holds two copies with the same key,
    // appleWatchQuestion, so both steps ask for the same answer.
    const auto watchQ =
        q(K::appleWatchQuestion, Kind::single, [](L l) { return l.onboardingWatchSupportQuestion(); }, {}, watch);
    t.emplace("apple_watch_question", watchQ);
    t.emplace("supporter_watch_question", watchQ);
    t.emplace("fajr_wake_frequency_question",
              q(K::fajrWakeFrequencyQuestion, Kind::single, [](L l) { return l.onboardingFajrLastWeekQuestion(); },
                [](L l) { return l.onboardingHereToHelp(); }, &fajr));
    t.emplace("prayer_outcome_question",
              q(K::prayerOutcomeQuestion, Kind::single, [](L l) { return l.onboardingPrayerOutcomeQuestion(); },
                [](L l) { return l.onboardingBeHonestCurly(); }, &outcomes));
    return t;
  }();
  return table;
}

}  // namespace

// questions() calls this accessor and the next while it sets itself up, so neither may call back
// into questions(): entering a static's initialization again from within is undefined.
const std::vector<OnboardingGoalOptionV4>& onboardingV4YesNo() {
  static const auto options = yesNo();
  return options;
}

const std::vector<OnboardingGoalOptionV4>& onboardingV4WatchAnswers() {
  static const auto options = yesNo();
  return options;
}

// The match is exact. "age_question" gives the choice question with the six ranges, while
// "athan_permission", a step without an entry, gives null.
const OnboardingV4Question* onboardingV4Question(const std::string& stepId) {
  const auto& t = questions();
  auto it = t.find(stepId);
  return it == t.end() ? nullptr : &it->second;
}

}  // namespace tessarin
