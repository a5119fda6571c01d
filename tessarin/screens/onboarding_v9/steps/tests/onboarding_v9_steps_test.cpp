/*
 * Checks the step table on its own and inside a running engine. The first fixture builds pages
 * straight from table rows over a recording scope, then casts each page to its concrete type to
 * read the arguments and callbacks it was given. The second fixture hands the same table to an
 * engine with fake effects, so arrival direction, inner page and arrival hooks come from actual
 * moves. Both share in-memory preferences and a test loop, and stored writes and engine moves are
 * read after that loop has been run until idle.
 */
#include "tessarin/screens/onboarding_v9/steps/onboarding_v9_steps.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_intro_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_notifications_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_madhab_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_radar_try_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_prayer_times_reveal_page_v9.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>

#include "platform/shared_preferences.h"
#include "runtime/loop.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_fajr_pages_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_feature_pair_pages_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_outcomes_pages_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_tracker_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_why_zandrel_page_v9.h"
#include "tessarin/screens/onboarding_v9/steps/onboarding_v9_step_stand_in.h"
#include "tessarin/screens/onboarding_v9/tests/onboarding_v9_fake_effects.h"

namespace tessarin::onboarding_v9 {
namespace {

using enum StepId;
using onboarding_route::Arrival;
using onboarding_route::Direction;

// A scope that records the page's calls.
class RecordingScope final : public StepScope {
 public:
  // A test sets these three before it builds a page. The defaults describe a placed visit that has
  // already settled, so a test about moves or sliding must change them.
  Arrival given = Arrival::placed();
  RouteFacts givenFacts{};
  bool settled = true;
  std::vector<std::string> calls;
  void next() override { calls.push_back("next"); }
  void back() override { calls.push_back("back"); }
  bool isSettled() const override { return settled; }
  void skipNext() override { calls.push_back("skipNext"); }
  // Hands the handler straight back and records nothing, so a page that claims back leaves the
  // recorded calls unchanged.
  onboarding_route::BackHandler claimBack(onboarding_route::BackHandler h) override { return h; }
  void reportPage(int) override {}
  Arrival arrival() const override { return given; }
  std::optional<StepId> movedFrom() const override { return std::nullopt; }
  const RouteFacts& facts() const override { return givenFacts; }
  OnboardingServices services() const override { return OnboardingServices::process(); }
};

// The why-Zandrel page's opening slide: the last after a backward arrival.
std::optional<bool> opensAtEnd(const ui::WidgetPtr& page) {
  // A page of another type gives nullopt, which equals neither true nor false, so a wrong page
  // fails the comparison instead of passing as "opens at the start".
  auto* p = dynamic_cast<const OnboardingWhyZandrelPageV9*>(page.get());
  return p ? std::optional(p->args.arrivedBackward) : std::nullopt;
}

class OnboardingV9StepsTest : public ::testing::Test {
 protected:
  // The same store is held by the fixture and installed as the shared instance, so an answer a
  // test writes through prefs is the one that readers of the shared instance find.
  void SetUp() override {
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
  }
  void TearDown() override { platform::SharedPrefs::reset(); }
  std::shared_ptr<platform::SharedPreferences> prefs;
  // Members are built before SetUp runs, so the loop already exists when the store is created;
  // being declared last, it is destroyed before the fixture's hold on the store.
  runtime::TestLoop loop;
};

TEST_F(OnboardingV9StepsTest, EveryStepHasAFreshCompleteRowWithItsCountsWarmUpsAndArrivals) {
  // This set and the map below list the exceptions. A step missing from them must have no arrival
  // hook and nothing to warm, so giving a row either means adding it here too.
  const std::set<StepId> arriving{joiningLoader, mosqueIntro};
  const std::map<StepId, std::string> warm{{widget, "assets/onboarding/widget_free_hilal.webp"},
                                           {prayerHabitOutcome, "assets/onboarding/outcomes_prayer_habit_graph_v9.json"}};
  // Guards the loop below, which would pass quietly over a step missing from the list.
  ASSERT_EQ(allSteps().size(), 38u);
  for (auto step : allSteps()) {
    SCOPED_TRACE(wire(step));
    auto entry = specFor(step);
    // Fatal rather than a plain expectation, because build is called further down.
    ASSERT_TRUE(entry.build);
    EXPECT_EQ(entry.pageCount, step == whyZandrel ? 3 : 1);
    EXPECT_EQ(static_cast<bool>(entry.onArrive), arriving.count(step) > 0);
    if (auto it = warm.find(step); it != warm.end()) {
      ASSERT_EQ(entry.warm.size(), 1u);
      EXPECT_EQ(entry.warm[0].path, it->second);
      EXPECT_EQ(entry.warm[0].kind, step == widget ? onboarding_route::WarmAsset::Kind::image
                                                  : onboarding_route::WarmAsset::Kind::lottie);
    } else {
      EXPECT_TRUE(entry.warm.empty());
    }
    auto scope = std::make_shared<RecordingScope>();
    auto first = entry.build(scope);
    // Looks the row up again and keeps both pages alive, so different addresses prove two separate
    // objects rather than one address used twice.
    auto second = specFor(step).build(scope);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
  }
}

// The two steps use a backward arrival in opposite ways: for whyZandrel it turns arrivedBackward
// on, for prayerHabitOutcome it turns playGraph off. Placed and forward arrivals both give false
// for the first and true for the second.
TEST_F(OnboardingV9StepsTest, ArrivalFlagsFollowABackwardMoveOnly) {
  struct Case {
    StepId step;
    Arrival arrival;
    // openAtEnd is compared for the whyZandrel rows and animate for the prayerHabitOutcome rows.
    bool openAtEnd, animate;
  };
  const Case cases[] = {
      {whyZandrel, Arrival::movedBy(Direction::backward), true, true},
      {whyZandrel, Arrival::placed(), false, true},
      {whyZandrel, Arrival::movedBy(Direction::forward), false, true},
      {prayerHabitOutcome, Arrival::movedBy(Direction::backward), false, false},
      {prayerHabitOutcome, Arrival::placed(), false, true},
      {prayerHabitOutcome, Arrival::movedBy(Direction::forward), false, true},
  };
  for (const auto& c : cases) {
    auto scope = std::make_shared<RecordingScope>();
    scope->given = c.arrival;
    auto page = specFor(c.step).build(scope);
    if (c.step == prayerHabitOutcome) {
      const auto* outcome = dynamic_cast<const OnboardingPrayerHabitOutcomePageV9*>(page.get());
      ASSERT_TRUE(outcome);
      EXPECT_EQ(outcome->playGraph, c.animate);
      continue;
    }
    if (c.step == whyZandrel) EXPECT_EQ(opensAtEnd(page), c.openAtEnd) << wire(c.step);
  }
}

TEST_F(OnboardingV9StepsTest, TheTrackerIsFemaleOnlyForTheExactStoredAnswer) {
  const std::pair<std::optional<std::string>, bool> cases[] = {
      {"Female", true}, {"female", false}, {"Male", false}, {std::nullopt, false}};
  for (const auto& [stored, expected] : cases) {
    // The nullopt case removes the key, since "Male" from the round before would otherwise still
    // be stored.
    auto written = stored ? prefs->setString("onboarding_question_gender", *stored) : prefs->remove("onboarding_question_gender");
    // The write finishes on the loop, so it must run before the result is read and before the page
    // is built from the stored answer.
    loop.runUntilIdle();
    ASSERT_TRUE(written.isDone() && written.get());
    auto scope = std::make_shared<RecordingScope>();
    auto page = specFor(tracker).build(scope);
    const auto* a = dynamic_cast<const OnboardingTrackerPageV9*>(page.get());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->female, expected) << stored.value_or("(none)");
  }
}

TEST_F(OnboardingV9StepsTest, TheLiveActivityAnswerStoresWhetherItIsYesAndMovesOn) {
  // The store is shared by the three rounds and the order matters: "Later" comes after "Yes" has
  // left true behind, so reading false afterwards shows that it was written and not ignored.
  for (const auto& [answer, stored] : {std::pair{"No", false}, std::pair{"Yes", true}, std::pair{"Later", false}}) {
    auto scope = std::make_shared<RecordingScope>();
    auto page = specFor(laNudgeQuestion).build(scope);
    const auto* a = dynamic_cast<const OnboardingLaNudgeQuestionPageV9*>(page.get());
    ASSERT_TRUE(a);
    a->onAnswered(answer);
    // Checked before the loop runs, which shows that the move does not wait for the write.
    EXPECT_EQ(scope->calls, std::vector<std::string>{"next"});
    loop.runUntilIdle();
    EXPECT_EQ(prefs->getBool("onboardingV4LaNudgeOptIn"), stored) << answer;
  }
}

TEST_F(OnboardingV9StepsTest, TheFeaturePairsRowsBuildTheirPagesWithTheSettledFlagAndNext) {
  auto scope = std::make_shared<RecordingScope>();
  // The page's active flag follows the scope's settled flag at the time of building: false for the
  // watch preview here, true for the question built after the change.
  scope->settled = false;
  auto watch = specFor(appleWatchUpsell).build(scope);
  const auto* w = dynamic_cast<const OnboardingAppleWatchPreviewPageV9*>(watch.get());
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->active);
  w->onNext();
  EXPECT_EQ(scope->calls, std::vector<std::string>{"next"});
  scope->settled = true;
  auto ask = specFor(appleWatchQuestion).build(scope);
  ASSERT_TRUE(dynamic_cast<const OnboardingAppleWatchQuestionPageV9*>(ask.get()));
  EXPECT_TRUE(dynamic_cast<const OnboardingAppleWatchQuestionPageV9*>(ask.get())->active);
  auto show = specFor(laNudgeUpsell).build(scope);
  ASSERT_TRUE(dynamic_cast<const OnboardingLaNudgePreviewPageV9*>(show.get()));
}

TEST_F(OnboardingV9StepsTest, RowsHandTheirPagesTheSessionFactsAndTheClock) {
  auto scope = std::make_shared<RecordingScope>();
  scope->givenFacts.session.alarmAvailable = true;
  // Both alarm facts are on for the Fajr question, whose offerSetup is expected to be true below.
  scope->givenFacts.session.fajrSmartAlarm = true;
  scope->settled = false;
  auto reminders = specFor(notifications).build(scope);
  const auto* r = dynamic_cast<const OnboardingNotificationsSetupPageV9*>(reminders.get());
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->alarmAvailable);
  // Turning the fact off and building again shows that the row passes it on instead of a constant.
  // It is then restored for the Fajr question.
  scope->givenFacts.session.alarmAvailable = false;
  auto withoutAlarms = specFor(notifications).build(scope);
  EXPECT_FALSE(dynamic_cast<const OnboardingNotificationsSetupPageV9*>(withoutAlarms.get())->alarmAvailable);
  scope->givenFacts.session.alarmAvailable = true;
  auto fajr = specFor(fajrEasierQuestion).build(scope);
  const auto* f = dynamic_cast<const OnboardingFajrEasierQuestionPageV9*>(fajr.get());
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->args.offerSetup);
  EXPECT_FALSE(f->args.active);
  auto madhabPage = specFor(madhab).build(scope);
  const auto* m = dynamic_cast<const OnboardingMadhabPageV9*>(madhabPage.get());
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->isSettled);
  const auto at = core::DateTime::local(2026, 3, 1, 5, 30);
  // specFor uses the device clock, so the two pages whose clock is checked have to come from this
  // table with its fixed time.
  auto table = stepTable([at] { return at; });
  auto reveal = table(prayerTimesReveal).build(scope);
  const auto* page = dynamic_cast<const OnboardingPrayerTimesRevealPageV9*>(reveal.get());
  ASSERT_TRUE(page && page->args.clock);
  EXPECT_EQ(page->args.clock(), at);
  // The page callbacks run in this test are compared together at the end, so their order counts:
  // back here, back from the radar page, then skipNext from the intro's later.
  page->args.back();
  auto tryPage = table(mosqueRadarTry).build(scope);
  const auto* a = dynamic_cast<const OnboardingMosqueRadarTryPageV9*>(tryPage.get());
  ASSERT_TRUE(a && a->args.clock);
  EXPECT_EQ(a->args.clock(), at);
  a->args.onBack();
  auto intro = specFor(mosqueIntro).build(scope);
  // A cast to a reference throws on a wrong page type, so no null check is needed before the call.
  dynamic_cast<const OnboardingMosqueIntroPageV9&>(*intro).args.later();
  EXPECT_EQ(scope->calls, (std::vector<std::string>{"back", "back", "skipNext"}));
}

TEST_F(OnboardingV9StepsTest, WhereDidYouHearOffersElevenAnswersInOrderEachWithOneIcon) {
  const std::vector<std::string> values{"Friends & Family", "App Store", "TikTok", "X", "Facebook", "Instagram",
                                        "YouTube", "Google (or other search)", "WhatsApp group", "Reddit", "Other"};
  auto options = whereHearAboutUsOptions();
  // Fatal, because the loop indexes both lists by the same position.
  ASSERT_EQ(options.size(), values.size());
  for (size_t i = 0; i < options.size(); ++i) {
    EXPECT_EQ(options[i].value, values[i]);
    // Comparing the two flags for inequality means exactly one is set; an option with both icons
    // or with neither fails.
    EXPECT_NE(options[i].glyph.has_value(), options[i].brand.has_value()) << values[i];
  }
  EXPECT_EQ(options[6].glyph, ZandrelGlyphV9::play);
  EXPECT_EQ(options[3].brand, OnboardingBrandV9::x);
}

// The table in the engine: the inner page a visit opens at and the early-notification hook.
class OnboardingV9StepsEngineTest : public OnboardingV9StepsTest {
 protected:
  // Starts fresh for nullopt, or resumes at the given wire name. The effects are new on each call,
  // so counters begin at zero again; a test that starts twice resets the old engine first.
  void start(std::optional<std::string> stored = std::nullopt) {
    effects = std::make_shared<FakeEffects>();
    effects->stored = std::move(stored);
    engine = std::make_unique<OnboardingV9Engine>(effects, stepTable([] { return core::DateTime::local(2026, 1, 1); }));
    engine->start();
    effects->environmentDone.complete(SessionFacts{});
    settle();
  }
  // The engine goes first, while the shared preferences its pages may read are still installed.
  void TearDown() override {
    engine.reset();
    OnboardingV9StepsTest::TearDown();
  }
  // Finishes a move: the first run brings it to the slide, mounted and settled report what the
  // screen would, and the second run handles what follows from them. It reads the current visit,
  // so one must exist.
  StepId settle() {
    loop.runUntilIdle();
    engine->mounted();
    engine->settled();
    loop.runUntilIdle();
    return engine->currentVisit()->step;
  }
  void next() {
    engine->scopeFor(engine->currentVisit())->next();
    settle();
  }
  std::shared_ptr<FakeEffects> effects;
  std::unique_ptr<OnboardingV9Engine> engine;
};

TEST_F(OnboardingV9StepsEngineTest, BackFromCustomisationOpensTheLastSlideAndAResumeTheFirst) {
  start(wire(customizationStart));
  ASSERT_EQ(engine->currentVisit()->step, customizationStart);
  engine->back();
  ASSERT_EQ(settle(), whyZandrel);
  // The row has three inner pages, counted from 0, so 2 is the last.
  EXPECT_EQ(engine->currentPage(*engine->currentVisit()), 2);
  // The row's build takes a shared scope. This one belongs to the live visit, so the flag comes
  // from the engine's own arrival and not from a value set by the test.
  std::shared_ptr<StepScope> scope = engine->scopeFor(engine->currentVisit());
  EXPECT_EQ(opensAtEnd(engine->table()(whyZandrel).build(scope)), true);

  engine.reset();
  // A resume places the visit without a move, so the same step now opens at page 0.
  start(wire(whyZandrel));
  ASSERT_EQ(engine->currentVisit()->step, whyZandrel);
  EXPECT_EQ(engine->currentPage(*engine->currentVisit()), 0);
  scope = engine->scopeFor(engine->currentVisit());
  EXPECT_EQ(opensAtEnd(engine->table()(whyZandrel).build(scope)), false);
}

TEST_F(OnboardingV9StepsEngineTest, EarlyNotificationsAreAskedOnArrivingAtTheLoaderNotOnResumingThere) {
  // Resuming at the loader runs no arrival hook, hence no request.
  start(wire(joiningLoader));
  ASSERT_EQ(engine->currentVisit()->step, joiningLoader);
  EXPECT_EQ(effects->earlyRequests, 0);

  engine.reset();
  start(wire(madhab));
  ASSERT_EQ(engine->currentVisit()->step, madhab);
  // The same step reached by a move from madhab does run its hook. The count of one belongs to
  // this second start alone.
  next();
  ASSERT_EQ(engine->currentVisit()->step, joiningLoader);
  EXPECT_EQ(effects->earlyRequests, 1);
}

}  // namespace
}  // namespace tessarin::onboarding_v9
