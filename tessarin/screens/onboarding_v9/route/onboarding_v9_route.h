#pragma once
// The v9 flow's route: its step catalogue (38 steps; wire texts in snake case, `finalStep`
// "final"), its facts, the route constant and the queries over it (onboarding_route.h).
// v9's own rules: back never returns to `joiningLoader`; a stored step the route never names
// resumes at `salaam`.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessarin/screens/onboarding_kit/onboarding_route.h"

namespace tessarin::onboarding_v9 {

enum class StepId {
  salaam, whyZandrel, customizationStart, notificationPermission, notifications, location, alwaysLocation, madhab,
  mosqueIntro, mosque, joiningLoader, prayerTimesReveal, rating, moreThanPrayerApp, genderQuestion, dateOfBirth,
  hijriAgeReveal, whereHearAboutUs, prayerRoutineQuestion, prayerRoutineReply, navBar, tracker, streak, widget,
  appleWatchUpsell, appleWatchQuestion, orvessaIntro, orvessaAppPickerDemo, orvessaSetupQuestion, fajrSmartAlarmDemo,
  fajrEasierQuestion, mosqueRadar, mosqueRadarTry, mosqueRadarQuestion, laNudgeUpsell, laNudgeQuestion,
  prayerHabitOutcome, finalStep,
};
inline constexpr std::size_t kStepCount = 38;

enum class Fact { watchPaired, liveActivity, mosquePlatform, notificationPermissionPending, dateOfBirthGiven };
enum class Crossing { notificationsDue };
enum class ExitKind { complete };

// The step's stable external name (the resume point, analytics).
const std::string& wire(StepId step);
// The step's name in the code ("whyZandrel").
std::string_view name(StepId step);
// The step whose wire text is `text`; absent for absent or unknown text.
std::optional<StepId> parse(std::optional<std::string_view> text);
const std::vector<StepId>& allSteps();
std::string_view wire(Crossing crossing);  // "notifications_due"

// Fixed once per session.
struct SessionFacts {
  bool watchPaired = false;
  bool liveActivity = false;
  bool mosquePlatform = false;
  bool fajrSmartAlarm = false;
  bool alarmAvailable = false;
  bool operator==(const SessionFacts&) const = default;
};

// The session facts and what the answers say at the moment of a decision.
struct RouteFacts {
  SessionFacts session;
  bool notificationPermissionPending = false;
  bool dateOfBirthGiven = false;
  bool operator==(const RouteFacts&) const = default;
};

// The first visit of a fresh start, before the session facts are known.
RouteFacts placeholderFacts();

struct Flow {
  using Step = StepId;
  using Fact = onboarding_v9::Fact;
  using Crossing = onboarding_v9::Crossing;
  using ExitKind = onboarding_v9::ExitKind;
  using RouteFacts = onboarding_v9::RouteFacts;
  using SessionFacts = onboarding_v9::SessionFacts;
  static const std::vector<onboarding_route::RouteNode<Flow>>& constant();
  static bool value(Fact fact, const RouteFacts& facts);
  static std::optional<bool> sessionVerdict(Fact fact, const SessionFacts& session);
  static const SessionFacts& session(const RouteFacts& facts) { return facts.session; }
  static constexpr bool kFullScope = true;  // pages also skip, claim back and report inner pages
  static StepId firstStep() { return StepId::salaam; }
  static RouteFacts placeholder() { return placeholderFacts(); }
  static std::optional<StepId> parse(std::optional<std::string_view> text) { return onboarding_v9::parse(text); }
  static const std::string& wire(StepId step) { return onboarding_v9::wire(step); }
  static std::optional<StepId> neverBackTo() { return StepId::joiningLoader; }
  static std::optional<StepId> unrankedResume() { return StepId::salaam; }
};

using FlowRoute = onboarding_route::FlowRoute<Flow>;
using Advance = onboarding_route::Advance<Flow>;
using Destination = onboarding_route::Destination<Flow>;

}  // namespace tessarin::onboarding_v9
