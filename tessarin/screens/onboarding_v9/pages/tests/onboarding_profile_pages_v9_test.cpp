// The v9 profile pages: the gender answer and its cards, the habit outcome's one event, the
// nav-bar choice, the widget mock's prayers, the streak page's pacing and the tracker demo.

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/screens/onboarding_v3/providers/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/components/tests/onboarding_v9_test_support.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_gender_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_outcomes_pages_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_nav_bar_page_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_nav_bar_phone_v9.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/painting/asset_bundle.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using testing::inV9App;
using namespace std::chrono_literals;

core::Duration ms(int v) { return core::Duration::milliseconds(v); }

class ProfilePagesV9 : public testing::V9Test {
 protected:
  void SetUp() override {
    V9Test::SetUp();
    ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
    answers = std::make_shared<OnboardingProviderV3>(
        "v4", [this](AnalyticsEvent, std::shared_ptr<const AnalyticsProperties> p) { events.push_back(p->toMap()); });
  }
  void TearDown() override {
    answers->dispose();
    platform::SharedPrefs::reset();
    V9Test::TearDown();
  }
  ui::WidgetPtr reduced(ui::WidgetPtr page) {
    return ui::Builder([page](ui::BuildContext& c) {
      auto data = ui::MediaQuery::of(c);
      data.disableAnimations = true;
      return ui::MediaQuery({.data = data, .child = page});
    });
  }
  void show(ui::WidgetPtr page, bool reduceMotion = false) {
    t.setSurfaceSize({393, 852});
    if (reduceMotion) page = reduced(page);
    t.pumpWidget(inV9App(ui::ChangeNotifierProvider<OnboardingProviderV3>::value(answers, std::move(page))));
    settle();
  }
  void settle() {
    t.pump();
    t.loop().runUntilIdle();
    t.pump();
  }
  bool nextEnabled() { return t.widget<OnboardingButtonV9>(ui::find::byType<OnboardingButtonV9>()).args.enabled; }
  ui::Color textColour(const std::string& text) { return *t.widget<ui::Text>(ui::find::text(text)).args.style->color; }

  ui::WidgetTester t;
  std::shared_ptr<platform::SharedPreferences> prefs;
  std::shared_ptr<OnboardingProviderV3> answers;
  std::vector<core::Json> events;
  int nexts = 0;
};

// --- gender ---

TEST_F(ProfilePagesV9, GenderCardsStoreClearAndSwitchTheAnswer) {
  const std::string key = "onboarding_question_gender";
  show(OnboardingGenderPageV9([this] { ++nexts; }, true));
  EXPECT_FALSE(nextEnabled());
  t.tap(ui::find::text("Sister"));
  settle();
  EXPECT_EQ(prefs->getString(key), "Female");
  EXPECT_TRUE(nextEnabled());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["question_key"], "gender");
  EXPECT_EQ(events[0]["response"], "Female");
  EXPECT_EQ(events[0]["onboarding_version"], "v4");
  // Again: removed, Next off, no event.
  t.tap(ui::find::text("Sister"));
  settle();
  EXPECT_EQ(prefs->getString(key), std::nullopt);
  EXPECT_FALSE(nextEnabled());
  EXPECT_EQ(events.size(), 1u);
  t.tap(ui::find::text("Sister"));
  settle();
  t.tap(ui::find::text("Brother"));
  settle();
  EXPECT_EQ(prefs->getString(key), "Male");
  EXPECT_EQ(events.back()["response"], "Male");
  t.tap(ui::find::byType<OnboardingButtonV9>());
  EXPECT_EQ(nexts, 1);
  EXPECT_EQ(t.haptics().front(), ui::HapticFeedbackType::selectionClick);
}

TEST_F(ProfilePagesV9, GenderRestoresTheStoredAnswerAfterTheFirstFrame) {
  struct Case {
    const char* stored;
    bool brotherLit;
  };
  for (const Case c : {Case{"Male", true}, Case{"male", false}}) {
    runtime::unawaited(prefs->setString("onboarding_question_gender", c.stored), "test");
    show(OnboardingGenderPageV9([] {}, true));
    t.pump(ms(500));
    EXPECT_EQ(nextEnabled(), c.brotherLit) << c.stored;
    EXPECT_EQ(textColour("Brother greeting") == OnboardingV9Colors::navy, c.brotherLit) << c.stored;
    t.pumpWidget(ui::SizedBox({}));
  }
}

TEST_F(ProfilePagesV9, GenderPillsLightOneAfterAnother) {
  // Pill k lights over 70k .. 70k + 300 ms of the 490 ms selection.
  for (int k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(onboarding_v9::genderPillProgressV9(70.0 * k, k), 0);
    EXPECT_DOUBLE_EQ(onboarding_v9::genderPillProgressV9(70.0 * k + 300, k), 1);
    EXPECT_GT(onboarding_v9::genderPillProgressV9(70.0 * k + 150, k), 0.5);
  }
  show(OnboardingGenderPageV9([] {}, true));
  t.tap(ui::find::text("Sister"));
  t.pump();
  t.pump(ms(300));
  EXPECT_EQ(textColour("Sister greeting"), OnboardingV9Colors::navy);
  EXPECT_NE(textColour("Menstruation"), OnboardingV9Colors::navy);
  t.pump(ms(140));
  EXPECT_EQ(textColour("Streak freeze"), OnboardingV9Colors::navy);
  // Brother chosen: the sister's lines go dark, the last first, in a time shortened by nothing.
  t.tap(ui::find::text("Brother"));
  t.pump();
  t.pump(ms(100));
  EXPECT_EQ(textColour("Sister greeting"), OnboardingV9Colors::navy);
  EXPECT_NE(textColour("Streak freeze"), OnboardingV9Colors::navy);
  t.pump(ms(400));
  EXPECT_EQ(textColour("Sister greeting"), ui::Colors::white);
  EXPECT_EQ(textColour("Brother greeting"), OnboardingV9Colors::navy);
}

TEST_F(ProfilePagesV9, AGenderPillAtRestShowsOnlyItsLabelAndLitTheTickFirst) {
  t.setSurfaceSize({393, 852});
  for (double s : {0.0, 1.0}) {
    t.pumpWidget(inV9App(ui::Align({.alignment = ui::Alignment::topLeft(),
                                    .child = ui::SizedBox({.width = 200, .child = onboarding_v9::genderPillV9("Menstruation", s)})})));
    const auto label = t.getRect(ui::find::text("Menstruation"));
    EXPECT_NEAR(label.left, s == 0 ? 10 : 10 + 12 + 6, 1e-6) << s;
    EXPECT_EQ(textColour("Menstruation"), s == 0 ? ui::Colors::white : OnboardingV9Colors::navy);
  }
}

TEST_F(ProfilePagesV9, GenderWithReducedMotionJumps) {
  show(OnboardingGenderPageV9([] {}, true), true);
  t.tap(ui::find::text("Sister"));
  t.pump();
  EXPECT_EQ(textColour("Streak freeze"), OnboardingV9Colors::navy);
}

// --- habit outcome ---

class HabitOutcomeV9 : public ProfilePagesV9 {
 protected:
  void showOutcome(bool settled, bool play, bool reduceMotion = false) {
    ui::WidgetPtr page = OnboardingPrayerHabitOutcomePageV9([this] { ++nexts; }, settled, play);
    if (reduceMotion) page = reduced(page);
    t.setSurfaceSize({393, 852});
    t.pumpWidget(inV9App(page));
    t.pump();  // the graph file loads with the first frame
  }
  onboarding_v9::HabitOutcomeProbe probe() {
    return t.state<onboarding_v9::HabitOutcomeProbed>(ui::find::byType<OnboardingPrayerHabitOutcomePageV9>()).probe();
  }
  bool buttonShown() { return t.any(ui::find::byType<OnboardingButtonV9>()); }
};

TEST_F(HabitOutcomeV9, ABackwardArrivalShowsTheEndAndReportsNotPlayedOnSettling) {
  showOutcome(false, false);
  EXPECT_TRUE(buttonShown());
  EXPECT_DOUBLE_EQ(probe().graph, 1);
  EXPECT_EQ(probe().outcome, std::nullopt);
  showOutcome(true, false);
  EXPECT_EQ(probe().outcome, "not_played");
  EXPECT_DOUBLE_EQ(probe().graph, 1);
  t.tap(ui::find::byType<OnboardingButtonV9>());
  EXPECT_EQ(nexts, 1);
}

TEST_F(HabitOutcomeV9, ReducedMotionDoesNotPlay) {
  showOutcome(true, true, true);
  EXPECT_EQ(probe().outcome, "not_played");
  EXPECT_TRUE(buttonShown());
}

TEST_F(HabitOutcomeV9, TheGraphPlaysOnceThenShowsTheButton) {
  showOutcome(true, true);
  EXPECT_FALSE(buttonShown());
  t.pump(ms(1500));
  EXPECT_GT(probe().graph, 0.3);
  EXPECT_LT(probe().graph, 0.7);
  t.pump(ms(1600));  // the file's 3 s
  t.pump();
  EXPECT_EQ(probe().outcome, "completed");
  EXPECT_TRUE(buttonShown());
}

TEST_F(HabitOutcomeV9, ATapMidGraphSkipsOnceAndLaterTapsDoNothing) {
  showOutcome(true, true);
  t.pump(ms(800));
  t.tapAt({200, 300});
  t.pump();
  EXPECT_EQ(probe().outcome, "skipped");
  EXPECT_DOUBLE_EQ(probe().graph, 1);
  EXPECT_TRUE(buttonShown());
  t.tapAt({200, 300});
  t.pump(ms(4000));
  EXPECT_EQ(probe().outcome, "skipped");
  EXPECT_EQ(nexts, 0);
}

TEST_F(HabitOutcomeV9, UnsettledMidGraphStopsAndSettledAgainReplaysFromTheStart) {
  showOutcome(true, true);
  t.pump(ms(900));
  showOutcome(false, true);
  const double held = probe().graph;
  EXPECT_GT(held, 0);
  t.pump(ms(1000));
  EXPECT_DOUBLE_EQ(probe().graph, held);
  EXPECT_FALSE(buttonShown());
  showOutcome(true, true);
  EXPECT_LT(probe().graph, held);
  t.pump(ms(3100));
  t.pump();
  EXPECT_EQ(probe().outcome, "completed");
}

TEST_F(HabitOutcomeV9, TheGraphFitsTheWidthOrMostOfTheHeight) {
  EXPECT_DOUBLE_EQ(onboarding_v9::habitGraphHeightV9(182, 1000), 209);
  EXPECT_DOUBLE_EQ(onboarding_v9::habitGraphHeightV9(345, 500), 290);
}

// --- nav bar ---

class NavBarV9 : public ProfilePagesV9 {
 protected:
  void showNavBar() {
    show(OnboardingNavBarPageV9([this] { ++nexts; }, true));
    t.pump(ms(700));
  }
  std::vector<OnboardingTabV9> barTabs() { return t.widget<OnboardingNavBarPhoneV9>(ui::find::byType<OnboardingNavBarPhoneV9>()).choice.tabs(); }
  double rowOpacity(const char* wire) {
    return t.widget<ui::AnimatedOpacity>(ui::find::byKey(ui::Key(std::string("onboarding-v9-nav-row-") + wire))).args.opacity;
  }
  void tapRow(const char* wire) { t.tap(ui::find::byKey(ui::Key(std::string("onboarding-v9-nav-row-") + wire))); }
  std::optional<std::vector<std::string>> stored() { return prefs->getStringList(OnboardingTabBarChoiceV9::kTabsKey); }
};

TEST_F(NavBarV9, NothingStoredOpensOnTheInitialBarWithRoomForOne) {
  using enum OnboardingTabV9;
  runtime::unawaited(prefs->setBool(OnboardingTabBarChoiceV9::kShowLabelsKey, false), "test");
  showNavBar();
  EXPECT_EQ(barTabs(), (std::vector{prayer, qibla, tracker, settings}));
  for (const char* wire : {"ramadan", "tracker", "quran_reader", "quran_habit_builder", "tasbih"}) EXPECT_EQ(rowOpacity(wire), 1) << wire;
  tapRow("tasbih");
  settle();
  t.pump(ms(300));
  EXPECT_EQ(barTabs(), (std::vector{prayer, qibla, tracker, tasbih, settings}));
  EXPECT_EQ(stored(), (std::vector<std::string>{"prayer", "qibla", "tracker", "tasbih", "settings"}));
  EXPECT_EQ(prefs->getBool(OnboardingTabBarChoiceV9::kShowLabelsKey), true);
  for (const char* wire : {"ramadan", "quran_reader", "quran_habit_builder"}) EXPECT_EQ(rowOpacity(wire), 0.4) << wire;
  // Full: a dimmed row gives a light haptic and changes nothing.
  const auto before = t.haptics().size();
  tapRow("ramadan");
  settle();
  EXPECT_EQ(t.haptics().size(), before + 1);
  EXPECT_EQ(t.haptics().back(), ui::HapticFeedbackType::lightImpact);
  EXPECT_EQ(barTabs().size(), 5u);
  // Removing one brings the others back.
  tapRow("tracker");
  settle();
  t.pump(ms(300));
  EXPECT_EQ(t.haptics().back(), ui::HapticFeedbackType::selectionClick);
  EXPECT_EQ(rowOpacity("ramadan"), 1);
  EXPECT_EQ(stored(), (std::vector<std::string>{"prayer", "qibla", "tasbih", "settings"}));
}

TEST_F(NavBarV9, LeavingWritesNothingAndNextStoresTheChoice) {
  showNavBar();
  EXPECT_EQ(stored(), std::nullopt);
  t.tap(ui::find::byType<OnboardingButtonV9>());
  settle();
  EXPECT_EQ(nexts, 1);
  EXPECT_EQ(stored(), (std::vector<std::string>{"prayer", "qibla", "tracker", "settings"}));
}

}  // namespace
}  // namespace tessarin
