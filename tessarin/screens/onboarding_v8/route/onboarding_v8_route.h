#pragma once
// The v8 flow's route: its step catalogue (63 steps; the same wire texts the v4 flow stores, so
// either flow reads the other's resume point), its facts, the route constant and the queries
// over it (onboarding_route.h). The walk to the next step stops at the first exit, so a flow
// started before `whereHearAboutUs` ends there; the steps after it are reached only by resuming
// on one of them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessarin/screens/onboarding_kit/onboarding_route.h"

namespace tessarin::onboarding_v8 {

enum class StepId {
  salaam, quizFactors, privacyUpsell, adFreeUpsell, globalUsersUpsell, builtByMuslimsUpsell, beautifulDesignUpsell,
  accuratePrayerTimesUpsell, rating, customizationStart, notifications, location, alwaysLocation, madhab,
  genderQuestion, ageQuestion, whereHearAboutUs, goalsStart, athanUpsell, athanPrayerPicker, athanPermission,
  duaSectionStart, answeredDuaNotification, tahajjudIntro, tahajjudTime, supporterPickReminder, supporterWatchUpsell,
  supporterWatchQuestion, motivationQuestion, topGoalQuestion, prayerSectionStart, prayerRoutineQuestion,
  qadaHelpQuestion, stoppingYouQuestion, priorityPage, reframeSalah, missedPrayersQuestion, widgetUpsell,
  appleWatchUpsell, appleWatchQuestion, pickReminder, allahPriorityPage, motivationalNotificationsUpsell,
  motivationalNotificationsQuestion, phoneUsageQuestion, phoneUsageResultHours, phoneUsageResultBreakCycle,
  orvessaIntro, orvessaAppPickerDemo, orvessaSetupQuestion, trackerIntro, trackerStreakWidget,
  trackerMenstruationMode, laNudgeUpsell, laNudgeQuestion, fajrWakeFrequencyQuestion, fajrSectionStart,
  fajrSmartAlarmDemo, fajrEasierQuestion, fajrAlarmUpsell, prayerOutcomeQuestion, prayerHabitOutcome, finalStep,
};
inline constexpr std::size_t kStepCount = 63;

enum class Fact { heroControl, watchSteps, smartAlarm, supporter, female, athanAccepted, laNudgeActive };
enum class Crossing { heroExposure, laNudgeFork };
enum class ExitKind { complete };

const std::string& wire(StepId step);
std::string_view name(StepId step);
std::optional<StepId> parse(std::optional<std::string_view> text);
const std::vector<StepId>& allSteps();
std::string_view wire(Crossing crossing);  // "hero_exposure", "la_nudge_fork"

struct SessionFacts {
  bool heroPagesExcluded = false;
  bool watchSteps = false;
  bool smartAlarmTreatment = false;
  bool alarmAvailable = false;
  bool operator==(const SessionFacts&) const = default;
};

struct RouteFacts {
  SessionFacts session;
  bool female = false;
  bool ageEligible = false;
  bool athanDeclined = false;
  bool laNudgeOptIn = false;
  bool operator==(const RouteFacts&) const = default;
};

// Every field false: `heroControl` and `athanAccepted` hold, nothing else.
RouteFacts placeholderFacts();

struct Flow {
  using Step = StepId;
  using Fact = onboarding_v8::Fact;
  using Crossing = onboarding_v8::Crossing;
  using ExitKind = onboarding_v8::ExitKind;
  using RouteFacts = onboarding_v8::RouteFacts;
  using SessionFacts = onboarding_v8::SessionFacts;
  static const std::vector<onboarding_route::RouteNode<Flow>>& constant();
  static bool value(Fact fact, const RouteFacts& facts);
  static std::optional<bool> sessionVerdict(Fact fact, const SessionFacts& session);
  static const SessionFacts& session(const RouteFacts& facts) { return facts.session; }
  static constexpr bool kFullScope = false;  // pages read their visit, but do not skip, claim back or report inner pages
  static StepId firstStep() { return StepId::salaam; }
  static RouteFacts placeholder() { return placeholderFacts(); }
  static std::optional<StepId> parse(std::optional<std::string_view> text) { return onboarding_v8::parse(text); }
  static const std::string& wire(StepId step) { return onboarding_v8::wire(step); }
  static std::optional<StepId> neverBackTo() { return std::nullopt; }
  static std::optional<StepId> unrankedResume() { return std::nullopt; }
};

using FlowRoute = onboarding_route::FlowRoute<Flow>;
using Advance = onboarding_route::Advance<Flow>;
using Destination = onboarding_route::Destination<Flow>;

}  // namespace tessarin::onboarding_v8
