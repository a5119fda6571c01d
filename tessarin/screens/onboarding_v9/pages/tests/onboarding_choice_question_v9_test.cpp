// The choice question over the where-heard answers: a stored value chosen again in every
// language (compared exactly), a second tap clearing, a switch storing the new value.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_choice_question_v9.h"
#include "tessarin/screens/onboarding_v9/pages/tests/onboarding_profile_pages_v9_test_support.h"
#include "tessarin/screens/onboarding_v9/steps/onboarding_v9_steps.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

// Shows the where-heard question with its real options and checks it against the preference stored
// under this key. Each test stores an answer or taps cards, lets the page settle, then compares
// the card's selected flag, the Next button's enabled flag, the stored value and the reported
// events. The stored value, not the translated label, identifies a card throughout. A stored
// answer has to be written before show(), so that the page finds it when it is built.
constexpr const char* kKey = "onboarding_question_where_hear_about_us";

class ChoiceQuestionV9 : public testing::ProfilePageTest {
 protected:
  void show(ui::WidgetTester& t, const std::string& lang = "en") {
    t.setSurfaceSize({393, 852});
    t.pumpWidget(testing::inV9App(ui::ChangeNotifierProvider<OnboardingProviderV3>::value(
                                      answers, OnboardingChoiceQuestionV9({.questionKey = OnboardingQuestionKey::whereHearAboutUs,
                                                                           .title = [](const AppLocalizations& l) { return l.onboardingDiscoveryQuestion(); },
                                                                           .options = onboarding_v9::whereHearAboutUsOptions(),
                                                                           .onNext = [this](const std::string& v) { nexts.push_back(v); }})),
                                  lang == "ar", lang));
    settle(t);
  }
  // One frame, then the loop's queued work, then 300 ms for what that work changed on screen.
  // Checks made straight after a tap could still see the old state.
  static void settle(ui::WidgetTester& t) {
    t.pump();
    t.loop().runUntilIdle();
    t.pump(core::Duration::milliseconds(300));
  }
  // The key is built from the stored value, so the same finder works in every language.
  static ui::Finder card(const std::string& value) { return ui::find::byKey(ui::Key("onboarding-v9-choice-" + value)); }
  static bool chosen(ui::WidgetTester& t, const std::string& value) {
    return t.widget<OnboardingOptionCardV9>(ui::find::descendant(card(value), ui::find::byType<OnboardingOptionCardV9>())).args.selected;
  }
  static bool nextEnabled(ui::WidgetTester& t) { return t.widget<OnboardingButtonV9>(ui::find::byType<OnboardingButtonV9>()).args.enabled; }
  std::vector<std::string> nexts;
};

TEST_F(ChoiceQuestionV9, AStoredAnswerIsChosenAgainInEveryLanguageComparedExactly) {
  const std::string search = "Google (or other search)";
  for (const char* lang : {"en", "ar", "de", "es", "fr", "it", "nl", "tr"}) {
    // Written before the page is shown, with a new tester per language so that no selection
    // carries over from the previous one.
    runtime::unawaited(prefs->setString(kKey, search), "test");
    ui::WidgetTester t;
    show(t, lang);
    EXPECT_TRUE(chosen(t, search)) << lang;
    EXPECT_TRUE(nextEnabled(t)) << lang;
  }
  // Only the case of the first letter differs, which is enough for no card to match and for Next
  // to stay disabled.
  runtime::unawaited(prefs->setString(kKey, "google (or other search)"), "test");
  ui::WidgetTester t;
  show(t);
  EXPECT_FALSE(chosen(t, search));
  EXPECT_FALSE(nextEnabled(t));
  // Covers all nine showings: restoring an answer, or failing to match one, reports nothing.
  EXPECT_TRUE(events.empty());
}

TEST_F(ChoiceQuestionV9, ATapStoresASecondClearsAndNextHandsTheValueOn) {
  ui::WidgetTester t;
  show(t);
  t.tap(card("TikTok"));
  settle(t);
  EXPECT_EQ(prefs->getString(kKey), "TikTok");
  t.tap(card("Friends & Family"));
  settle(t);
  EXPECT_EQ(prefs->getString(kKey), "Friends & Family");
  // One event for each of the two choices; the switch is reported as well as the first answer.
  EXPECT_EQ(events.size(), 2u);
  t.tap(ui::find::byType<OnboardingButtonV9>());
  EXPECT_EQ(nexts, std::vector<std::string>{"Friends & Family"});
  // The card is already chosen, so this tap clears it. The key is removed rather than set to an
  // empty string, and Next is disabled again.
  t.tap(card("Friends & Family"));
  settle(t);
  EXPECT_EQ(prefs->getString(kKey), std::nullopt);
  EXPECT_FALSE(nextEnabled(t));
  const auto haptics = t.haptics();
  // Three card taps, the clearing one included; the tap on Next adds no selection click.
  EXPECT_EQ(std::count(haptics.begin(), haptics.end(), ui::HapticFeedbackType::selectionClick), 3);
}

}  // namespace
}  // namespace tessarin
