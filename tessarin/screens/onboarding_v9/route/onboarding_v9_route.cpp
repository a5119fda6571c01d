/*
 * Holds the data behind the v9 route: the texts of the steps, the ordered route with its
 * conditional stretches, and the two functions that answer a fact. `Flow` hands these to the
 * onboarding_route templates, which work on the route through it. A fact is answered from the
 * whole of `RouteFacts`, or from the session alone where that is enough. The catalogue, the step
 * list and the route are function-local statics, built on first use and shared by later calls.
 */
#include "tessarin/screens/onboarding_v9/route/onboarding_v9_route.h"

namespace tessarin::onboarding_v9 {

namespace {

using Node = onboarding_route::RouteNode<Flow>;
using enum StepId;

const onboarding_route::StepCatalogue<StepId, kStepCount>& catalogue() {
  // The texts stand in the order of StepId's enumerators and nothing here ties the two together,
  // so a step inserted in the enum must be inserted at the same place here, with kStepCount
  // raised.
  static const onboarding_route::StepCatalogue<StepId, kStepCount> c({
      "salaam", "whyZandrel", "customizationStart", "notificationPermission", "notifications", "location",
      "alwaysLocation", "madhab", "mosqueIntro", "mosque", "joiningLoader", "prayerTimesReveal", "rating",
      "moreThanPrayerApp", "genderQuestion", "dateOfBirth", "hijriAgeReveal", "whereHearAboutUs",
      "prayerRoutineQuestion", "prayerRoutineReply", "navBar", "tracker", "streak", "widget", "appleWatchUpsell",
      "appleWatchQuestion", "orvessaIntro", "orvessaAppPickerDemo", "orvessaSetupQuestion", "fajrSmartAlarmDemo",
      "fajrEasierQuestion", "mosqueRadar", "mosqueRadarTry", "mosqueRadarQuestion", "laNudgeUpsell",
      "laNudgeQuestion", "prayerHabitOutcome", "finalStep",
  });
  return c;
}

Node S(StepId s) { return onboarding_route::S<Flow>(s); }

}  // namespace

const std::string& wire(StepId step) { return catalogue().wire(step); }
std::string_view name(StepId step) { return catalogue().name(step); }
std::optional<StepId> parse(std::optional<std::string_view> text) { return catalogue().parse(text); }
std::string_view wire(Crossing) { return "notifications_due"; }

const std::vector<StepId>& allSteps() {
  static const std::vector<StepId> all = catalogue().all();
  return all;
}

RouteFacts placeholderFacts() {
  return {.session = {.watchPaired = false, .liveActivity = true, .mosquePlatform = true, .fajrSmartAlarm = true,
                      .alarmAvailable = true},
          .notificationPermissionPending = false,
          .dateOfBirthGiven = true};
}

const std::vector<Node>& Flow::constant() {
  using onboarding_route::If;
  // The order here is the route's own and differs from the enum's: genderQuestion comes after
  // prayerRoutineReply. It names 28 of the 38 steps; mosque, tracker and widget are among those
  // left out. With notificationPermissionPending false, customizationStart is followed by
  // notifications.
  static const std::vector<Node> route = {
      S(salaam), S(whyZandrel), S(customizationStart),
      If<Flow>(Fact::notificationPermissionPending, {S(notificationPermission)}),
      S(notifications), S(location), S(alwaysLocation), S(madhab), S(joiningLoader), S(prayerTimesReveal), S(rating),
      S(moreThanPrayerApp), S(dateOfBirth),
      If<Flow>(Fact::dateOfBirthGiven, {S(hijriAgeReveal)}),
      S(whereHearAboutUs), S(prayerRoutineQuestion), S(prayerRoutineReply), S(genderQuestion), S(prayerHabitOutcome),
      S(appleWatchUpsell), S(appleWatchQuestion),
      If<Flow>(Fact::liveActivity, {S(laNudgeUpsell), S(laNudgeQuestion)}),
      S(fajrSmartAlarmDemo), S(fajrEasierQuestion), S(orvessaIntro), S(orvessaSetupQuestion),
      onboarding_route::Cross<Flow>(Crossing::notificationsDue),
      S(finalStep), onboarding_route::Exit<Flow>(ExitKind::complete),
  };
  return route;
}

bool Flow::value(Fact fact, const RouteFacts& facts) {
  switch (fact) {
    case Fact::watchPaired: return facts.session.watchPaired;
    case Fact::liveActivity: return facts.session.liveActivity;
    case Fact::mosquePlatform: return facts.session.mosquePlatform;
    case Fact::notificationPermissionPending: return facts.notificationPermissionPending;
    case Fact::dateOfBirthGiven: return facts.dateOfBirthGiven;
  }
  return false;
}

// A value means the session settles the fact; nullopt means it hangs on something that can still
// change. So dateOfBirthGiven gives nullopt, while liveActivity gives true or false.
std::optional<bool> Flow::sessionVerdict(Fact fact, const SessionFacts& session) {
  switch (fact) {
    case Fact::watchPaired: return session.watchPaired;
    case Fact::liveActivity: return session.liveActivity;
    case Fact::mosquePlatform: return session.mosquePlatform;
    default: return std::nullopt;
  }
}

}  // namespace tessarin::onboarding_v9
