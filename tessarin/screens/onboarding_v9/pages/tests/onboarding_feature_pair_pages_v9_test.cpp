// The Apple Watch and Live Activity pairs: the ask pages' answer (chosen, cleared, loaded,
// stored, handed on), the demo greying on "No", and what the showcase pages hold.

#include <gtest/gtest.h>

#include "platform/shared_preferences.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_premium_feature_v9.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_feature_pair_pages_v9.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using testing::inV9App;

// Pumps the ask and showcase pages into a test app over one in-memory preferences store and one
// provider, both made anew for each test. A tap shows on the page at the next pump, while its
// write to the store is only counted on after settle(), so the tests read the widgets' args first
// and the preferences later. The events member counts what the provider reports. The store is
// installed before the provider is made and taken away after the provider is disposed.
class OnboardingFeaturePairPagesV9 : public testing::V9Test {
 protected:
  void SetUp() override {
    V9Test::SetUp();
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
    // The callback raises a counter in place of sending anything, so a test sees how many reports
    // were made but not what they held.
    answers = std::make_shared<OnboardingProviderV3>(
        "v4", OnboardingServices::process(),
        [this](AnalyticsEvent, std::shared_ptr<const AnalyticsProperties>) { ++events; });
  }
  void TearDown() override {
    // Disposed first, while the preferences instance it was created under is still installed.
    answers->dispose();
    platform::SharedPrefs::reset();
    V9Test::TearDown();
  }
  // Returns with the stored answer already on screen: one frame to build, one to start the load,
  // an idle run to finish it and a last frame to draw it. A test that needs the frame before the
  // load must pump by hand.
  void show(ui::WidgetTester& t, ui::WidgetPtr page) {
    t.setSurfaceSize({393, 852});
    t.pumpWidget(inV9App(ui::ChangeNotifierProvider<OnboardingProviderV3>::value(answers, std::move(page))));
    t.pump();  // the stored answer loads after the first frame
    t.loop().runUntilIdle();
    t.pump();
  }
  // Finishes pending asynchronous work and draws one frame. Animations are stepped with timed
  // pumps instead.
  void settle(ui::WidgetTester& t) {
    t.loop().runUntilIdle();
    t.pump();
  }
  static bool nextEnabled(ui::WidgetTester& t) {
    return t.widget<OnboardingButtonV9>(ui::find::byType<OnboardingButtonV9>()).args.enabled;
  }
  // The answer is an index: 0 for "Yes", 1 for "No, thanks", and none while nothing is chosen.
  static std::optional<int> shownAnswer(ui::WidgetTester& t) {
    return t.widget<OnboardingPremiumAskV9>(ui::find::byType<OnboardingPremiumAskV9>()).args.answer;
  }
  // A stage without an Opacity widget below it counts as fully opaque, so the result can be
  // compared in both states.
  static double demoOpacity(ui::WidgetTester& t) {
    auto f = ui::find::descendant(ui::find::byType<OnboardingDemoStageV9>(), ui::find::byType<ui::Opacity>());
    return t.any(f) ? t.widget<ui::Opacity>(f.first()).opacity : 1.0;
  }
  std::shared_ptr<platform::SharedPreferences> prefs;
  std::shared_ptr<OnboardingProviderV3> answers;
  int events = 0;
};

TEST_F(OnboardingFeaturePairPagesV9, TheAskPageKeepsChoosesClearsAndStoresItsAnswer) {
  const std::string key = "onboarding_question_apple_watch";
  ui::WidgetTester t;
  int nexts = 0;
  show(t, OnboardingAppleWatchQuestionPageV9([&] { ++nexts; }, true));
  // Fresh: nothing chosen, "Next" off.
  EXPECT_EQ(shownAnswer(t), std::nullopt);
  EXPECT_FALSE(nextEnabled(t));
  // A tap on the disabled button must not reach the callback.
  t.tap(ui::find::byType<OnboardingButtonV9>());
  EXPECT_EQ(nexts, 0);

  // One tap and what must follow: the index shown by the page and the text in the store, where
  // none means the key is absent.
  struct Step {
    const char* tap;
    std::optional<int> answer;
    std::optional<std::string> stored;
  };
  // The steps share one page, so each starts from the answer the one before left. The last goes
  // from 0 straight to 1 without clearing first, and stores "No", not the label "No, thanks".
  const Step steps[] = {
      {"Yes", 0, "Yes"},           // chosen and stored
      {"Yes", std::nullopt, std::nullopt},  // tapped again: cleared, the key removed
      {"Yes", 0, "Yes"},
      {"No, thanks", 1, "No"},     // moved at once
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.tap);
    // Emptied before each tap so the comparison below sees this tap's feedback alone. Clearing an
    // answer clicks just as choosing one does.
    t.clearHaptics();
    t.tap(ui::find::text(s.tap));
    t.pump();
    EXPECT_EQ(shownAnswer(t), s.answer);  // before the write lands
    EXPECT_EQ(nextEnabled(t), s.answer.has_value());
    EXPECT_EQ(t.haptics(), std::vector<ui::HapticFeedbackType>{ui::HapticFeedbackType::selectionClick});
    settle(t);
    EXPECT_EQ(prefs->containsKey(key), s.stored.has_value());
    EXPECT_EQ(prefs->getString(key), s.stored);
  }
  // Four taps less the one that cleared the answer.
  EXPECT_EQ(events, 3);  // each stored answer is reported; a removal is not
  // "No" greys the demo to 30 % over 400 ms.
  t.pump(core::Duration::milliseconds(200));
  EXPECT_GT(demoOpacity(t), 0.3);
  // 200 + 250 = 450 ms, past the end of the fade, so the end value can be compared exactly.
  // Halfway through, only a bound is checked, which holds whatever the curve.
  t.pump(core::Duration::milliseconds(250));
  EXPECT_DOUBLE_EQ(demoOpacity(t), 0.3);
  t.tap(ui::find::byType<OnboardingButtonV9>());
  EXPECT_EQ(nexts, 1);
}

TEST_F(OnboardingFeaturePairPagesV9, AStoredAnswerShowsOnceLoadedAndOnlyYesOrNoCount) {
  struct Case {
    std::optional<std::string> stored;
    std::optional<int> shown;
  };
  // The empty string and "Maybe" are present in the store yet must show the same as a missing key.
  const Case cases[] = {{"No", 1}, {"Yes", 0}, {"Maybe", std::nullopt}, {"", std::nullopt}, {std::nullopt, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(none)"));
    ui::WidgetTester t;
    // The write or removal has to be complete before the page is built, or the page could load the
    // previous case's value.
    auto written = c.stored ? prefs->setString("onboarding_question_la_nudge", *c.stored)
                            : prefs->remove("onboarding_question_la_nudge");
    t.loop().runUntilIdle();
    ASSERT_TRUE(written.get());
    // Spelled out instead of calling show(), which would already have pumped past the unanswered
    // first frame.
    t.setSurfaceSize({393, 852});
    t.pumpWidget(inV9App(ui::ChangeNotifierProvider<OnboardingProviderV3>::value(
        answers, OnboardingLaNudgeQuestionPageV9([](const std::string&) {}, true))));
    EXPECT_EQ(shownAnswer(t), std::nullopt);  // the first frame, before the load
    t.pump();
    settle(t);
    EXPECT_EQ(shownAnswer(t), c.shown);
    if (c.shown == 1) {
      t.pump(core::Duration::milliseconds(450));
      EXPECT_DOUBLE_EQ(demoOpacity(t), 0.3);  // greyed with its animation once loaded
    }
  }
}

TEST_F(OnboardingFeaturePairPagesV9, TheLiveActivityNextHandsOnTheAnswersText) {
  std::vector<std::string> handed;
  ui::WidgetTester t;
  show(t, OnboardingLaNudgeQuestionPageV9([&](const std::string& a) { handed.push_back(a); }, true));
  t.tap(ui::find::text("Yes"));
  t.pump();
  // Pressed after a single frame with no settle() in between, so the text handed on has to come
  // from the current choice and cannot wait for the store.
  t.tap(ui::find::byType<OnboardingButtonV9>());
  t.tap(ui::find::text("No, thanks"));
  t.pump();
  t.tap(ui::find::byType<OnboardingButtonV9>());
  EXPECT_EQ(handed, (std::vector<std::string>{"Yes", "No"}));
  settle(t);
  EXPECT_EQ(prefs->getString("onboarding_question_la_nudge"), "No");
}

TEST_F(OnboardingFeaturePairPagesV9, ShowcasePagesHoldHeadlineDemoCardAndAnAlwaysOnNext) {
  // The watch flag picks the page; lead, name and fade are the headline, the card's text and the
  // stage's fadeTop expected on it.
  struct Case {
    bool watch;
    const char* lead;
    const char* name;
    bool fade;
  };
  for (const auto& c : {Case{true, "Wear an\nApple Watch?", "Apple Watch", false},
                        Case{false, "Forget to log\nyour prayers?", "Live Activity", true}}) {
    SCOPED_TRACE(c.name);
    ui::WidgetTester t;
    int nexts = 0;
    show(t, c.watch ? ui::WidgetPtr(OnboardingAppleWatchPreviewPageV9([&] { ++nexts; }, true))
                    : ui::WidgetPtr(OnboardingLaNudgePreviewPageV9([&] { ++nexts; }, true)));
    EXPECT_TRUE(t.any(ui::find::text(c.lead)));
    EXPECT_TRUE(t.any(ui::find::text(c.name)));
    EXPECT_EQ(t.widget<OnboardingDemoStageV9>(ui::find::byType<OnboardingDemoStageV9>()).args.fadeTop, c.fade);
    // Nothing was chosen on this page, and "Next" must work all the same.
    EXPECT_TRUE(nextEnabled(t));
    t.tap(ui::find::byType<OnboardingButtonV9>());
    EXPECT_EQ(nexts, 1);
    auto tree = t.semantics();
    // The label is looked up with its line break, exactly as the headline is drawn.
    const auto* headline = tree.findByLabel(c.lead);
    ASSERT_NE(headline, nullptr);
    EXPECT_TRUE(headline->flags.isHeader);
  }
}

}  // namespace
}  // namespace tessarin
