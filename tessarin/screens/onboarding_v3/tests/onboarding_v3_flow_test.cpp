// The v3 flow and its pager: the step order with and without a watch, the answered-dua and
// skipped questions, the early notifications' once-per-flow start, the pager's moves (one page
// animated, farther masked), the step views, the rewind switch and the start's marks; the quiz
// pages' selection rules and layout; the checklist's entrance and its move on.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/json.h"
#include "platform/app_store.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_pager_test_support.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_services_test_support.h"
#include "tessarin/screens/onboarding_v3/onboarding_v3_coordinator.h"
#include "tessarin/screens/onboarding_v3/pages/onboarding_getting_setup.h"
#include "tessarin/screens/onboarding_v3/pages/onboarding_quiz_pages.h"
#include "tessarin/screens/onboarding_v3/providers/onboarding_provider_v3.h"
#include "tessarin/utils/environment.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using core::Duration;

// Hosts the coordinator in a widget tester and moves it by step id. The pager is reached through
// free functions that look up the one on screen, not through the widget, so a test calls start
// first and only then jumps or reads the pager.
class OnboardingV3FlowTest : public testing::OnboardingFlowTest {
 protected:
  // Fills in only what the test left empty: a watch check that answers no, which gives the 37-step
  // flow, and an early start that answers none, so no notification work begins. Options the test
  // did set are kept.
  void start(ui::WidgetTester& t, OnboardingV3FlowOptions o = {}) {
    if (!o.watchPaired) o.watchPaired = []() -> runtime::Future<bool> { co_return false; };
    if (!o.startEarlyNotifications) o.startEarlyNotifications = [] { return std::optional<runtime::Future<void>>(); };
    t.pumpWidget(testing::inV9App(OnboardingV3Coordinator({.flow = o})));
    t.pump(Duration::milliseconds(10));
  }
  // Dereferences the optional without a check, so it may be called only while a pager is on
  // screen. It returns a copy: a report taken before a pump does not follow later changes, which
  // is why the tests call it afresh for each expectation.
  static OnboardingV3PagerReport pager() { return *currentOnboardingV3Pager(); }
  // Frames of 10 ms for `ms`: the pager's moves run on frames.
  static void frames(ui::WidgetTester& t, int ms) {
    // The division drops a remainder: 95 would give nine frames, 90 ms. Callers therefore pass
    // multiples of ten and use a single pump where a finer time matters.
    for (int i = 0; i < ms / 10; ++i) t.pump(Duration::milliseconds(10));
  }
  // The 400 ms outlast both a slide and a masked move, so the next jump is not refused. A failed
  // assertion here returns only from this helper; the test itself runs on, and its next
  // expectation on the step tells where it stands.
  static void jump(ui::WidgetTester& t, const std::string& id) {
    ASSERT_TRUE(pager().jumpToStep(id));
    frames(t, 400);
  }
  // Builds the definition alone, with no pager. The result is not ready on return: run the
  // tester's loop until idle before reading it.
  runtime::Future<OnboardingFlowDefinition> flow(std::function<runtime::Future<bool>()> watch) {
    return OnboardingV3Flow::create(testing::onboardingServicesOver(prefs),
                                    {.watchPaired = std::move(watch)});
  }
};

TEST_F(OnboardingV3FlowTest, TheWatchStepsComeOnlyWithAPairedWatch) {
  ui::WidgetTester t;
  // A paired watch adds two steps, 37 to 39, and moves the Fajr section from 32 to 34, so both lie
  // before it. The motivation question stays at 17 in each case, so both lie after that.
  struct Case {
    std::function<runtime::Future<bool>()> watch;
    std::size_t count;
    int fajr;
  } cases[] = {
      {[]() -> runtime::Future<bool> { co_return false; }, 37, 32},
      {[]() -> runtime::Future<bool> { co_return true; }, 39, 34},
      {[]() -> runtime::Future<bool> { throw std::runtime_error("no session"); }, 37, 32},
  };
  // The third check has no co_return, so its lambda is a plain function and throws from the call
  // itself, before there is a future to wait for. The flow must catch that too and go on as if no
  // watch were paired.
  for (const auto& c : cases) {
    auto f = flow(c.watch);
    t.loop().runUntilIdle();
    auto d = f.get();
    EXPECT_EQ(d.steps.size(), c.count);
    EXPECT_EQ(d.indexOf("fajr_section_start"), c.fajr);
    EXPECT_EQ(d.steps.back().id, "final");
    EXPECT_EQ(d.indexOf("motivation_question"), 17);
    // The entry hook belongs to one step alone; a second step with a hook would fail here, and the
    // streamed id names it.
    for (const auto& s : d.steps) EXPECT_EQ(bool(s.onEnter), s.id == "motivation_question") << s.id;
  }
  // Checked once after the loop, over the log of all three cases, so these lines show that each
  // message was written but not by which case.
  EXPECT_TRUE(logged("Failed to check watch pairing status: no session"));
  EXPECT_TRUE(logged("Apple Watch paired status: true - Watch steps will be included"));
  EXPECT_TRUE(logged("Apple Watch paired status: false - Watch steps will be skipped"));
}

TEST_F(OnboardingV3FlowTest, TheStartMarksTheFlowAndKeepsAnAnalyticsOptOut) {
  for (bool optedOut : {false, true}) {
    // Analytics state outlives a tester, so it is reset before the stored choice is prepared.
    // Otherwise the second round would start from the first round's state instead of from the
    // stored opt-out.
    AnalyticsService::resetForTesting();
    runtime::unawaited(prefs->clear());
    if (optedOut) runtime::unawaited(prefs->setBool("isAnalyticsEnabled", false));
    ui::WidgetTester t;
    start(t);
    EXPECT_EQ(prefs->getBool("onboardingComplete"), false);
    // The flow's own mark is already true at the start while the general one is still false, so
    // this key alone does not mean that the user reached the end.
    EXPECT_EQ(prefs->getBool("hasCompletedOnboardingV3"), true);
    EXPECT_FALSE(prefs->containsKey("hasCompletedOnboardingV4"));
    // With nothing stored the start leaves analytics on; a stored false has to survive it. Writing
    // true unconditionally would pass the first round and fail the second.
    EXPECT_EQ(prefs->getBool("isAnalyticsEnabled"), !optedOut);
    EXPECT_EQ(pager().index, 0);
    EXPECT_EQ(pager().count, 37);
    EXPECT_FALSE(t.any(ui::find::bySemanticsLabel("Back")));  // none on the first page
    EXPECT_EQ(events("onboarding_v3_started").size(), 1u);
    auto viewed = events("onboarding_v3_step_viewed");
    ASSERT_EQ(viewed.size(), 1u);
    // Step numbers in events count from one while the pager's index counts from zero: index 0 is
    // reported as 1.
    EXPECT_EQ(viewed[0], (core::Json{{"step_id", "salaam"}, {"step_number", 1}, {"total_steps", 37}}));
  }
}

TEST_F(OnboardingV3FlowTest, NextAnimatesOnePageAndReportsItsViewOnce) {
  ui::WidgetTester t;
  start(t);
  jump(t, "global_users_upsell");  // page 4
  ASSERT_EQ(pager().index, 4);
  // The jump above has already reported views, so the test counts from here instead of from zero.
  const auto before = events("onboarding_v3_step_viewed").size();
  t.tap(ui::find::text("Next"));
  frames(t, 100);
  // The slide is under way at 100 ms, yet the flag is false: it stands for a masked move only, not
  // for any movement.
  EXPECT_FALSE(pager().transitioning);
  frames(t, 300);
  EXPECT_EQ(pager().step, "built_by_muslims_upsell");
  auto viewed = events("onboarding_v3_step_viewed");
  ASSERT_EQ(viewed.size(), before + 1);
  // From index 4 the tap leads to index 5, reported as 6.
  EXPECT_EQ(viewed.back()["step_number"], 6);
  EXPECT_TRUE(t.any(ui::find::bySemanticsLabel("Back")));
}

TEST_F(OnboardingV3FlowTest, AFarJumpIsMaskedAndRefusesJumpsMeanwhile) {
  ui::WidgetTester t;
  start(t);
  jump(t, "ad_free_upsell");  // 0 -> 3: masked
  jump(t, "privacy_upsell");  // 3 -> 2: one page, animated
  ASSERT_EQ(pager().index, 2);
  // 2 -> 3: the pager slides, no mask.
  ASSERT_TRUE(pager().jumpToStep("ad_free_upsell"));
  // One short frame lets the requested move take effect before its state is read.
  t.pump(Duration::milliseconds(1));
  EXPECT_FALSE(pager().transitioning);
  EXPECT_EQ(pager().opacity, 1);
  frames(t, 400);
  jump(t, "privacy_upsell");
  // 2 -> 9: faded out and shifted forward, jumped at 90 ms, back in from the other side.
  ASSERT_TRUE(pager().jumpToStep("customization_start"));
  t.pump(Duration::milliseconds(1));
  EXPECT_TRUE(pager().transitioning);
  // The report holds the values the page is heading for, so they are at 0 and 0.05 on the first
  // frame instead of part of the way there.
  EXPECT_EQ(pager().opacity, 0);
  EXPECT_DOUBLE_EQ(pager().offset, 0.05);
  EXPECT_FALSE(pager().jumpToStep("salaam"));  // refused while masked
  // 1 + 95 = 96 ms, just past the jump at 90 ms: the page is already the new one while it is still
  // hidden.
  t.pump(Duration::milliseconds(95));
  EXPECT_EQ(pager().step, "customization_start");
  // At 112 ms the offset has changed sign, which places the new page on the far side before it
  // comes in.
  t.pump(Duration::milliseconds(16));
  EXPECT_DOUBLE_EQ(pager().offset, -0.05);
  // At 128 ms the page is on its way back to full opacity, but the mask still holds, so jumps
  // would still be refused. It is released by 268 ms, after the frames below.
  t.pump(Duration::milliseconds(16));
  EXPECT_EQ(pager().opacity, 1);
  EXPECT_TRUE(pager().transitioning);
  frames(t, 140);
  EXPECT_FALSE(pager().transitioning);
  EXPECT_EQ(pager().step, "customization_start");
  // No mask is up any more, so this refusal comes from the unknown id alone.
  EXPECT_FALSE(pager().jumpToStep("no_such_step"));
}

TEST_F(OnboardingV3FlowTest, EachPageChangeIsOneViewThoughTheMoveAndThePagerBothReportIt) {
  ui::WidgetTester t;
  start(t);
  t.tap(ui::find::text("Bismillah"));  // salaam -> quiz_factors
  // 170 ms is enough for the pager to count the second page as shown but too short for the move to
  // finish, so the way back starts in the middle of the first move.
  frames(t, 170);
  t.tap(ui::find::bySemanticsLabel("Back"));  // back before the move ended
  frames(t, 400);
  jump(t, "ad_free_upsell");  // masked: the jump reports the page once
  std::vector<int> numbers;
  // Expected is one number per page change: 1 for the first page, 2 after the tap, 1 after going
  // back and 4 for the jump to index 3. A double report would show as a repeated neighbour.
  for (const auto& v : events("onboarding_v3_step_viewed")) numbers.push_back(v["step_number"].get<int>());
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 1, 4}));
}

TEST_F(OnboardingV3FlowTest, TheRewindShortcutFollowsTheInstallSource) {
  // A known install source decides alone: the store build stays off even on staging, the test
  // build is on even in production. The environment counts only where the source is unknown, as
  // the last two cases show.
  struct Case {
    std::optional<platform::InstallSource> source;
    bool staging;
    bool rewinds;
  } cases[] = {{platform::InstallSource::testFlight, false, true},
               {platform::InstallSource::appStore, true, false},
               {platform::InstallSource::appStore, false, false},
               {std::nullopt, true, true},
               {std::nullopt, false, false}};
  for (const auto& c : cases) {
    // The source is set and the manager's state and stored referrer are dropped before initialize
    // runs, so no case inherits what an earlier one resolved.
    platform::AppStore::setInstallSource(c.source);
    EnvironmentManager::resetForTesting();
    runtime::unawaited(prefs->remove(EnvironmentManager::kInstallReferrerKey));
    {
      // The inner scope ends the tester, and with it the pager on screen, before the next case
      // resets the manager.
      ui::WidgetTester t;
      t.loop().runUntilIdle();
      runtime::unawaited(EnvironmentManager::instance().initialize());
      t.loop().runUntilIdle();
      if (c.staging) EnvironmentManager::instance().overrideEnvironment(Environment::staging);
      if (!c.staging) EnvironmentManager::instance().overrideEnvironment(Environment::production);
      EXPECT_EQ(isOnboardingRewindShortcutEnabled(EnvironmentManager::instance()), c.rewinds);
      start(t);
      // The long press has to start away from the first page; at index 0 a rewind could not be
      // told from no move.
      jump(t, "age_question");
      t.longPress(ui::find::bySemanticsLabel("Back"));
      frames(t, 400);
      EXPECT_EQ(pager().index == 0, c.rewinds);
      // Kept in one variable so that begin and end belong to the same sequence.
      const auto h = t.haptics();
      EXPECT_EQ(std::count(h.begin(), h.end(), ui::HapticFeedbackType::heavyImpact), c.rewinds ? 1 : 0);
    }
  }
}

TEST_F(OnboardingV3FlowTest, SkippedAgeStoresNothingAndAnsweredDuaStoresBothSwitches) {
  ui::WidgetTester t;
  start(t);
  jump(t, "age_question");
  t.pump(Duration::milliseconds(10));
  t.tap(ui::find::text("Next"));  // allowed without an answer
  frames(t, 400);
  EXPECT_EQ(pager().step, "where_hear_about_us");
  // The key must be absent, not merely empty: a skipped question leaves no trace that a later read
  // could take for an answer.
  EXPECT_FALSE(prefs->containsKey(fullStorageKey(OnboardingQuestionKey::ageQuestion)));
  // Without allowSkip Next waits for an answer.
  t.tap(ui::find::text("Next"));
  frames(t, 400);
  EXPECT_EQ(pager().step, "where_hear_about_us");

  jump(t, "answered_dua_notification");
  // Set to true first so that the false expected below proves a write. The other switch starts
  // unset and must be written as well.
  runtime::unawaited(prefs->setBool("istijabahOn", true));
  t.tap(ui::find::text("No"));
  // The choice needs a frame to reach the Next button before it is tapped.
  t.pump();
  t.tap(ui::find::text("Next"));
  frames(t, 400);
  EXPECT_EQ(pager().step, "dhikr_frequency_question");
  EXPECT_EQ(prefs->getBool("istijabahNotifications"), false);
  EXPECT_EQ(prefs->getBool("istijabahOn"), false);
  EXPECT_EQ(prefs->getString(fullStorageKey(OnboardingQuestionKey::answeredDuaNotification)), "No");
}

TEST_F(OnboardingV3FlowTest, EarlyNotificationsStartOncePerFlowAndRetryWhileMissing) {
  ui::WidgetTester t;
  // asked counts each request for the work, scheduled only the work that really started. The
  // difference between them separates a retry from a start.
  int asked = 0, scheduled = 0;
  bool ready = false;
  OnboardingV3FlowOptions o;
  o.startEarlyNotifications = [&]() -> std::optional<runtime::Future<void>> {
    ++asked;
    if (!ready) return std::nullopt;
    // The coroutine captures nothing and takes the counter as a parameter, because the lambda
    // object is gone after this statement while parameters are copied into the coroutine's frame.
    return [](int* n) -> runtime::Future<void> {
      ++*n;
      co_return;
    }(&scheduled);
  };
  start(t, o);
  jump(t, "motivation_question");  // entered by the move and again by the page change
  EXPECT_GE(asked, 1);
  // An answer of none does not use up the one start; if it did, the second visit below could not
  // schedule.
  EXPECT_EQ(scheduled, 0);
  jump(t, "notifications");
  ready = true;  // the permission granted on the way back
  ASSERT_TRUE(pager().jumpToStep("motivation_question"));  // one page on: the pager slides
  frames(t, 400);
  ASSERT_EQ(pager().step, "motivation_question");
  // One start, even though the step can be entered twice for one move, by the move and by the page
  // change.
  EXPECT_EQ(scheduled, 1);
  const int askedThen = asked;
  jump(t, "madhab");
  jump(t, "motivation_question");
  EXPECT_EQ(scheduled, 1);
  EXPECT_EQ(asked, askedThen);  // the flag stops it before asking
}

TEST_F(OnboardingV3FlowTest, EarlyNotificationsSkipWithoutThePermission) {
  ui::WidgetTester t;
  // Location and madhab are provided and the permission is not. The madhab counts as known because
  // the key exists, although its value is false, hence madhab=true in the log.
  runtime::unawaited(prefs->setDouble("latitude", 51.5));
  runtime::unawaited(prefs->setDouble("longitude", -0.12));
  runtime::unawaited(prefs->setBool("earlierAsrTime", false));
  // No early start is passed in, so the flow uses its own, and the hook is called directly without
  // a pager.
  auto f = OnboardingV3Flow::create(testing::onboardingServicesOver(prefs),
                                    {.watchPaired = []() -> runtime::Future<bool> { co_return false; }});
  t.loop().runUntilIdle();
  auto d = f.get();
  auto entry = d.steps[std::size_t(*d.indexOf("motivation_question"))].onEnter;
  runtime::unawaited(entry());
  t.loop().runUntilIdle();
  EXPECT_TRUE(logged("Early notification scheduling skipped: location=true, permission=false, madhab=true"));
}

// --- the quiz pages ---

class OnboardingQuizPagesTest : public OnboardingV3FlowTest {
 protected:
  // Puts the page under a provider of the fixture's store. Pages hosted one after the other in a
  // test therefore share the same store.
  ui::WidgetPtr host(ui::WidgetPtr page) {
    return testing::inV9App(ui::ChangeNotifierProvider<OnboardingProviderV3>::value(store, std::move(page)));
  }
  static std::vector<OnboardingAnswer> options(std::vector<std::string> texts) {
    std::vector<OnboardingAnswer> out;
    for (auto& s : texts) out.push_back({.answer = s});
    return out;
  }
  std::shared_ptr<OnboardingProviderV3> store =
      std::make_shared<OnboardingProviderV3>("v3", OnboardingServices::process());
};

TEST_F(OnboardingQuizPagesTest, ASkippableQuestionSkipsWithoutSaving) {
  ui::WidgetTester t;
  int skipped = 0, nexts = 0;
  t.pumpWidget(host(OnboardingQuizMultipleChoiceQuestion({.questionKey = OnboardingQuestionKey::ageQuestion,
                                                          .title = [](const AppLocalizations&) { return "Age"; },
                                                          .answers = options({"10-15", "16-20"}),
                                                          .onNext = [&](const OnboardingAnswer&) { ++nexts; },
                                                          .allowSkip = true,
                                                          .onSkip = [&] { ++skipped; }})));
  t.pump();
  // Tapped with no option chosen. Exactly one of the two callbacks may run: the skip, not the
  // answer.
  t.tap(ui::find::text("Next"));
  t.pump();
  EXPECT_EQ(skipped, 1);
  EXPECT_EQ(nexts, 0);
  EXPECT_FALSE(prefs->containsKey(fullStorageKey(OnboardingQuestionKey::ageQuestion)));
}

TEST_F(OnboardingQuizPagesTest, MultiSelectKeepsTheOrderOfChoosing) {
  ui::WidgetTester t;
  std::vector<std::string> passed;
  t.pumpWidget(host(OnboardingQuizMultipleSelectQuestion(
      {.questionKey = OnboardingQuestionKey::quizFactors,
       .title = [](const AppLocalizations&) { return "Factors"; },
       .subtitle = [](const AppLocalizations&) { return "All that apply"; },
       .answers = options({"A", "B", "C"}),
       .onNext = [&](const std::vector<OnboardingAnswer>& chosen) {
         for (const auto& a : chosen) passed.push_back(a.answer);
       }})));
  t.pump();
  // The choice grows to B, then B A, then B A C, and the second tap on B removes it, leaving A C.
  // The stored text follows each tap, so it is complete before Next is pressed.
  for (const char* tap : {"B", "A", "C", "B"}) {
    t.tap(ui::find::text(tap));
    t.pump();
  }
  EXPECT_EQ(prefs->getString(fullStorageKey(OnboardingQuestionKey::quizFactors)), "A|||C");
  t.tap(ui::find::text("Next"));
  EXPECT_EQ(passed, (std::vector<std::string>{"A", "C"}));
  // Works on option indices: a chosen index is taken out with the others left in order, a new one
  // goes to the end, so 0 removed and chosen again comes last instead of first.
  EXPECT_EQ(onboarding_v3::toggledSelection({1, 0, 2}, 0), (std::vector<int>{1, 2}));
  EXPECT_EQ(onboarding_v3::toggledSelection({1, 2}, 0), (std::vector<int>{1, 2, 0}));
}

TEST_F(OnboardingQuizPagesTest, StoredAnswersComeBackAfterTheFirstFrame) {
  // X is no longer among the options below, so only Y may come back.
  runtime::unawaited(prefs->setString(fullStorageKey(OnboardingQuestionKey::quizFactors), "X|||Y"));
  runtime::unawaited(prefs->setString(fullStorageKey(OnboardingQuestionKey::missedPrayersQuestion), "No"));
  ui::WidgetTester t;
  std::vector<std::string> passed;
  t.pumpWidget(host(OnboardingQuizMultipleSelectQuestion(
      {.questionKey = OnboardingQuestionKey::quizFactors,
       .title = [](const AppLocalizations&) { return "Factors"; },
       .subtitle = [](const AppLocalizations&) { return "All"; },
       .answers = options({"Y", "Z"}),
       .onNext = [&](const std::vector<OnboardingAnswer>& chosen) {
         for (const auto& a : chosen) passed.push_back(a.answer);
       }})));
  // The first frame shows the page without the stored answer and the second applies it; with one
  // pump Next would still have nothing to pass on.
  t.pump();
  t.pump();
  t.tap(ui::find::text("Next"));
  EXPECT_EQ(passed, std::vector<std::string>{"Y"});
  // The stored order wins over the option order: B gives 1, the unknown Q is dropped, A gives 0,
  // and the repeated B is ignored.
  EXPECT_EQ(onboarding_v3::restoredSelection(options({"A", "B"}), {"B", "Q", "A", "B"}), (std::vector<int>{1, 0}));

  std::string chosen;
  t.pumpWidget(host(OnboardingQuizMultipleChoiceQuestion({.questionKey = OnboardingQuestionKey::missedPrayersQuestion,
                                                          .title = [](const AppLocalizations&) { return "Missed?"; },
                                                          .answers = options({"Yes", "No"}),
                                                          .onNext = [&](const OnboardingAnswer& a) { chosen = a.answer; }})));
  t.pump();
  t.pump();
  t.tap(ui::find::text("Next"));
  EXPECT_EQ(chosen, "No");
}

// A list of answers longer than its box fades out at its lower edge while answers lie below,
// the cue that it scrolls; scrolled to its end, or short enough to show whole, it does not.
TEST_F(OnboardingQuizPagesTest, AListThatGoesOnFadesAtItsLowerEdgeUntilItsEnd) {
  ui::WidgetTester t;
  auto more = [&] { return t.any(ui::find::byKey(ui::Key("onboarding_v3_answers_more_below"))); };
  // Two answers fit in the box and eight do not, so only the second round has anything to scroll.
  for (size_t count : {2u, 8u}) {
    SCOPED_TRACE(count);
    std::vector<std::string> texts;
    for (size_t i = 0; i < count; ++i) texts.push_back("Answer " + std::to_string(i + 1));
    t.pumpWidget(host(OnboardingQuizMultipleChoiceQuestion({.questionKey = OnboardingQuestionKey::whereHearAboutUs,
                                                            .title = [](const AppLocalizations&) { return "Where?"; },
                                                            .answers = options(texts),
                                                            .onNext = [](const OnboardingAnswer&) {}})));
    t.pump();
    t.pump();
    EXPECT_EQ(more(), count == 8u);
    if (count != 8u) continue;
    // Far more than the list's length, so the scroll stops at its end whatever the height of a
    // row.
    t.drag(ui::find::text("Answer 2"), ui::Offset(0, -2000));
    t.pumpAndSettle();
    EXPECT_FALSE(more()) << "at the end";
  }
}

TEST_F(OnboardingQuizPagesTest, TheQuestionLayoutGivesTheOptionsTheRoomLeft) {
  ui::WidgetTester t;
  // The label sits on a child that fills the box, so the position found by label is the position
  // of the box.
  auto box = [](double h, const char* label) {
    return ui::SizedBox({.height = h, .child = ui::Semantics({.label = std::string(label), .child = ui::SizedBox::expand()})});
  };
  // The picture's 500 is 100 for the header, 200 for the options and half of the 400 left over,
  // which leaves 200 above the picture and 200 below it. With options of 900 cut to 600 nothing is
  // left, so it follows directly at 700.
  struct Case {
    double answers;
    bool image;
    double answersY, imageY, nextY;
  } cases[] = {
      {200, true, 100, 500, 750},  // h 800: A = 800 - 100 - 50 - 50 = 600, the picture mid-way in 400
      {900, true, 100, 700, 750},  // the options get no more than A
      {200, false, 100, 0, 750},
  };
  for (const auto& c : cases) {
    ui::WidgetList children{ui::LayoutId(int(onboarding_v3::QuestionSlot::header), box(100, "header")),
                            ui::LayoutId(int(onboarding_v3::QuestionSlot::answers), ui::SizedBox({.height = c.answers,
                                                                  .child = ui::Semantics({.label = std::string("answers")})})),
                            ui::LayoutId(int(onboarding_v3::QuestionSlot::next), box(50, "next"))};
    // Without a picture its 50 go to the options, hence the limit of 650 below, and the zero in
    // imageY is not read.
    if (c.image) children.push_back(ui::LayoutId(int(onboarding_v3::QuestionSlot::image), box(50, "image")));
    // Align loosens the constraints so the box keeps its 300 by 800 instead of taking the tester's
    // size, and its top left corner puts the expected values in screen coordinates.
    t.pumpWidget(ui::Directionality(
        {.textDirection = ui::TextDirection::ltr,
         .child = ui::Align({.alignment = ui::Alignment::topLeft(),
                             .child = ui::SizedBox({.width = 300, .height = 800,
                                                    .child = ui::CustomMultiChildLayout(
                                                        {.delegate = std::make_shared<onboarding_v3::QuestionLayout>(),
                                                         .children = std::move(children)})})})}));
    EXPECT_DOUBLE_EQ(t.getTopLeft(ui::find::bySemanticsLabel("answers")).dy, c.answersY);
    EXPECT_LE(t.getSize(ui::find::bySemanticsLabel("answers")).height, c.image ? 600.0 : 650.0);
    EXPECT_DOUBLE_EQ(t.getTopLeft(ui::find::bySemanticsLabel("next")).dy, c.nextY);
    if (c.image) EXPECT_DOUBLE_EQ(t.getTopLeft(ui::find::bySemanticsLabel("image")).dy, c.imageY);
  }
}

// --- the checklist ---

TEST_F(OnboardingV3FlowTest, TheChecklistRisesInAndMovesOnOnceWhileShown) {
  // The entrance is staggered: the first item is done at 0.625, while the fifth starts at 0.375
  // and must still finish by 1. The start is compared with a tolerance because the fraction may be
  // off by a rounding error.
  EXPECT_DOUBLE_EQ(OnboardingGettingSetup::itemProgress(0.625, 0), 1.0);
  EXPECT_NEAR(OnboardingGettingSetup::itemProgress(0.375, 4), 0.0, 1e-12);
  EXPECT_GT(OnboardingGettingSetup::itemProgress(0.38, 4), 0.0);
  EXPECT_DOUBLE_EQ(OnboardingGettingSetup::itemProgress(1.0, 4), 1.0);
  for (bool leave : {false, true}) {
    ui::WidgetTester t;
    int moved = 0;
    t.pumpWidget(testing::inV9App(OnboardingGettingSetup({.onNext = [&] { ++moved; }})));
    // The move on falls between 4499 and 4501 ms. In the second round the page is taken away at
    // 4000 ms, so the pending move must be dropped with it.
    t.pump(Duration::milliseconds(4000));
    if (leave) t.pumpWidget(testing::inV9App(ui::SizedBox::shrink()));
    t.pump(Duration::milliseconds(499));
    EXPECT_EQ(moved, 0);
    t.pump(Duration::milliseconds(2));
    EXPECT_EQ(moved, leave ? 0 : 1);
    // Two more seconds show that the move neither repeats nor comes late after the page has gone.
    t.pump(Duration::seconds(2));
    EXPECT_EQ(moved, leave ? 0 : 1);
  }
}

}  // namespace
}  // namespace tessarin
