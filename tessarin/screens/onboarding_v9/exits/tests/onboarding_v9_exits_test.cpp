#include "tessarin/screens/onboarding_v9/exits/onboarding_v9_exits.h"

#include <gtest/gtest.h>

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app_group_items.h"
#include "platform/shared_preferences.h"
#include "platform/testing/test_home.h"
#include "runtime/future_utils.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_services_test_support.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/app.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// The managers' side of the exits, recorded in one log with the store's writes.
struct Recorder {
  std::vector<std::string> log;
  // Three answers are possible: allowed, refused, and empty for not yet known.
  std::optional<bool> allowed = true;
  // Whether the screen's context is gone once the named call has run.
  std::string dropAfter;
  // Runs right after the call named in dropAfter has been logged, so that call is the last one
  // made with the context still there.
  std::function<void()> drop;

  OnboardingExitServices services() {
    OnboardingExitServices s;
    // Holds a pointer to this recorder, so the recorder has to outlive the services made from it.
    auto note = [this](const std::string& what) {
      log.push_back(what);
      if (what == dropAfter && drop) drop();
    };
    // Makes a service that logs its name when called, not when it is set up. The name is captured
    // by value, as the parameter is gone by then.
    auto step = [note](std::string what) {
      return [note, what]() -> runtime::Future<void> {
        note(what);
        co_return;
      };
    };
    // The same for services that answer with a bool; they report success each time, so no test
    // here covers a failed scheduling.
    auto stepBool = [note](std::string what) {
      return [note, what]() -> runtime::Future<bool> {
        note(what);
        co_return true;
      };
    };
    s.settleAthanSetup = step("athan");
    s.reschedulePrayerAlarms = stepBool("alarms");
    s.ensureOrvessaLoaded = step("orvessa");
    s.optInLaNudge = step("optIn");
    s.laNudgeAppActive = [note] { note("appActive"); };
    s.notificationsAllowed = [this] { return allowed; };
    s.resetAndScheduleNotifications = stepBool("resetAll");
    s.resetAndScheduleLocalNotifications = stepBool("resetLocal");
    s.scheduleOnboardingReminder = step("reminder");
    s.cancelOnboardingReminder = step("cancelReminder");
    s.sendDataToWatch = [note] { note("watch"); };
    return s;
  }
};

// Gives each test its own store, app and recorder. Fields such as noNavigator, laNudgeFlag and
// recorder.allowed can be changed between two calls in one test and count from the next call on.
class OnboardingV9ExitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
    t.pumpWidget(ui::App({.initialRoute = "/onboarding_v9",
                          .onGenerateRoute = [this](const ui::RouteSettings& s) -> std::unique_ptr<ui::Route> {
                            if (s.name == "/onboarding_v9") {
                              return std::make_unique<ui::NamedPageRoute>([](ui::BuildContext&) { return ui::Text("onboarding"); },
                                                                          s, ui::RouteTransition::none, core::Duration::zero());
                            }
                            // Just routes other than the onboarding one are recorded, so an empty
                            // list means that the flow was never left.
                            routes.push_back(s.name);
                            // The pointer form of any_cast gives null for other arguments, which
                            // leaves `reveal` empty. A map without the reveal key would make at()
                            // throw, so a renamed key shows up as a failure.
                            if (auto* a = std::any_cast<std::map<std::string, std::any>>(&s.arguments)) {
                              reveal = std::any_cast<bool>(a->at("postOnboardingReveal"));
                            }
                            return std::make_unique<ui::NamedPageRoute>([](ui::BuildContext&) { return ui::Text("tabs"); }, s,
                                                                     ui::RouteTransition::none, core::Duration::zero());
                          },
                          .navigatorKey = key}));
  }
  void TearDown() override {
    ZandrelLogger::resetForTesting();
    platform::SharedPrefs::reset();
  }
  void set(const std::string& k, bool v) { runtime::unawaited(prefs->setBool(k, v)); }
  void set(const std::string& k, double v) { runtime::unawaited(prefs->setDouble(k, v)); }
  // The services the flow hands its exits: the fixture's store.
  OnboardingServices onboarding() { return testing::onboardingServicesOver(prefs); }
  OnboardingV9ExitOptions options() {
    OnboardingV9ExitOptions o;
    // With noNavigator set, the answer is null even while the app is mounted, which leaves the
    // screen's own getter as the other source of a context.
    o.navigatorContext = [this]() -> ui::BuildContext* {
      if (noNavigator) return nullptr;
      auto* state = key.currentState();
      return state ? &state->context() : nullptr;
    };
    o.services = [this](ui::BuildContext&) { return recorder.services(); };
    o.laNudgeFlag = [this] { return laNudgeFlag; };
    o.track = [this](AnalyticsEvent e, core::Json p) -> runtime::Future<void> {
      // A payload follows the event's wire name after a space, as in `onboarding_completed
      // {"version":"v4"}`; an event without one is logged by its name alone.
      recorder.log.push_back(std::string(wireName(e)) + (p.is_null() ? "" : " " + p.dump()));
      co_return;
    };
    o.refreshShortcuts = [this]() -> runtime::Future<void> {
      recorder.log.push_back("shortcuts");
      co_return;
    };
    return o;
  }
  // Compares whole messages, so the wording and punctuation of the log lines are part of what the
  // tests fix.
  bool logged(const std::string& line) {
    for (const auto& e : ZandrelLogger::logs()) {
      if (e.message == line) return true;
    }
    return false;
  }
  // Left empty, `screen` makes the completion depend on the navigator context. The final get()
  // rethrows an error stored in the future.
  void complete(std::function<ui::BuildContext*()> screen = {}) {
    auto done = completeOnboardingV9(std::move(screen), onboarding(), options());
    t.pumpAndSettle();
    ASSERT_TRUE(done.isDone());
    done.get();
  }

  platform::testing::ScopedDataDir home{"v9-exits"};
  std::shared_ptr<platform::SharedPreferences> prefs;
  ui::WidgetTester t;
  ui::GlobalKey<ui::NavigatorState> key;
  Recorder recorder;
  bool laNudgeFlag = true;
  bool noNavigator = false;
  std::vector<std::string> routes;
  std::optional<bool> reveal;
};

// Goes through the refusals one at a time, then the start. Each refusal yields an empty optional,
// which differs from a future that is already done.
TEST_F(OnboardingV9ExitsTest, EarlyNotificationsNeedAllThreePrerequisitesAndAllowedNotifications) {
  set("latitude", 51.5);
  // A latitude alone doesn't count as a location, so all three prerequisites are reported as
  // false.
  auto none = startOnboardingV9EarlyNotifications(onboarding(), options());
  EXPECT_FALSE(none);
  EXPECT_TRUE(logged("Early notification scheduling skipped: location=false, permission=false, madhab=false"));

  set("longitude", -0.12);
  set("hasNotificationsPermission", true);
  set("earlierAsrTime", false);
  // earlierAsrTime has just been stored as false and still meets its prerequisite: having made the
  // choice is what counts. With all three met, the refused permission now stops the start.
  recorder.allowed = false;
  EXPECT_FALSE(startOnboardingV9EarlyNotifications(onboarding(), options()));
  EXPECT_TRUE(logged("All prerequisites met — scheduling prayer notifications early"));
  // The other way round: permission is there, but no context to get the services from.
  noNavigator = true;
  recorder.allowed = true;
  EXPECT_FALSE(startOnboardingV9EarlyNotifications(onboarding(), options()));
  // Covers all three refusals so far: none of them got as far as a scheduling call.
  EXPECT_TRUE(recorder.log.empty());

  noNavigator = false;
  auto work = startOnboardingV9EarlyNotifications(onboarding(), options());
  ASSERT_TRUE(work);
  t.loop().runUntilIdle();
  EXPECT_TRUE(work->isDone());
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"resetAll", "reminder"}));
  // Once complete, no reminder.
  set("onboardingComplete", true);
  // Emptied so that the comparison below sees this run alone; a leftover "reminder" would
  // otherwise hide the difference.
  recorder.log.clear();
  work = startOnboardingV9EarlyNotifications(onboarding(), options());
  t.loop().runUntilIdle();
  EXPECT_EQ(recorder.log, std::vector<std::string>{"resetAll"});
}

// The opt-in is stored but the flag is off, so "optIn" runs while "appActive" doesn't. The whole
// log is compared, which fixes the order as well as the set of calls.
TEST_F(OnboardingV9ExitsTest, TheCompletionAppliesTheChoicesInOrderAndRevealsTheApp) {
  set("onboardingV4LaNudgeOptIn", true);
  laNudgeFlag = false;
  set("fajrNotifications", true);
  runtime::unawaited(prefs->setString("onboardingV9LastStepId", "final"));
  t.loop().runUntilIdle();
  complete();
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"athan", "alarms", "orvessa", "optIn", "onboarding_v4_completed",
                                                    "onboarding_completed {\"version\":\"v4\"}", "shortcuts", "cancelReminder",
                                                    "resetLocal", "watch"}))
      << "no app-active pass with the flag off";
  // allNotifications was never stored, and that ends like a refusal: each toggle is written as
  // false, even fajrNotifications, which began as true. An absent key would not equal false, so
  // the writes themselves are checked.
  for (const char* k : {"fajrNotifications", "sunriseNotifications", "dhuhrNotifications", "asrNotifications",
                        "maghribNotifications", "ishaNotifications", "allNotifications"}) {
    EXPECT_EQ(prefs->getBool(k), false) << k;
  }
  EXPECT_EQ(prefs->getBool("onboardingComplete"), true);
  // The resume point goes with the completion, so a finished flow leaves no step to return to.
  EXPECT_FALSE(prefs->containsKey("onboardingV9LastStepId"));
  EXPECT_EQ(routes, std::vector<std::string>{"/"});
  EXPECT_EQ(reveal, true);
  EXPECT_TRUE(t.any(ui::find::text("tabs")));
  // The completion is also written to the app group, as the text "true". Reading it is
  // asynchronous, hence the drain before get().
  auto item = platform::AppGroupItemWriter::instance().getItem("onboardingComplete");
  t.loop().runUntilIdle();
  EXPECT_EQ(item.get(), "true");
}

// With allNotifications on, the single toggles are left as they are: fajr stays true, and isha,
// never stored, gets no value.
TEST_F(OnboardingV9ExitsTest, AllNotificationsOnKeepsThePrayerTogglesAndTheFlagRunsTheAppActivePass) {
  set("allNotifications", true);
  set("fajrNotifications", true);
  set("onboardingV4LaNudgeOptIn", true);
  // Empty means the permission is not yet known; the local reset checked below has to run all the
  // same.
  recorder.allowed = std::nullopt;
  complete();
  EXPECT_EQ(prefs->getBool("fajrNotifications"), true);
  EXPECT_FALSE(prefs->containsKey("ishaNotifications"));
  const auto& log = recorder.log;
  EXPECT_NE(std::find(log.begin(), log.end(), "appActive"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "resetLocal"), log.end()) << "not yet known counts as allowed";
}

// Loses the context after each of the first three steps in turn. The completion then stops
// quietly: its future ends without an error, no later step is logged, and the store still
// describes an unfinished flow.
TEST_F(OnboardingV9ExitsTest, AContextLostInTheFirstStepsLeavesTheOnboardingIncomplete) {
  for (const char* lostAfter : {"athan", "alarms", "orvessa"}) {
    SCOPED_TRACE(lostAfter);
    noNavigator = true;  // the screen's own context, which goes away
    bool gone = false;
    // Assigned in place, so the address that the options and services capture stays the same while
    // the log starts empty.
    recorder = {};
    recorder.dropAfter = lostAfter;
    recorder.drop = [&] { gone = true; };
    runtime::unawaited(prefs->setString("onboardingV9LastStepId", "final"));
    // The plain pointer stays valid because a run that stops this early doesn't leave the
    // onboarding route, so the text remains mounted.
    auto* screen = &t.element(ui::find::text("onboarding"));
    complete([&]() -> ui::BuildContext* { return gone ? nullptr : screen; });
    EXPECT_EQ(recorder.log.back(), lostAfter);
    EXPECT_FALSE(prefs->containsKey("onboardingComplete"));
    // Keeping the resume point lets the flow be taken up again at the step it had reached.
    EXPECT_EQ(prefs->getString("onboardingV9LastStepId"), "final");
  }
}

// The getter gives the screen's context while the onboarding text is mounted and null after the
// route change. The context thus lasts long enough to leave for "/", but the reminder can't be
// cancelled afterwards, and that must not fail the completion.
TEST_F(OnboardingV9ExitsTest, WithoutANavigatorAfterTheSplashTheReminderStaysButTheCompletionSucceeds) {
  noNavigator = true;
  auto* screen = &t.element(ui::find::text("onboarding"));
  complete([&]() -> ui::BuildContext* { return t.any(ui::find::text("onboarding")) ? screen : nullptr; });
  EXPECT_EQ(prefs->getBool("onboardingComplete"), true);
  const auto& log = recorder.log;
  EXPECT_EQ(std::find(log.begin(), log.end(), "cancelReminder"), log.end());
  EXPECT_EQ(routes, std::vector<std::string>{"/"});
}

TEST_F(OnboardingV9ExitsTest, BeforeTheStoreExistsBothFail) {
  // The process's own services before its store is open.
  platform::SharedPrefs::reset();
  // The early start isn't a coroutine to its caller here: the error comes straight out of the
  // call.
  EXPECT_THROW(startOnboardingV9EarlyNotifications(OnboardingServices::process(), options()),
               core::StateError);
  // The completion reports the same error through its future, so the call itself returns and get()
  // throws.
  auto done = completeOnboardingV9({}, OnboardingServices::process(), options());
  t.loop().runUntilIdle();
  ASSERT_TRUE(done.isDone());
  EXPECT_THROW(done.get(), core::StateError);
}

}  // namespace
}  // namespace tessarin
