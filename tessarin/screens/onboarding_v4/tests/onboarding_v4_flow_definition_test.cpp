// The v4 definition's checks and the registry's branches, walked by a small pager over the
// registry's pages: Continue taps, back targets, jumps.

#include "tessarin/screens/onboarding_v4/onboarding_v4_flow_definition.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_dua_tahajjud_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_feature_previews_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_outcomes_page_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_phone_usage_pages_v4.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_value_pages_test_rows.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "tessarin/services/onboarding/onboarding_v4_experiments.h"
#include "tessarin/services/onboarding/onboarding_v4_supporter_flow.h"
#include "tessarin/utils/dimensions.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using Ids = std::vector<std::string>;

class OnboardingV4DefinitionTest : public testing::V9Test {
 protected:
  void SetUp() override {
    V9Test::SetUp();
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
  }
  void TearDown() override {
    platform::SharedPrefs::reset();
    V9Test::TearDown();
  }
  void set(const std::string& key, platform::PrefValue v) { runtime::unawaited(prefs->set(key, std::move(v))); }

  // Builds the definition over `config` and shows page `at`.
  void start(ui::WidgetTester& t, OnboardingV4FlowConfig config, const std::string& at) {
    // An empty box is pumped first because creating the definition needs a mounted context, which
    // the screen getter then hands out.
    t.pumpWidget(ui::SizedBox::shrink());
    screen = &static_cast<ui::BuildContext&>(t.element(ui::find::byType<ui::SizedBox>()));
    OnboardingV4DefinitionOptions o;
    o.watchPaired = []() -> runtime::Future<bool> { co_return false; };
    o.resolveConfiguration = [config](bool, std::optional<std::string>) -> runtime::Future<OnboardingV4FlowConfig> {
      co_return config;
    };
    // The empty optional stands for a start whose prerequisites were missed. The count shows how
    // often the flow tried.
    o.startEarlyNotifications = [this] {
      ++earlyStarts;
      return std::optional<runtime::Future<void>>();
    };
    o.complete = [this](OnboardingContextGetter) -> runtime::Future<void> {
      // Counted before the wait, so a completion shows up while it is still held at the gate. The
      // gate is read at that moment, which lets a test replace it between completions.
      ++completions;
      co_await gate->future();
    };
    // The second getter tells a step whether it is the current one. It reads the definition and
    // index, which are set only after creating has ended.
    auto creating = OnboardingV4FlowDefinition::create(
        [this] { return screen; }, [this](const std::string& id) { return current() == id; },
        [] { return OnboardingV4NavigationDirection::forward; }, [] { return std::optional<std::string>(); }, o);
    t.loop().runUntilIdle();
    definition = creating.get();
    // The id must be in the flow. The index is set directly, so the first page's onEnter does not
    // run and the early start counts come from later moves alone.
    index = *definition.indexOf(at);
    show(t);
  }
  std::string current() const { return definition.steps[std::size_t(index)].id; }
  void moveTo(int target) {
    index = target;
    // Entering a step runs its onEnter without waiting for it. Not every step has one.
    if (auto& enter = definition.steps[std::size_t(index)].onEnter) runtime::unawaited(enter());
  }
  OnboardingNavigation navigation() {
    OnboardingNavigation nav;
    // Plain next has no upper bound, so it must not be used on the last step. Any passing over of
    // steps is decided by the step itself, which then asks for a jump by id.
    nav.next = [this] { moveTo(index + 1); };
    nav.skip = nav.next;
    nav.back = [this] { back(); };
    nav.animateToStep = [this](const std::string& id) {
      auto target = definition.indexOf(id);
      // False tells the caller that the step is not in this flow and nothing has moved. back()
      // relies on it to try the page before instead.
      if (!target) return false;
      moveTo(*target);
      return true;
    };
    nav.jumpToStep = nav.animateToStep;
    return nav;
  }
  // The step's own back target comes first, if it gives one that is in the flow. Otherwise it goes
  // back one page and stays on the first. Just the targeted way runs onEnter.
  void back() {
    const auto& s = definition.steps[std::size_t(index)];
    if (s.backTarget) {
      if (auto target = s.backTarget(); target && navigation().animateToStep(*target)) return;
    }
    if (index > 0) index -= 1;
  }
  void show(ui::WidgetTester& t) {
    // Each page gets a new answers provider, so what one page put in it does not reach the next.
    // What a later step needs has to come from the store.
    auto answers = std::make_shared<OnboardingProviderV3>("v4", OnboardingServices::process());
    t.pumpWidget(testing::inV9App(ui::ChangeNotifierProvider<OnboardingProviderV3>::value(
        answers, definition.steps[std::size_t(index)].builder(navigation()))));
  }
  void tapNext(ui::WidgetTester& t) {
    t.tap(ui::find::text("Next"));
    // The tap moves the index through the page's callback, and the page at that index is built by
    // the show() after it.
    t.pump();
    show(t);
  }

  std::shared_ptr<platform::SharedPreferences> prefs;
  ui::BuildContext* screen = nullptr;
  OnboardingFlowDefinition definition;
  int index = 0;
  int earlyStarts = 0;
  int completions = 0;
  std::shared_ptr<runtime::Completer<void>> gate = std::make_shared<runtime::Completer<void>>();
};

// The default order, with the supporter block on request. Unless `watch` is set, the default watch
// pair and the block's own are both excluded.
OnboardingV4FlowConfig plain(bool watch = false, bool block = false) {
  auto ids = OnboardingV4FlowConfig::defaultStepIds();
  if (block) ids = OnboardingV4FlowConfig::withSupporterAthanBlock(ids);
  OnboardingV4FlowConfig config(ids);
  return watch ? config : config.excluding(OnboardingV4FlowConfig::watchStepIds());
}

TEST(OnboardingV4Registry, HoldsEverySixtyThreeIdsAndTheChecksNameWhatIsWrong) {
  // A default context is enough here, because building the registry does not build any page.
  OnboardingV4FlowContext c;
  auto registry = OnboardingV4StepRegistry::buildSteps(c);
  EXPECT_EQ(registry.size(), 63u);
  for (const auto& id : OnboardingV4FlowConfig::withFajrSmartAlarmTreatment(
           OnboardingV4FlowConfig::withSupporterAthanBlock(OnboardingV4FlowConfig::defaultStepIds()))) {
    EXPECT_TRUE(registry.count(id)) << id;
  }
  try {
    OnboardingV4FlowDefinition::check({"salaam", "x"}, registry);
    FAIL();
  } catch (const core::ArgumentError& e) {
    // The message names the unknown ids alone, so "salaam" is not in it.
    EXPECT_STREQ(e.what(), "Onboarding v4 flow config references unregistered steps: [x]");
  }
  try {
    OnboardingV4FlowDefinition::check({"salaam", "rating", "salaam"}, registry);
    FAIL();
  } catch (const core::ArgumentError& e) {
    // For duplicates the message prints the whole order as given, which shows where the repeated
    // id stands.
    EXPECT_STREQ(e.what(), "Onboarding v4 flow config contains duplicate step ids: [salaam, rating, salaam]");
  }
}

// The feature and story steps show their own pages; the habit graph is the current step's.
TEST_F(OnboardingV4DefinitionTest, TheFeatureStepsShowTheirPages) {
  ui::WidgetTester t;
  auto config = plain(true);
  // `config` is captured by reference, so assigning it further down switches the later calls to
  // the flow with the supporter block.
  auto expect = [&](const std::string& id, const ui::Finder& page) {
    start(t, config, id);
    EXPECT_TRUE(t.any(page)) << id;
  };
  expect("widget_upsell", ui::find::byType<OnboardingWidgetPreviewPageV4>());
  expect("apple_watch_upsell", ui::find::byType<OnboardingAppleWatchPreviewPageV4>());
  expect("tracker_intro", ui::find::byType<OnboardingTrackerIntroPageV4>());
  expect("tracker_streak_widget", ui::find::byType<OnboardingTrackerStreakWidgetPageV4>());
  expect("phone_usage_question", ui::find::byType<OnboardingPhoneUsageQuestionPageV4>());
  expect("phone_usage_result_hours", ui::find::byType<OnboardingPhoneUsageResultHoursPageV4>());
  expect("phone_usage_result_break_cycle", ui::find::byType<OnboardingPhoneUsageResultBreakCyclePageV4>());
  expect("prayer_habit_outcome", ui::find::byType<OnboardingPrayerHabitOutcomePageV4>());
  const auto& habit = t.widget<OnboardingPrayerHabitOutcomePageV4>(ui::find::byType<OnboardingPrayerHabitOutcomePageV4>());
  // The page is active because the fixture's getter reports its step as the current one.
  EXPECT_TRUE(habit.args.isActive);
  EXPECT_FALSE(habit.args.playGraph);  // the last move came from no question
  config = plain(true, true);  // the custom block's pages
  expect("dua_section_start", ui::find::byType<OnboardingDuaSectionStartPageV4>());
  expect("tahajjud_intro", ui::find::byType<OnboardingTahajjudIntroPageV4>());
  expect("tahajjud_time", ui::find::byType<OnboardingTahajjudTimePageV4>());
  // The block's watch step reuses the page of the default watch step.
  expect("supporter_watch_upsell", ui::find::byType<OnboardingAppleWatchPreviewPageV4>());
}

// The value steps of the opening show the feature page with their texts and pictures, and Next
// goes on to the following step.
TEST_F(OnboardingV4DefinitionTest, TheValueStepsShowTheirPagesAndGoOn) {
  ui::WidgetTester t;
  const auto config = plain();
  for (const auto& row : testing::kValuePageRows) {
    // Names the row in a failure, since every row runs the same checks.
    SCOPED_TRACE(row.id);
    start(t, config, row.id);
    EXPECT_TRUE(t.any(ui::find::text(row.title)));
    // Stops the test unless there is exactly one picture, because the next line reads that single
    // widget.
    ASSERT_EQ(t.count(ui::find::byType<ui::Image>()), 1u);
    const auto& picture = t.widget<ui::Image>(ui::find::byType<ui::Image>());
    EXPECT_EQ(picture.assetName, row.asset);
    // The row holds the unscaled height, and the page must have passed it through the dynamic
    // sizing.
    EXPECT_EQ(picture.args.height, std::optional<double>(Dimensions::dynamicSizeOf(row.height)));
    const int at = index;
    tapNext(t);
    EXPECT_EQ(index, at + 1);
  }
}

TEST_F(OnboardingV4DefinitionTest, AManLeavesTheTrackerForTheNudgeOrTheFajrEntry) {
  ui::WidgetTester t;
  set("onboarding_question_gender", std::string("Male"));
  start(t, plain(), "tracker_streak_widget");
  tapNext(t);
  // Both the menstruation page and the nudge pages are passed over. The second round stores an
  // available nudge with the opt_in decision, and the same tap then stops at the nudge.
  EXPECT_EQ(current(), "fajr_section_start");  // nudge off
  set(OnboardingV4LaNudgeExperiment::kAvailableKey, true);
  set(OnboardingV4LaNudgeExperiment::kDecisionKey, std::string("opt_in"));
  start(t, plain(), "tracker_streak_widget");
  tapNext(t);
  EXPECT_EQ(current(), "la_nudge_upsell");
  back();
  // Back returns to the step the jump left from, not to the menstruation page that this user never
  // saw.
  EXPECT_EQ(current(), "tracker_streak_widget");
}

TEST_F(OnboardingV4DefinitionTest, AWomanGoesOnToMenstruationAndComesBackFromTheFajrSection) {
  ui::WidgetTester t;
  set("onboarding_question_gender", std::string("Female"));
  start(t, plain(), "tracker_streak_widget");
  tapNext(t);
  EXPECT_EQ(current(), "tracker_menstruation_mode");
  t.tap(ui::find::text("No"));
  t.pump();
  tapNext(t);
  EXPECT_EQ(current(), "fajr_section_start");
  back();
  // The nudge is off, so its two pages were passed over on the way here. Back must pass over them
  // too.
  EXPECT_EQ(current(), "tracker_menstruation_mode");
}

TEST_F(OnboardingV4DefinitionTest, TheBlockIsJumpedWhenNotEligibleAndThePickersNoComesBack) {
  ui::WidgetTester t;
  // The block is in the order, but none of the supporter keys is stored, so this user is not
  // eligible for it.
  start(t, plain(false, true), "goals_start");
  t.tap(ui::find::text("Bismillah"));  // the goals opening's button
  t.pump();
  show(t);
  EXPECT_EQ(current(), "motivation_question");
  // The one move so far entered motivation_question, and its onEnter made this try.
  EXPECT_EQ(earlyStarts, 1);
  // Its prerequisites missed, nothing was kept: entering again tries again.
  runtime::unawaited(definition.steps[std::size_t(index)].onEnter());
  EXPECT_EQ(earlyStarts, 2);
  back();
  // Back also passes over the whole block, where going one page back would land on its last step.
  EXPECT_EQ(current(), "goals_start");

  // Started directly on the picker, because an ineligible user would not reach it from
  // goals_start.
  start(t, plain(false, true), "athan_prayer_picker");
  t.tap(ui::find::text("None of them"));
  // The answer moves on by itself with no Next, after asynchronous work that the loop has to
  // finish first.
  t.loop().runUntilIdle();
  t.pump();
  show(t);
  EXPECT_EQ(current(), "dua_section_start");
  back();
  EXPECT_EQ(current(), "athan_prayer_picker");
}

TEST_F(OnboardingV4DefinitionTest, TheSupporterReminderWithoutWatchGoesToFinalAndBack) {
  ui::WidgetTester t;
  set(OnboardingV4SupporterFlow::kAgeAnswerKey, std::string("46+"));
  set(OnboardingV4SupporterFlow::kAlarmAvailableKey, true);
  // Age and alarm availability are stored as an eligible supporter would have them, while the
  // block's watch pair is excluded. Next must therefore jump to the end instead of entering
  // motivation_question, which follows the block.
  start(t, plain(false, true), "supporter_pick_reminder");
  tapNext(t);
  EXPECT_EQ(current(), "final");
  back();
  // The final step's back target depends on how it was reached, so Back returns to the reminder.
  EXPECT_EQ(current(), "supporter_pick_reminder");
}

TEST_F(OnboardingV4DefinitionTest, TwoQuickTapsOnTheDiscoveryQuestionCompleteOnce) {
  ui::WidgetTester t;
  start(t, plain(), "where_hear_about_us");
  t.tap(ui::find::text("Friends & Family"));
  t.pump();
  t.tap(ui::find::text("Next"));
  // No pump between the two taps, so both reach the same built page while the first completion is
  // held at the gate.
  t.tap(ui::find::text("Next"));
  t.pump();
  EXPECT_EQ(completions, 1);
  gate->complete();
  t.loop().runUntilIdle();
  // Must be replaced before the third tap: the completed gate would let that completion through
  // without holding it.
  gate = std::make_shared<runtime::Completer<void>>();
  t.tap(ui::find::text("Next"));  // the last one ended: a tap runs it again
  t.pump();
  EXPECT_EQ(completions, 2);
  gate->complete();
  t.loop().runUntilIdle();
}

TEST_F(OnboardingV4DefinitionTest, AGoneScreenFailsTheStart) {
  ui::WidgetTester t;
  OnboardingV4DefinitionOptions o;
  // The watch check fails as well, yet the error expected below is the one about the context, so a
  // failed check must not end the start by itself.
  o.watchPaired = []() -> runtime::Future<bool> { throw std::runtime_error("no watch app"); co_return false; };
  o.resolveConfiguration = [](bool, std::optional<std::string>) -> runtime::Future<OnboardingV4FlowConfig> {
    co_return OnboardingV4FlowConfig::defaults();
  };
  // The context getter gives null from the first look. The other three getters are left empty
  // because the start has to fail before it needs them.
  auto creating = OnboardingV4FlowDefinition::create([] { return static_cast<ui::BuildContext*>(nullptr); }, {}, {}, {}, o);
  t.loop().runUntilIdle();
  try {
    (void)creating.get();
    FAIL();
  } catch (const core::StateError& e) {
    EXPECT_STREQ(e.what(), "Onboarding v4 flow context is no longer mounted");
  }
}

}  // namespace
}  // namespace tessarin
