/*
 * Holds the v8 flow's step order as one constant tree, together with the rules that decide which
 * of its branches apply. The tree names facts instead of testing data: Flow::value answers a fact
 * from the full RouteFacts, while Flow::sessionVerdict answers it from the session part alone or
 * leaves it open. Step texts go both ways through one catalogue, built on first use like the tree,
 * so neither depends on static initialisation order.
 */
#include "tessarin/screens/onboarding_v8/route/onboarding_v8_route.h"

namespace tessarin::onboarding_v8 {

namespace {

using Node = onboarding_route::RouteNode<Flow>;
using enum StepId;

// The texts stand in the order of the StepId enumerators, so a new step goes in at the same place
// in both lists and kStepCount rises with it. Resume points store these texts, so renaming one
// would cut off the points stored under the old text.
const onboarding_route::StepCatalogue<StepId, kStepCount>& catalogue() {
  static const onboarding_route::StepCatalogue<StepId, kStepCount> c({
      "salaam", "quizFactors", "privacyUpsell", "adFreeUpsell", "globalUsersUpsell", "builtByMuslimsUpsell",
      "beautifulDesignUpsell", "accuratePrayerTimesUpsell", "rating", "customizationStart", "notifications",
      "location", "alwaysLocation", "madhab", "genderQuestion", "ageQuestion", "whereHearAboutUs", "goalsStart",
      "athanUpsell", "athanPrayerPicker", "athanPermission", "duaSectionStart", "answeredDuaNotification",
      "tahajjudIntro", "tahajjudTime", "supporterPickReminder", "supporterWatchUpsell", "supporterWatchQuestion",
      "motivationQuestion", "topGoalQuestion", "prayerSectionStart", "prayerRoutineQuestion", "qadaHelpQuestion",
      "stoppingYouQuestion", "priorityPage", "reframeSalah", "missedPrayersQuestion", "widgetUpsell",
      "appleWatchUpsell", "appleWatchQuestion", "pickReminder", "allahPriorityPage",
      "motivationalNotificationsUpsell", "motivationalNotificationsQuestion", "phoneUsageQuestion",
      "phoneUsageResultHours", "phoneUsageResultBreakCycle", "orvessaIntro", "orvessaAppPickerDemo",
      "orvessaSetupQuestion", "trackerIntro", "trackerStreakWidget", "trackerMenstruationMode", "laNudgeUpsell",
      "laNudgeQuestion", "fajrWakeFrequencyQuestion", "fajrSectionStart", "fajrSmartAlarmDemo",
      "fajrEasierQuestion", "fajrAlarmUpsell", "prayerOutcomeQuestion", "prayerHabitOutcome", "finalStep",
  });
  return c;
}

Node S(StepId s) { return onboarding_route::S<Flow>(s); }
Node If(Fact f, std::vector<Node> nodes) { return onboarding_route::If<Flow>(f, std::move(nodes)); }
Node Either(Fact f, std::vector<Node> a, std::vector<Node> b) {
  return onboarding_route::Either<Flow>(f, std::move(a), std::move(b));
}

}  // namespace

const std::string& wire(StepId step) { return catalogue().wire(step); }
std::string_view name(StepId step) { return catalogue().name(step); }
std::optional<StepId> parse(std::optional<std::string_view> text) { return catalogue().parse(text); }
std::string_view wire(Crossing crossing) {
  return crossing == Crossing::heroExposure ? "hero_exposure" : "la_nudge_fork";
}

const std::vector<StepId>& allSteps() {
  static const std::vector<StepId> all = catalogue().all();
  return all;
}

RouteFacts placeholderFacts() { return {}; }

// From the start a walk takes salaam, the eight hero pages if heroControl holds, and the eight
// steps from customizationStart to whereHearAboutUs: 17 steps, or 9 without the hero pages. After
// the first exit, supporter chooses between two lists. That fact implies heroControl, so only the
// second list still has to ask for it. goalsStart, fajrSectionStart and fajrEasierQuestion are
// each written twice, but in lists that exclude each other, so one set of facts never yields such
// a step twice.
const std::vector<Node>& Flow::constant() {
  using F = Fact;
  static const std::vector<Node> route = {
      S(salaam), onboarding_route::Cross<Flow>(Crossing::heroExposure),
      If(F::heroControl, {S(quizFactors), S(privacyUpsell), S(adFreeUpsell), S(globalUsersUpsell),
                          S(builtByMuslimsUpsell), S(beautifulDesignUpsell), S(accuratePrayerTimesUpsell), S(rating)}),
      S(customizationStart), S(notifications), S(location), S(alwaysLocation), S(madhab), S(genderQuestion),
      S(ageQuestion), S(whereHearAboutUs),
      // The flow ends here for everyone who walks it from the start; what follows is kept for
      // resume points stored by an earlier release.
      onboarding_route::Exit<Flow>(ExitKind::complete),
      Either(F::supporter,
             {S(goalsStart), S(athanUpsell), S(athanPrayerPicker), If(F::athanAccepted, {S(athanPermission)}),
              S(duaSectionStart), S(answeredDuaNotification), S(tahajjudIntro), S(tahajjudTime),
              S(supporterPickReminder), If(F::watchSteps, {S(supporterWatchUpsell), S(supporterWatchQuestion)})},
             {If(F::heroControl, {S(goalsStart), S(motivationQuestion), S(topGoalQuestion), S(prayerSectionStart),
                                  S(prayerRoutineQuestion), S(qadaHelpQuestion), S(stoppingYouQuestion),
                                  S(priorityPage), S(reframeSalah), S(missedPrayersQuestion)}),
              S(widgetUpsell), If(F::watchSteps, {S(appleWatchUpsell), S(appleWatchQuestion)}),
              If(F::heroControl, {S(pickReminder), S(allahPriorityPage), S(motivationalNotificationsUpsell),
                                  S(motivationalNotificationsQuestion), S(phoneUsageQuestion),
                                  S(phoneUsageResultHours), S(phoneUsageResultBreakCycle)}),
              S(orvessaIntro), S(orvessaAppPickerDemo), S(orvessaSetupQuestion),
              If(F::heroControl, {S(trackerIntro), S(trackerStreakWidget)}),
              If(F::female, {S(trackerMenstruationMode)}),
              onboarding_route::Cross<Flow>(Crossing::laNudgeFork),
              If(F::laNudgeActive, {S(laNudgeUpsell), S(laNudgeQuestion)}),
              Either(F::smartAlarm,
                     {S(fajrWakeFrequencyQuestion), S(fajrSectionStart), S(fajrSmartAlarmDemo), S(fajrEasierQuestion)},
                     {S(fajrSectionStart), S(fajrEasierQuestion), S(fajrAlarmUpsell)}),
              If(F::heroControl, {S(prayerOutcomeQuestion), S(prayerHabitOutcome)})}),
      S(finalStep), onboarding_route::Exit<Flow>(ExitKind::complete),
  };
  return route;
}

bool Flow::value(Fact fact, const RouteFacts& facts) {
  const auto& s = facts.session;
  switch (fact) {
    case Fact::heroControl: return !s.heroPagesExcluded;
    case Fact::watchSteps: return s.watchSteps;
    case Fact::smartAlarm: return s.smartAlarmTreatment;
    // Two conditions come from the session and one, ageEligible, from outside it, which is why
    // sessionVerdict can rule this fact out but not confirm it. showsSupporterIntro repeats the
    // same test and has to change with it.
    case Fact::supporter: return !s.heroPagesExcluded && s.alarmAvailable && facts.ageEligible;
    case Fact::female: return facts.female;
    // Without an answer this counts as accepted, since athanDeclined starts out false.
    case Fact::athanAccepted: return !facts.athanDeclined;
    case Fact::laNudgeActive: return facts.laNudgeOptIn;
  }
  return false;
}

// Settles a fact before the user has answered anything: a value means no later answer can change
// it, nullopt means one still can. The cases shared with value() must give the same result there.
std::optional<bool> Flow::sessionVerdict(Fact fact, const SessionFacts& s) {
  switch (fact) {
    case Fact::heroControl: return !s.heroPagesExcluded;
    case Fact::watchSteps: return s.watchSteps;
    case Fact::smartAlarm: return s.smartAlarmTreatment;
    case Fact::supporter:
      // With the hero pages in and the alarm available, ageEligible still decides, so the verdict
      // stays open. If either condition fails, the fact is false whatever the age.
      if (!s.heroPagesExcluded && s.alarmAvailable) return std::nullopt;
      return false;
    // female, athanAccepted and laNudgeActive rest on fields outside SessionFacts. A new fact that
    // rests on the session alone needs its own case, or it would be reported as open.
    default: return std::nullopt;
  }
}

}  // namespace tessarin::onboarding_v8
