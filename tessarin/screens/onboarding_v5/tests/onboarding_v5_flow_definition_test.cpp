// The v5 registry's rows and the definition's checks and exits, walked by a small pager over the
// rows' pages: the jump past the menstruation step, the back targets, the Istijabah answers, the
// early scheduling and the choice after the discovery question.

#include "tessarin/screens/onboarding_v5/onboarding_v5_flow_definition.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/errors.h"
#include "platform/app_store.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/screens/onboarding_kit/onboarding_rewind_shortcut.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_kit/onboarding_flow_check.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_flow_config.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_pager_test_support.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

// A minimal pager stands in for the coordinator: `definition` holds the rows and `index` the
// current page. Navigation callbacks change `index` at once, and `show` then has to be called to
// draw the page it points to.
class OnboardingV5DefinitionTest : public testing::OnboardingFlowTest {
 protected:

  // Starts building the definition without running the loop, so a caller can still change things,
  // such as clearing `screen`, before the watch answers. The empty box is pumped only to obtain a
  // real build context.
  runtime::Future<OnboardingFlowDefinition> create(ui::WidgetTester& t, bool flag, std::function<runtime::Future<bool>()> watch) {
    FeatureFlagManager::setOverride(FeatureFlag::fajrSmartAlarm, flag);
    t.pumpWidget(ui::SizedBox::shrink());
    screen = &static_cast<ui::BuildContext&>(t.element(ui::find::byType<ui::SizedBox>()));
    OnboardingV5DefinitionOptions o;
    o.watchPaired = std::move(watch);
    o.startEarlyNotifications = [this] {
      // An empty optional means no work was started, and a finished future means it was. The count
      // goes up in both cases, so tests can tell a retry from a visit that no longer asks.
      ++earlyStarts;
      if (!allowEarly) return std::optional<runtime::Future<void>>();
      return std::optional<runtime::Future<void>>(runtime::Future<void>::done());
    };
    // Counts the call, then stays pending until the test completes `gate`, which keeps a
    // completion in flight for as long as a test needs it.
    o.complete = [this](OnboardingContextGetter) -> runtime::Future<void> {
      ++completions;
      co_await gate->future();
    };
    // The screen and the current id are passed as getters, so the rows see the pager's state at
    // the time they ask. The direction is fixed to forward with no source step.
    return OnboardingV5FlowDefinition::create(
        [this] { return screen; }, [this](const std::string& id) { return current() == id; },
        [] { return OnboardingV5NavigationDirection::forward; }, [] { return std::optional<std::string>(); }, o);
  }
  // Places the pager straight on a step, which must be in the resolved order because the index is
  // dereferenced unchecked. The step's `onEnter` does not run, and the counters and `gate` keep
  // their values from an earlier start in the same test.
  void start(ui::WidgetTester& t, const std::string& at, bool flag = false) {
    auto creating = create(t, flag, []() -> runtime::Future<bool> { co_return true; });
    t.loop().runUntilIdle();
    definition = creating.get();
    index = *definition.indexOf(at);
    show(t);
  }
  // Gives an empty id while no definition has been assigned yet, since the rows' callback can be
  // asked before `start` stores the result.
  std::string current() const { return definition.steps.empty() ? "" : definition.steps[std::size_t(index)].id; }
  // The index changes before `onEnter` runs, so a hook that asks for the current step sees the new
  // one. Rows without a hook are simply entered.
  void moveTo(int target) {
    index = target;
    if (auto& enter = definition.steps[std::size_t(index)].onEnter) runtime::unawaited(enter());
  }
  OnboardingNavigation navigation() {
    OnboardingNavigation nav;
    nav.next = [this] { moveTo(index + 1); };
    nav.skip = nav.next;
    nav.back = [this] { back(); };
    // An id outside the order returns false and leaves the pager where it is, which is what lets
    // `back` fall through to the previous page.
    nav.animateToStep = [this](const std::string& id) {
      auto target = definition.indexOf(id);
      if (!target) return false;
      moveTo(*target);
      return true;
    };
    nav.jumpToStep = nav.animateToStep;
    return nav;
  }
  // Asks the row for a back target at the moment of the press. A target found in the order is
  // reached through `moveTo` and so runs its `onEnter`; otherwise the index drops by one without a
  // hook, and the first page stays put.
  void back() {
    const auto& s = definition.steps[std::size_t(index)];
    if (s.backTarget) {
      if (auto target = s.backTarget(); target && navigation().animateToStep(*target)) return;
    }
    if (index > 0) index -= 1;
  }
  // Builds a new answers provider on every call, so the page shows what is in the process's store
  // and nothing carried over in memory.
  void show(ui::WidgetTester& t) {
    auto answers = std::make_shared<OnboardingProviderV3>("v5", OnboardingServices::process());
    t.pumpWidget(testing::inV9App(ui::ChangeNotifierProvider<OnboardingProviderV3>::value(
        answers, definition.steps[std::size_t(index)].builder(navigation()))));
  }
  void tapNext(ui::WidgetTester& t) { tapButton(t, "Next"); }
  // The tap's handlers may finish asynchronously, so the loop is drained before the page is drawn
  // again; drawing earlier could show the step being left.
  void tapButton(ui::WidgetTester& t, const std::string& label) {
    t.tap(ui::find::text(label));
    t.pump();
    t.loop().runUntilIdle();
    show(t);
  }
  // The source is set before the environment manager is reset and initialised, so that the new
  // instance reads it. Initialising is asynchronous: callers must run the loop before relying on
  // the result.
  void installedFrom(platform::InstallSource source) {
    platform::AppStore::setInstallSource(source);
    EnvironmentManager::resetForTesting();
    runtime::unawaited(EnvironmentManager::instance().initialize());
  }

  // Null stands for a screen that is gone.
  ui::BuildContext* screen = nullptr;
  OnboardingFlowDefinition definition;
  int index = 0;
  int earlyStarts = 0;
  bool allowEarly = false;
  int completions = 0;
  std::shared_ptr<runtime::Completer<void>> gate = std::make_shared<runtime::Completer<void>>();
};

// The registry is larger than either order because it covers both: the 53 default ids plus the two
// that only the treatment uses make 55.
TEST(OnboardingV5Registry, HoldsEveryIdOfBothOrdersAndTheChecksNameTheFlow) {
  OnboardingV5FlowContext c;
  auto registry = OnboardingV5StepRegistry::buildSteps(c);
  EXPECT_EQ(registry.size(), 55u);
  for (const auto* order : {&OnboardingV5FlowConfig::defaultStepIds()}) {
    for (const auto& id : *order) EXPECT_TRUE(registry.count(id)) << id;
  }
  for (const auto& id : OnboardingV5FlowConfig::stepOrderWithFajrSmartAlarmTreatment()) EXPECT_TRUE(registry.count(id)) << id;
  EXPECT_TRUE(registry.at("motivation_question").onEnter == nullptr);  // the context's, none here
  EXPECT_EQ(toString(OnboardingV5NavigationDirection::backward), "OnboardingV5NavigationDirection.backward");
}

// The last case throws in place of answering. The flow is still built, as if no watch were paired:
// 54 treatment steps less the two watch steps give 52, and the failure is logged.
TEST_F(OnboardingV5DefinitionTest, TheOrderFollowsTheFlagAndTheWatchAndTheDebugLineSaysSo) {
  ui::WidgetTester t;
  struct Case {
    bool flag, watch, fails;
    std::size_t steps;
  } cases[] = {{false, true, false, 53}, {true, true, false, 54}, {false, false, false, 51}, {true, false, true, 52}};
  for (const auto& c : cases) {
    // Cleared for each case, so a line logged by an earlier one cannot satisfy the checks below.
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
    auto creating = create(t, c.flag, [c]() -> runtime::Future<bool> {
      if (c.fails) throw std::runtime_error("no session");
      co_return c.watch;
    });
    t.loop().runUntilIdle();
    const auto d = creating.get();
    EXPECT_EQ(std::size_t(d.totalSteps()), c.steps);
    EXPECT_EQ(d.steps.front().id, "salaam");
    EXPECT_EQ(d.steps.back().id, "final");
    EXPECT_EQ(d.indexOf("fajr_alarm_upsell").has_value(), !c.flag);
    const std::string excluded = c.watch ? "{}" : "{apple_watch_question, apple_watch_upsell}";
    EXPECT_TRUE(logged("Onboarding v5 flow: " + std::to_string(c.steps) + " steps (excluded: " + excluded + ")"));
    EXPECT_EQ(logged("Failed to check watch pairing status: no session"), c.fails);
  }
  // Gone before the build: the coordinator stays on its spinner.
  auto creating = create(t, false, []() -> runtime::Future<bool> { co_return true; });
  // Cleared after creation began but before the loop runs, so the watch's answer arrives when
  // there is no screen left to build for.
  screen = nullptr;
  t.loop().runUntilIdle();
  try {
    creating.get();
    FAIL();
  } catch (const core::StateError& e) {
    EXPECT_STREQ(e.what(), "Onboarding v5 flow context is no longer mounted");
  }
  OnboardingV5FlowContext none;
  auto registry = OnboardingV5StepRegistry::buildSteps(none);
  try {
    // "salaam" is registered and "x" is not, so the message must list the unknown id alone.
    checkOnboardingFlowSteps({"salaam", "x"}, registry, "v5");
    FAIL();
  } catch (const core::ArgumentError& e) {
    EXPECT_STREQ(e.what(), "Onboarding v5 flow config references unregistered steps: [x]");
  }
}

// The landing page depends on the order as well as the gender: past the menstruation step comes
// the wake-frequency question with the treatment and the Fajr section without it. An unanswered
// gender jumps like "Male".
TEST_F(OnboardingV5DefinitionTest, AManJumpsPastTheMenstruationStepAndBackComesBackToTheStreak) {
  ui::WidgetTester t;
  struct Case {
    bool treatment;
    std::optional<std::string> gender;
    std::string lands;
  } cases[] = {{true, "Male", "fajr_wake_frequency_question"},
               {false, "Male", "fajr_section_start"},
               {false, std::nullopt, "fajr_section_start"},
               {false, "Female", "tracker_menstruation_mode"}};
  for (const auto& c : cases) {
    // The store outlives each case, so the case without a gender has to remove the one stored
    // before it.
    if (c.gender) set("onboarding_question_gender", *c.gender);
    else runtime::unawaited(prefs->remove("onboarding_question_gender"));
    start(t, "tracker_streak_widget", c.treatment);
    tapNext(t);
    EXPECT_EQ(current(), c.lands) << c.gender.value_or("none");
    back();
    EXPECT_EQ(current(), c.gender == "Female" ? "tracker_streak_widget" : "tracker_streak_widget");
  }
  // With the treatment, back from the Fajr benefits is the ordinary previous page.
  set("onboarding_question_gender", std::string("Male"));
  // Here the page before the Fajr section is the wake-frequency question, which a man does see, so
  // no jump back is needed.
  start(t, "fajr_section_start", true);
  back();
  EXPECT_EQ(current(), "fajr_wake_frequency_question");
  // Read when back is pressed: a woman goes back one page.
  start(t, "fajr_section_start", false);
  set("onboarding_question_gender", std::string("Female"));
  // The gender changed after the definition was built, so this passes only if the back target
  // reads the store at the press.
  back();
  EXPECT_EQ(current(), "tracker_menstruation_mode");
}

// "No" runs second and has to overwrite the true values left by "Yes", which shows that a refusal
// is written and not merely left out.
TEST_F(OnboardingV5DefinitionTest, TheIstijabahAnswerIsStoredUnderBothKeys) {
  ui::WidgetTester t;
  for (const char* answer : {"Yes", "No"}) {
    start(t, "answered_dua_notification");
    t.tap(ui::find::text(answer));
    t.pump();
    tapNext(t);
    EXPECT_EQ(current(), "phone_usage_question");
    EXPECT_EQ(prefs->getBool("istijabahNotifications"), std::string(answer) == "Yes");
    EXPECT_EQ(prefs->getBool("istijabahOn"), std::string(answer) == "Yes");
  }
}

// `start` does not fire the entry hook, so the first count comes from moving on to the motivation
// question. The third attempt is the first to return work, and the fourth visit no longer asks:
// the count stays at 3.
TEST_F(OnboardingV5DefinitionTest, EarlySchedulingRunsOnceItStartedWork) {
  ui::WidgetTester t;
  start(t, "goals_start");
  tapButton(t, "Bismillah");  // the goals opening's button
  EXPECT_EQ(current(), "motivation_question");
  EXPECT_EQ(earlyStarts, 1);
  runtime::unawaited(definition.steps[std::size_t(index)].onEnter());
  EXPECT_EQ(earlyStarts, 2);  // nothing started: a later visit tries again
  allowEarly = true;
  runtime::unawaited(definition.steps[std::size_t(index)].onEnter());
  runtime::unawaited(definition.steps[std::size_t(index)].onEnter());
  t.loop().runUntilIdle();
  EXPECT_EQ(earlyStarts, 3);
}

// The same button ends the flow or moves on, depending on the install source. In a store install
// the pager stays on the question, and neither a tap during the pending completion nor one after
// its success starts another.
TEST_F(OnboardingV5DefinitionTest, TheDiscoveryQuestionCompletesOnceInStoreInstallsAndGoesOnInTestInstalls) {
  ui::WidgetTester t;
  installedFrom(platform::InstallSource::appStore);
  t.loop().runUntilIdle();
  start(t, "where_hear_about_us");
  t.tap(ui::find::text("Reddit"));
  t.pump();
  tapNext(t);
  tapNext(t);  // a second "Next" while the first completion awaits its writes
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(current(), "where_hear_about_us");
  gate->complete();
  t.loop().runUntilIdle();
  tapNext(t);  // none after a success
  EXPECT_EQ(completions, 1);

  installedFrom(platform::InstallSource::testFlight);
  t.loop().runUntilIdle();
  // Guards the second half: without the shortcut enabled, "Next" would take the completing branch
  // again and the checks below would be testing the wrong path.
  ASSERT_TRUE(isOnboardingRewindShortcutEnabled(EnvironmentManager::instance()));
  start(t, "where_hear_about_us");
  t.pump();  // the stored answer comes back after the first frame
  tapNext(t);
  EXPECT_EQ(current(), "goals_start");
  EXPECT_EQ(completions, 1);
}

// With no app navigator context, completion has to work from the screen's own context. It stores
// the notification switches as off, marks onboarding complete and removes the resume point.
TEST_F(OnboardingV5DefinitionTest, CompletionWithoutTheAppsNavigatorStoresTheEndOverTheScreen) {
  onboardingAppNavigatorContext() = [] { return static_cast<ui::BuildContext*>(nullptr); };
  ui::WidgetTester t;
  t.pumpWidget(ui::SizedBox::shrink());
  auto* element = &static_cast<ui::BuildContext&>(t.element(ui::find::byType<ui::SizedBox>()));
  set("onboardingV5LastStepId", std::string("where_hear_about_us"));
  auto completing = completeOnboardingV5([element] { return element; });
  t.loop().runUntilIdle();
  completing.get();
  for (const char* key : {"fajrNotifications", "sunriseNotifications", "dhuhrNotifications", "asrNotifications",
                          "maghribNotifications", "ishaNotifications", "allNotifications"}) {
    EXPECT_EQ(prefs->getBool(key), false) << key;
  }
  EXPECT_EQ(prefs->getBool("onboardingComplete"), true);
  EXPECT_FALSE(prefs->containsKey("onboardingV5LastStepId"));
  std::vector<std::string> names;
  for (const auto& e : AnalyticsService::instance().pendingEvents()) names.push_back(e["event"].get<std::string>());
  // The order matters: the flow's own event goes out first, then the general one, which carries
  // the version as a property. The next check relies on that by taking the last event.
  EXPECT_EQ(names, (std::vector<std::string>{"onboarding_v5_completed", "onboarding_completed"}));
  EXPECT_EQ(AnalyticsService::instance().pendingEvents().back()["properties"]["version"], "v5");
  // A screen that is gone: nothing happens.
  runtime::unawaited(prefs->remove("onboardingComplete"));
  // The completion mark was removed just above, so its absence afterwards shows that this call
  // wrote nothing. `get()` also shows that a missing screen ends quietly and not with an
  // exception.
  auto gone = completeOnboardingV5([] { return static_cast<ui::BuildContext*>(nullptr); });
  t.loop().runUntilIdle();
  gone.get();
  EXPECT_FALSE(prefs->containsKey("onboardingComplete"));
}

// Both conditions must hold. The last case moves forward but has no known source step, as on a
// page opened directly, and the graph does not play.
TEST_F(OnboardingV5DefinitionTest, TheHabitGraphPlaysOnlyAfterAForwardMoveFromTheConsistencyQuestion) {
  struct Case {
    OnboardingV5NavigationDirection direction;
    std::optional<std::string> source;
    bool plays;
  } cases[] = {{OnboardingV5NavigationDirection::forward, "prayer_consistency_question", true},
               {OnboardingV5NavigationDirection::backward, "getting_setup", false},
               {OnboardingV5NavigationDirection::forward, std::nullopt, false}};
  for (const auto& c : cases) {
    OnboardingV5FlowContext context;
    context.lastNavigationDirection = [c] { return c.direction; };
    context.lastTransitionSourceStepId = [c] { return c.source; };
    EXPECT_EQ(OnboardingV5StepRegistry::playsHabitGraph(context), c.plays);
  }
}

}  // namespace
}  // namespace tessarin
