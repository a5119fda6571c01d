// The v9 stage over recorded effects and a small table: chrome per step, the slide and its
// direction, the bar's hold, the page cache; and the production effects' own rules.

#include "tessarin/screens/onboarding_v9/stage/onboarding_v9_stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "platform/testing/test_home.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_services_test_support.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_chrome_v9.h"
#include "tessarin/screens/onboarding_v9/engine/onboarding_v9_effects.h"
#include "tessarin/screens/onboarding_v9/tests/onboarding_v9_fake_effects.h"
#include "tessarin/utils/environment.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/controls.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using namespace onboarding_v9;
using enum StepId;

// Runs the real stage over FakeEffects and a table of plain text pages. The pages hand their
// scopes to the fixture, so a test moves the flow by calling next() on the scope of the shown step
// and then pumps the frames of the slide.
class OnboardingV9StageTest : public testing::V9Test {
 protected:
  void SetUp() override {
    V9Test::SetUp();
    effects = std::make_shared<FakeEffects>();
  }

  // A page per step: its wire text and, when asked, a read of `isSettled`.
  StepTable table() {
    // The table reads pageCounts when the stage asks for a step, so a test can change a count in
    // the middle of a flow.
    return [this](StepId step) {
      StepSpec entry;
      if (auto it = pageCounts.find(step); it != pageCounts.end()) entry.pageCount = it->second;
      entry.build = [this, step](ScopeHandle scope) -> ui::WidgetPtr {
        ++built[step];
        scopes[step] = scope;
        // Only the steps a test names read isSettled, because the read itself makes the stage
        // build the page again once it settles.
        const bool settled = readsSettled.count(step) ? scope->isSettled() : false;
        return ui::Center({.child = ui::Text(wire(step) + (settled ? " settled" : ""))});
      };
      return entry;
    };
  }
  void show(ui::WidgetTester& t, bool rtl = false) {
    // The callback returns this same object, so the test and the stage share one record. Tests
    // that replace `effects` or fill in its fields do so before show().
    auto fx = effects;
    t.pumpWidget(testing::inV9App(
        OnboardingV9Stage(
            {.effects = [fx](std::function<ui::BuildContext*()>) { return fx; }, .specFor = table()}),
        rtl));
  }
  OnboardingV9StageState& stage(ui::WidgetTester& t) {
    return t.state<OnboardingV9StageState>(ui::find::byType<OnboardingV9Stage>());
  }
  // The session facts arrive here. With nothing stored the first page is already up before this
  // call; with a stored step the stage shows its loading view until then.
  void deliver(ui::WidgetTester& t) {
    effects->environmentDone.complete(SessionFacts{.liveActivity = true});
    t.pump();
  }
  // Next on the shown page, then the whole slide.
  void next(ui::WidgetTester& t, StepId from) {
    // at() throws for a step whose page was never built, so a wrong `from` fails here and not in a
    // later expectation.
    scopes.at(from)->next();
    t.pump();
    t.pump(core::Duration::milliseconds(400));
    // The slide is over by 400 ms; the extra pump leaves room for what the stage rebuilds once the
    // page has settled.
    t.pump(core::Duration::milliseconds(100));
  }
  static void tapBack(ui::WidgetTester& t) {
    t.tap(ui::find::descendant(ui::find::byType<OnboardingBackButtonV9>(),
                               ui::find::byType<ui::GestureDetector>()));
  }
  static bool hasBack(ui::WidgetTester& t) { return t.any(ui::find::byType<OnboardingBackButtonV9>()); }
  // The bar is found by its semantics widget.
  static bool hasBar(ui::WidgetTester& t) {
    return t.any(ui::find::byType<OnboardingStepProgressSemanticsV9>());
  }

  std::shared_ptr<FakeEffects> effects;
  std::map<StepId, int> pageCounts;
  std::set<StepId> readsSettled;
  std::map<StepId, int> built;
  // The handles outlive their pages on purpose: one test uses a scope after the stage has gone.
  std::map<StepId, ScopeHandle> scopes;
};

TEST_F(OnboardingV9StageTest, SalaamHasNoChromeAndWhyZandrelBoth) {
  ui::WidgetTester t;
  show(t);
  deliver(t);
  EXPECT_TRUE(t.any(ui::find::text("salaam")));
  EXPECT_FALSE(hasBack(t));
  EXPECT_FALSE(hasBar(t));
  next(t, salaam);
  EXPECT_TRUE(t.any(ui::find::text("why_zandrel")));
  EXPECT_FALSE(t.any(ui::find::text("salaam")));
  EXPECT_TRUE(hasBack(t));
  EXPECT_TRUE(hasBar(t));
  // The back button goes back.
  tapBack(t);
  t.pump();
  t.pump(core::Duration::milliseconds(400));
  EXPECT_TRUE(t.any(ui::find::text("salaam")));
}

TEST_F(OnboardingV9StageTest, TheChromeLeavesWithTheSlideToTheJoiningLoader) {
  // A stored step makes the stage wait for the facts before it shows a page, hence the loading
  // view below.
  effects->stored = "madhab";
  ui::WidgetTester t;
  show(t);
  EXPECT_TRUE(t.any(ui::find::byType<ui::CircularProgressIndicator>()));  // booting
  deliver(t);
  EXPECT_TRUE(hasBack(t));
  scopes.at(madhab)->next();
  t.pump();
  // At 100 ms both pages are on screen, which proves the chrome goes when the slide starts and not
  // when it ends.
  t.pump(core::Duration::milliseconds(100));  // mid-slide: both pages, no chrome
  EXPECT_TRUE(t.any(ui::find::text("madhab")));
  EXPECT_TRUE(t.any(ui::find::text("joining_loader")));
  EXPECT_FALSE(hasBack(t));
  EXPECT_FALSE(hasBar(t));
}

TEST_F(OnboardingV9StageTest, ForwardPagesEnterFromTheEndSideOfTheReadingDirection) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "rtl" : "ltr");
    // Each pass needs new effects, since deliver() has already completed the facts of the previous
    // ones.
    effects = std::make_shared<FakeEffects>();
    ui::WidgetTester t;
    show(t, rtl);
    deliver(t);
    scopes.at(salaam)->next();
    t.pump();
    t.pump(core::Duration::milliseconds(100));
    const double incoming = t.getRect(ui::find::text("why_zandrel")).center().dx;
    const double outgoing = t.getRect(ui::find::text("salaam")).center().dx;
    // Left to right, the new page comes from the right and its centre is the larger x; right to
    // left it is the smaller.
    EXPECT_EQ(incoming > outgoing, !rtl);
    t.pump(core::Duration::milliseconds(400));
  }
}

TEST_F(OnboardingV9StageTest, TheBarFillsAtFinalHoldsOnALowerForwardTargetAndFallsBack) {
  // Resumes one step before the end, so a single next reaches finalStep, which has one page at
  // this point.
  effects->stored = "orvessa_setup_question";
  ui::WidgetTester t;
  show(t);
  deliver(t);
  next(t, orvessaSetupQuestion);
  EXPECT_DOUBLE_EQ(*stage(t).progressTarget(), 1.0);
  // The target jumps at once while the drawn value animates towards it, so the value is checked
  // only after 900 ms.
  t.pump(core::Duration::milliseconds(900));
  EXPECT_DOUBLE_EQ(stage(t).progressValue(), 1.0);
  // Backward: the bar may fall.
  tapBack(t);
  t.pump();
  t.pump(core::Duration::milliseconds(400));
  const double lowered = *stage(t).progressTarget();
  EXPECT_LT(lowered, 1.0);
  // A forward move whose target is lower than the bar's holds it: a step of many pages shown
  // from its first page.
  pageCounts[finalStep] = 40;
  next(t, orvessaSetupQuestion);
  // The first of 40 pages would put the bar below where it already stands. The stage notes
  // finalStep as the held step and keeps the target at exactly `lowered`.
  EXPECT_EQ(stage(t).heldStep(), finalStep);
  EXPECT_DOUBLE_EQ(*stage(t).progressTarget(), lowered);
  EXPECT_DOUBLE_EQ(OnboardingV9StageState::progressCurve(0), 0);
  EXPECT_DOUBLE_EQ(OnboardingV9StageState::progressCurve(1), 1);
}

TEST_F(OnboardingV9StageTest, APageIsBuiltOncePerVisitUnlessItReadsIsSettled) {
  readsSettled.insert(customizationStart);
  ui::WidgetTester t;
  show(t);
  deliver(t);
  next(t, salaam);
  // Neither the slide in nor, below, the slide out builds this page a second time.
  EXPECT_EQ(built[whyZandrel], 1);
  next(t, whyZandrel);
  // Built sliding in (not settled), then once more when it settled.
  EXPECT_EQ(built[customizationStart], 2);
  EXPECT_TRUE(t.any(ui::find::text("customization_start settled")));
  EXPECT_EQ(built[whyZandrel], 1);
}

TEST_F(OnboardingV9StageTest, APageReachesTheServicesTheFlowWasHandedAlsoAfterTheStageWent) {
  auto store = platform::SharedPreferences::inMemory();
  // Set before show(), because the flow takes its services from the effects it is given.
  effects->handed = testing::onboardingServicesOver(store);
  ui::WidgetTester t;
  show(t);
  deliver(t);
  auto scope = scopes.at(salaam);
  // Compares addresses, so a different store with equal contents would not pass.
  EXPECT_EQ(&scope->services().prefs(), store.get());
  // A late callback of the page: the engine is gone, the services are still the flow's.
  t.pumpWidget(ui::SizedBox({}));
  t.pump();
  EXPECT_EQ(&scope->services().prefs(), store.get());
}

TEST_F(OnboardingV9StageTest, TheFirstNextWaitsForTheFactsBehindASpinnerAfter250Ms) {
  ui::WidgetTester t;
  show(t);
  // Next is pressed before any facts exist. The move is remembered: once deliver() runs, the flow
  // goes on without a second press.
  scopes.at(salaam)->next();
  t.pump();  // preparing: the spinner's timer starts
  // The two pumps bracket the limit: nothing at 249 ms, and one more millisecond reaches 250. The
  // pump without a duration then builds the frame that the timer asked for.
  t.pump(core::Duration::milliseconds(249));
  EXPECT_FALSE(t.any(ui::find::byType<ui::AbsorbPointer>()));
  t.pump(core::Duration::milliseconds(1));
  t.pump();
  EXPECT_TRUE(t.any(ui::find::byType<ui::AbsorbPointer>()));
  deliver(t);
  t.pump(core::Duration::milliseconds(400));
  EXPECT_FALSE(t.any(ui::find::byType<ui::AbsorbPointer>()));
  EXPECT_TRUE(t.any(ui::find::text("why_zandrel")));
}

TEST_F(OnboardingV9StageTest, PagesTakeNoInputWhileSliding) {
  ui::WidgetTester t;
  show(t);
  deliver(t);
  // Reads the flag from the first IgnorePointer under the ClipPath, so moving either widget in the
  // stage's tree changes what this finds.
  auto ignoring = [&] {
    return t
        .widget<ui::IgnorePointer>(
            ui::find::descendant(ui::find::byType<ui::ClipPath>(), ui::find::byType<ui::IgnorePointer>())
                .first())
        .ignoring;
  };
  EXPECT_FALSE(ignoring());
  scopes.at(salaam)->next();
  t.pump();
  t.pump(core::Duration::milliseconds(100));
  EXPECT_TRUE(ignoring());
  t.pump(core::Duration::milliseconds(400));
  EXPECT_FALSE(ignoring());
}

TEST_F(OnboardingV9StageTest, TheLongPressRewindsOnlyTheInternalBuild) {
  // The environment belongs to the whole process and is put back at the end. The checks in the
  // loop are EXPECTs, which do not return early and so cannot skip that.
  const Environment before = currentEnvironment();
  for (auto environment : {Environment::production, Environment::staging}) {
    SCOPED_TRACE(std::string(environmentName(environment)));
    setCurrentEnvironment(environment);
    effects = std::make_shared<FakeEffects>();
    // The start must not be whyZandrel: a plain back from there also lands on salaam and would
    // look like a rewind.
    effects->stored = "location";
    ui::WidgetTester t;
    show(t);
    deliver(t);
    t.longPress(ui::find::descendant(ui::find::byType<OnboardingBackButtonV9>(),
                                     ui::find::byType<ui::GestureDetector>()));
    t.pump();
    t.pump(core::Duration::milliseconds(400));
    EXPECT_EQ(t.any(ui::find::text("salaam")), environment == Environment::staging);
  }
  setCurrentEnvironment(before);
}

TEST_F(OnboardingV9StageTest, ANewStepTableBuildsThePageAgain) {
  ui::WidgetTester t;
  show(t);
  deliver(t);
  EXPECT_EQ(built[salaam], 1);
  // show() creates a new function object, yet the stage takes it for the same table and keeps the
  // built page.
  show(t);  // the same table: the page stays
  EXPECT_EQ(built[salaam], 1);
  auto fx = effects;
  // The effects stay the same and only the table differs, so the page with "Next" can come only
  // from the new table.
  t.pumpWidget(testing::inV9App(OnboardingV9Stage(
      {.effects = [fx](std::function<ui::BuildContext*()>) { return fx; }, .specFor = standInSpec})));
  EXPECT_TRUE(t.any(ui::find::text("Next")));
}

TEST_F(OnboardingV9StageTest, TheChromeHeightScalesWithTheScreen) {
  EXPECT_DOUBLE_EQ(onboardingV9ChromeHeight(), 52);
  // Twice the reference height of 852 gives twice the 52 of chrome.
  screenHeight(852 * 2);
  EXPECT_DOUBLE_EQ(onboardingV9ChromeHeight(), 104);
}

// Answers long after the three seconds the effects wait for a watch, and would say paired if they
// waited.
runtime::Future<bool> slowWatch() {
  co_await runtime::delay(core::Duration::seconds(10));
  co_return true;
}

// The production effects, over an in-memory store.
class OnboardingV9EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
  }
  void TearDown() override { platform::SharedPrefs::reset(); }
  // Options that touch no device: every feature is available and enabled, and the watch is slow.
  // environment() therefore takes its full three seconds unless a test replaces watchPaired.
  OnboardingV9EffectsOptions quiet() {
    OnboardingV9EffectsOptions o;
    o.watchPaired = [] { return slowWatch(); };
    o.cacheLiveActivityAvailability = [] { return runtime::delay(core::Duration::zero()); };
    o.cacheAlarmAvailability = [] { return runtime::delay(core::Duration::zero()); };
    o.liveActivityEligible = [] { return true; };
    o.alarmAvailable = [] { return true; };
    o.isEnabled = [](const char*) { return true; };
    return o;
  }
  // The services the effects are handed: the fixture's store as it stands when reached.
  OnboardingServices handed() {
    auto services = OnboardingServices::process();
    // The lambda looks up `prefs` at each call, so a test that assigns a new store also switches
    // effects that were built earlier.
    services.prefs = [this]() -> platform::SharedPreferences& { return *prefs; };
    return services;
  }
  std::shared_ptr<platform::SharedPreferences> prefs;
};

TEST_F(OnboardingV9EffectsTest, ASlowWatchGivesTheFactsAfterThreeSecondsUnpaired) {
  runtime::TestLoop loop;
  OnboardingV9Effects effects([] { return nullptr; }, handed(), quiet());
  auto facts = effects.environment();
  // One millisecond short of the limit the facts are still open. At 3000 ms they complete with the
  // watch unpaired, although its own answer would come at ten seconds.
  loop.advance(core::Duration::milliseconds(2999));
  EXPECT_FALSE(facts.isDone());
  loop.advance(core::Duration::milliseconds(1));
  ASSERT_TRUE(facts.isDone());
  EXPECT_EQ(facts.get(), (SessionFacts{.watchPaired = false,
                                       .liveActivity = true,
                                       .mosquePlatform = true,
                                       .fajrSmartAlarm = true,
                                       .alarmAvailable = true}));
}

runtime::Future<bool> brokenWatch() {
  throw std::runtime_error("no plug-in");
  // Never reached, but it makes this a coroutine: the exception lands in the future and not in the
  // caller's hands at the call.
  co_return true;
}

TEST_F(OnboardingV9EffectsTest, AFailingWatchIsUnpairedAndLogged) {
  runtime::TestLoop loop;
  std::vector<std::string> lines;
  // The console hook is shared by the process and writes into a local vector, so it is taken out
  // again before that vector goes.
  ZandrelLogger::setConsole([&](std::string_view line) { lines.emplace_back(line); });
  auto o = quiet();
  o.watchPaired = brokenWatch;
  OnboardingV9Effects effects([] { return nullptr; }, handed(), o);
  auto facts = effects.environment();
  loop.runUntilIdle();
  ASSERT_TRUE(facts.isDone());
  EXPECT_FALSE(facts.get().watchPaired);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("Failed to check watch pairing status: no plug-in") != std::string::npos;
  }));
  ZandrelLogger::setConsole(nullptr);
  // An image asked for once the screen is gone: nothing to do.
  auto warming = effects.warm({onboarding_route::ImageWarm("assets/none.png")});
  loop.runUntilIdle();
  EXPECT_TRUE(warming.isDone());
}

TEST_F(OnboardingV9EffectsTest, TheRouteFactsFollowThePermissionAndTheDateOfBirth) {
  OnboardingV9Effects effects([] { return nullptr; }, handed(), quiet());
  struct Case {
    std::optional<bool> permission, asked;
    std::optional<std::string> birth;
    bool pending, given;
  };
  // Rows three and four both have the permission, but the stored "asked" flag keeps the step
  // pending in the fourth. Of the dates only the complete, zero-padded 1990-02-28 counts as given.
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, true, false},
      {false, true, "1990-2-30", true, false},
      {true, std::nullopt, "1990-02-28", false, true},
      {true, true, "1990-2", true, false},
  };
  for (const auto& c : cases) {
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
    // Nothing runs a loop between these writes and captureFacts(), so the in-memory store has to
    // show a write as soon as it is made.
    if (c.permission) runtime::unawaited(prefs->setBool("hasNotificationsPermission", *c.permission));
    if (c.asked) runtime::unawaited(prefs->setBool("onboardingV9NotificationPermissionAsked", *c.asked));
    if (c.birth) runtime::unawaited(prefs->setString("onboarding_v9_date_of_birth", *c.birth));
    const auto facts = effects.captureFacts({});
    EXPECT_EQ(facts.notificationPermissionPending, c.pending);
    EXPECT_EQ(facts.dateOfBirthGiven, c.given);
  }
}

TEST_F(OnboardingV9EffectsTest, AStartKeepsAStoredAnalyticsOptOut) {
  runtime::TestLoop loop;
  OnboardingV9Effects effects([] { return nullptr; }, handed(), quiet());
  // The opt-out is in the store before the start, which must leave it alone while still setting
  // both completion flags.
  runtime::unawaited(prefs->setBool("isAnalyticsEnabled", false));
  effects.markFlowStarted();
  loop.runUntilIdle();
  EXPECT_EQ(prefs->getBool("isAnalyticsEnabled"), false);
  EXPECT_EQ(prefs->getBool("hasCompletedOnboardingV3"), true);
  EXPECT_EQ(prefs->getBool("hasCompletedOnboardingV4"), true);
  EXPECT_FALSE(AnalyticsService::instance().isEnabled());
  // Without an opt-out the start switches it on (the handed store is reached at each start).
  prefs = platform::SharedPreferences::inMemory();
  platform::SharedPrefs::setInstance(prefs);
  effects.markFlowStarted();
  loop.runUntilIdle();
  EXPECT_EQ(prefs->getBool("isAnalyticsEnabled"), true);
}

TEST_F(OnboardingV9EffectsTest, AFirstStartIsReportedAsNotResumed) {
  // A first start leaves the step's key out altogether and does not send it as null.
  EXPECT_EQ(onboarding_route::onboardingStartedProperties(std::nullopt),
            core::Json::parse(R"({"resumed":false})"));
  EXPECT_EQ(onboarding_route::onboardingStartedProperties("madhab"),
            core::Json::parse(R"({"resumed":true,"resumed_step_id":"madhab"})"));
}

TEST_F(OnboardingV9EffectsTest, TheResumePointIsTheStepsWireText) {
  runtime::TestLoop loop;
  OnboardingV9Effects effects([] { return nullptr; }, handed(), quiet());
  EXPECT_EQ(effects.readLastStepId(), std::nullopt);
  effects.saveLastStepId(hijriAgeReveal);
  loop.runUntilIdle();
  EXPECT_EQ(prefs->getString("onboardingV9LastStepId"), "hijri_age_reveal");
  // The point is read from the store handed down, not the process's (gone here).
  platform::SharedPrefs::reset();
  EXPECT_EQ(effects.readLastStepId(), "hijri_age_reveal");
}

TEST_F(OnboardingV9EffectsTest, AResumePointOfAnotherTypeReadsAsAbsentWithOneWarning) {
  // One value of each kind other than text. int64_t is spelled out so that 42 is stored as an
  // integer of that width.
  const platform::PrefValue stored[] = {int64_t(42), true, 1.5, std::vector<std::string>{"madhab"}};
  for (const auto& value : stored) {
    SCOPED_TRACE(std::string(platform::prefTypeName(value)));
    prefs = platform::SharedPreferences::inMemory({{"onboardingV9LastStepId", value}});
    platform::SharedPrefs::setInstance(prefs);
    platform::testing::LogCatcher log;
    OnboardingV9Effects effects([] { return nullptr; }, handed(), quiet());
    EXPECT_EQ(effects.readLastStepId(), std::nullopt);
    // The second read must not warn again, or each look at a damaged value would add a line to the
    // log.
    EXPECT_EQ(effects.readLastStepId(), std::nullopt);
    int warnings = 0;
    for (const auto& e : log.entries())
      warnings += e.level == platform::LogLevel::warning &&
                  e.message.find("\"onboardingV9LastStepId\"") != std::string::npos;
    EXPECT_EQ(warnings, 1);
  }
}

// The production effects on the stage: a damaged resume point starts the flow afresh, and the
// stage goes as it came.
TEST_F(OnboardingV9EffectsTest, TheStageStartsAfreshOverADamagedResumePointAndIsDisposed) {
  // An integer where the step's text belongs, so the stage finds no resume point and opens on
  // salaam.
  prefs = platform::SharedPreferences::inMemory({{"onboardingV9LastStepId", int64_t(42)}});
  platform::SharedPrefs::setInstance(prefs);
  ZandrelLogger::setConsole([](std::string_view) {});
  ui::WidgetTester t;
  auto o = quiet();
  t.pumpWidget(testing::inV9App(OnboardingV9Stage({.effects =
                                                       [this, o](std::function<ui::BuildContext*()> c) {
                                                         return std::make_shared<OnboardingV9Effects>(
                                                             c, handed(), o);
                                                       },
                                                   .specFor = standInSpec})));
  EXPECT_TRUE(t.any(ui::find::text("salaam")));
  t.pumpWidget(ui::SizedBox({}));
  // Four seconds pass the effects' three-second wait, so its timer fires after the stage has gone
  // and must do no harm.
  t.pump(core::Duration::seconds(4));
  ZandrelLogger::setConsole(nullptr);
}

// Effects whose start fails: the stage keeps the error view and still goes cleanly.
class ThrowingEffects final : public FakeEffects {
 public:
  // The stage reads the resume point while setting itself up, so this throw interrupts the set-up
  // halfway.
  std::optional<std::string> readLastStepId() override { throw std::runtime_error("store gone"); }
};

TEST_F(OnboardingV9EffectsTest, AStageWhoseSetUpFailedIsDisposed) {
  ui::WidgetTester t;
  // The tester keeps the error for takeException() below.
  t.collectErrors = true;
  auto fx = std::make_shared<ThrowingEffects>();
  t.pumpWidget(testing::inV9App(OnboardingV9Stage(
      {.effects = [fx](std::function<ui::BuildContext*()>) { return fx; }, .specFor = standInSpec})));
  EXPECT_TRUE(t.takeException());
  // A stage that failed in its set-up leaves no current report behind.
  EXPECT_FALSE(currentStageReport());
  // Disposal has to cope with whatever the broken set-up did not create.
  t.pumpWidget(ui::SizedBox({}));
  t.pump();
}

TEST_F(OnboardingV9EffectsTest, TwoEarlyNotificationRequestsInOneSlideStartOnceAfterIt) {
  ui::WidgetTester t;
  int starts = 0;
  auto o = quiet();
  o.startEarlyNotifications = [&]() -> std::optional<runtime::Future<void>> {
    ++starts;
    return runtime::delay(core::Duration::zero());
  };
  // A slide in progress: an animation that runs 300 ms.
  t.pumpWidget(testing::inV9App(ui::AnimatedOpacity(
      {.opacity = 0.0, .duration = core::Duration::milliseconds(300), .child = ui::Text("x")})));
  // The same widget with a new opacity starts the animation; the first pump only gave it a value
  // to start from.
  t.pumpWidget(testing::inV9App(ui::AnimatedOpacity(
      {.opacity = 1.0, .duration = core::Duration::milliseconds(300), .child = ui::Text("x")})));
  // The context comes from inside the animated tree, where the effects look for a slide in
  // progress.
  auto context = &t.element(ui::find::text("x"));
  OnboardingV9Effects effects([context] { return context; }, handed(), o);
  // False means the request was put off. The second one joins it, so after the slide there is one
  // start and not two.
  EXPECT_FALSE(effects.scheduleEarlyNotifications());
  EXPECT_FALSE(effects.scheduleEarlyNotifications());
  t.pump(core::Duration::milliseconds(100));
  EXPECT_EQ(starts, 0);
  t.pumpAndSettle();
  EXPECT_EQ(starts, 1);
  // Once the start has happened a further request answers true without starting again.
  EXPECT_TRUE(effects.scheduleEarlyNotifications());
  EXPECT_EQ(starts, 1);
}

}  // namespace
}  // namespace tessarin
