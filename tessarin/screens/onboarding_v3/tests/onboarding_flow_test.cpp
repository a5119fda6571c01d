// The page-flow model: progress, moves over hidden steps, when a step's entry runs and who is
// told; the progress animator's start point and curves; the reset of every onboarding choice.

#include "tessarin/screens/onboarding_v3/models/onboarding_flow.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/app_group_items.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "ui/animation/ticker.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

// Held by shared pointer in each step's entry and in the listener, so one recorder gathers what
// several models of a test do. Entries append their step id in the order they run, and notified
// counts the listener calls of those models together.
struct Recorder {
  std::vector<std::string> entered;
  int notified = 0;
};

// The ids run from "s0" to "s" plus count - 1, so the number in an id is also its page index; the
// tests rely on this when they expect "s5" for page 5.
OnboardingFlowDefinition flow(int count, std::shared_ptr<Recorder> r) {
  OnboardingFlowDefinition d;
  for (int i = 0; i < count; ++i) {
    const std::string id = "s" + std::to_string(i);
    d.steps.push_back({.id = id,
                       .builder = [](const OnboardingNavigation&) { return ui::WidgetPtr(ui::SizedBox({})); },
                       .onEnter = [r, id]() -> runtime::Future<void> {
                         // A coroutine lambda reads its captures through the closure object, so
                         // the step has to stay alive until its entry has run.
                         r->entered.push_back(id);
                         co_return;
                       }});
  }
  return d;
}

class OnboardingViewModelTest : public ::testing::Test {
 protected:
  // The listener is added after construction, so notified counts only what happens to a finished
  // model.
  std::unique_ptr<OnboardingViewModel> model(int count, int page = 0,
                                             OnboardingViewModel::Visibility v = {}) {
    auto m = std::make_unique<OnboardingViewModel>(flow(count, rec), page, std::move(v));
    m->addListener([r = rec] { ++r->notified; });
    return m;
  }
  runtime::TestLoop loop;
  std::shared_ptr<Recorder> rec = std::make_shared<Recorder>();
};

TEST_F(OnboardingViewModelTest, ProgressAndTheEndsOfTheFlow) {
  auto m = model(37);
  // Progress counts from one: page 0 of 37 gives 1/37, and page 36 gives 37/37.
  EXPECT_DOUBLE_EQ(m->calculateProgress(), 1.0 / 37);
  EXPECT_EQ(m->currentStepId(), "s0");
  // A refused move returns nullopt and leaves the page as it was.
  EXPECT_EQ(m->navigateBack(), std::nullopt);
  EXPECT_EQ(m->currentPage(), 0);
  auto last = model(37, 36);
  EXPECT_DOUBLE_EQ(last->calculateProgress(), 1.0);
  EXPECT_FALSE(last->canGoForward());
  EXPECT_EQ(last->navigateNext(), std::nullopt);
  // A flow without steps reports 0 instead of dividing by its length.
  EXPECT_DOUBLE_EQ(OnboardingViewModel(OnboardingFlowDefinition{}).calculateProgress(), 0);
  EXPECT_THROW(m->definition().stepAt(37), std::out_of_range);
  // Entries may be queued, so the loop has to run before their absence means anything. Building a
  // model enters no step, not even the first one, and a refused move notifies nobody.
  loop.runUntilIdle();
  EXPECT_EQ(rec->notified, 0);
  EXPECT_TRUE(rec->entered.empty());
}

TEST_F(OnboardingViewModelTest, HiddenStepsAreSkippedBothWays) {
  // From page 2 the next visible step is 5, and from 5 back it is 2 again, since 3 and 4 are
  // passed over in both directions.
  auto m = model(37, 2, [](const std::string& id) { return id != "s3" && id != "s4"; });
  EXPECT_EQ(m->navigateNext(), 5);
  EXPECT_EQ(m->navigateBack(), 2);
  loop.runUntilIdle();
  EXPECT_EQ(rec->entered, (std::vector<std::string>{"s5"}));  // back enters nothing
  EXPECT_EQ(rec->notified, 2);
  // Everything after the current step hidden: no move, though the flow has more pages.
  auto rest = model(37, 10, [](const std::string& id) { return std::stoi(id.substr(1)) <= 10; });
  // canGoForward does not take visibility into account: page 10 of 37 has pages after it, so it
  // says true while navigateNext finds nothing. A caller has to check the result of the move
  // itself.
  EXPECT_TRUE(rest->canGoForward());
  EXPECT_EQ(rest->navigateNext(), std::nullopt);
  EXPECT_EQ(rest->currentPage(), 10);
}

TEST_F(OnboardingViewModelTest, JumpsEnterOnlyAnotherPageButAlwaysNotify) {
  auto m = model(5, 1);
  // The page already shown is a valid target: the call succeeds and notifies, but the step is not
  // entered again.
  EXPECT_TRUE(m->navigateToPage(1));
  EXPECT_TRUE(m->navigateToPage(3));
  for (int bad : {-1, 5}) EXPECT_FALSE(m->navigateToPage(bad));
  // This moves the page without running the entry of "s2"; the out-of-range 9 that follows changes
  // nothing.
  m->updateCurrentPage(2);
  m->updateCurrentPage(9);
  loop.runUntilIdle();
  EXPECT_EQ(m->currentPage(), 2);
  EXPECT_EQ(rec->entered, (std::vector<std::string>{"s3"}));
  // One each for the jump to 1, the jump to 3 and the update to 2. The refused -1, 5 and 9 add
  // none.
  EXPECT_EQ(rec->notified, 3);
}

TEST_F(OnboardingViewModelTest, AFailingEntryDoesNotHoldUpTheMove) {
  OnboardingFlowDefinition d = flow(3, rec);
  d.steps[1].onEnter = []() -> runtime::Future<void> {
    throw std::runtime_error("entry failed");
  };  // before its future
  // The co_return is never reached, but it makes the lambda a coroutine, so this throw happens
  // inside the coroutine and not in a plain call as in the step above.
  d.steps[2].onEnter = []() -> runtime::Future<void> {
    throw std::runtime_error("entry failed");
    co_return;
  };
  OnboardingViewModel m(std::move(d));
  EXPECT_EQ(m.navigateNext(), 1);
  EXPECT_EQ(m.navigateNext(), 2);
  // Lets the failed entries finish; an error that got out of the model would end the test here.
  loop.runUntilIdle();
  EXPECT_EQ(m.currentStepId(), "s2");
}

TEST(OnboardingProgressAnimatorTest, EachRunStartsFromTheLastTargetWithTheCurveOfItsDirection) {
  ui::WidgetTester t;  // the frames
  ui::UnmutedTickerProvider vsync;
  OnboardingProgressAnimator a(vsync, 0.25);
  EXPECT_DOUBLE_EQ(a.value(), 0.25);
  a.onPageChanged(2, 4);  // 0.75
  EXPECT_TRUE(a.lastForward());
  t.pump();
  t.pump(core::Duration::milliseconds(100));
  // Only the direction is checked, because the exact value in mid-run depends on the curve.
  EXPECT_GT(a.value(), 0.25);
  a.onPageChanged(3, 4);  // 1.0, from 0.75 whatever is drawn now
  EXPECT_DOUBLE_EQ(a.value(), 0.75);
  t.pump();
  t.pump(OnboardingProgressAnimator::kDuration);
  EXPECT_DOUBLE_EQ(a.value(), 1.0);
  a.onPageChanged(3, 4);  // the same progress: bounce-out
  // Forward means a strictly larger target, so 1.0 after 1.0 counts as backward.
  EXPECT_FALSE(a.lastForward());
  a.onPageChanged(0, 4);
  EXPECT_FALSE(a.lastForward());
  EXPECT_DOUBLE_EQ(a.target(), 0.25);
  // A page count of zero gives the target 0, not a division by zero.
  a.onPageChanged(0, 0);
  EXPECT_DOUBLE_EQ(a.target(), 0);
  a.dispose();
  a.onPageChanged(1, 4);  // after dispose: the target moves, nothing runs
  EXPECT_DOUBLE_EQ(a.target(), 0.5);
}

TEST(OnboardingResetSelectionsTest, RemovesEveryChoiceAndAnswerAndTurnsAnalyticsOn) {
  runtime::TestLoop loop;
  auto prefs = platform::SharedPreferences::inMemory();
  platform::SharedPrefs::setInstance(prefs);
  // Drains the loop first, so that get() meets a future that has already completed.
  auto run = [&]<class T>(runtime::Future<T> f) {
    loop.runUntilIdle();
    return f.get();
  };
  // Single choices, quiz answers and progress markers, plus "themeMode", which is no onboarding
  // choice and has to survive the reset.
  for (const char* k : {"latitude", "cityName", "earlierAsrTime", "onboarding_v5_madhab", "ishaNotifications",
                        "onboarding_question_gender", "onboarding_question_multi_quiz_factors",
                        "onboardingComplete", "onboardingV9LastStepId", "themeMode"}) {
    run(prefs->setString(k, "x"));
  }
  run(prefs->setBool("isAnalyticsEnabled", false));
  run(OnboardingViewModel::resetSelections(OnboardingServices::process()));
  EXPECT_EQ(prefs->getKeys(), (std::set<std::string>{"isAnalyticsEnabled", "themeMode"}));
  EXPECT_EQ(prefs->getBool("isAnalyticsEnabled"), true);
  // The app group's copy is the string "false", not a JSON boolean.
  EXPECT_EQ(run(platform::AppGroupItemWriter::instance().getItem("onboardingComplete")), core::Json("false"));
  // With no process-wide store installed the reset fails with a StateError instead of passing
  // silently.
  platform::SharedPrefs::reset();
  EXPECT_THROW(run(OnboardingViewModel::resetSelections(OnboardingServices::process())), core::StateError);
}

}  // namespace
}  // namespace tessarin
