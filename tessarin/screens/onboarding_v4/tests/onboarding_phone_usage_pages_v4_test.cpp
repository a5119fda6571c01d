// The phone-usage question and its figures: the six answers stored under the flow's own key (a
// second tap removes it), the yearly and lifetime figures of every answer in English, the v5
// completion event once per press, and the hours page reading the answer at each build.

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_v4/pages/onboarding_phone_usage_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_orvessa_streaming_reveal_v4.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_pages_test_support.h"

namespace tessarin {
namespace {

using onboarding_v4::PhoneUsageStats;
using Flow = OnboardingPageFlow;

// Checks the phone-usage pages from the stored answer to the text handed on for display. Taps on
// the question page write the answer under the flow's key, and PhoneUsageStats turns that answer
// into the figures that the result pages give to the streaming reveal as paragraphs. The tests
// seed and read the same prefs() store as the pages, so an answer has to be in place before a page
// is shown. Presses of Next are counted in continued, and sent events are read back through
// captured().
class PhoneUsagePagesV4 : public testing::OnboardingV4PagesTest {
 protected:
  void showQuestion(Flow flow) {
    show(OnboardingPhoneUsageQuestionPageV4({.onNext = [this] { ++continued; }, .flow = flow}));
  }
  std::optional<std::string> stored(Flow flow) { return prefs().getString(onboarding_v4::phoneUsageKey(flow)); }

  // Appends the span's own text first and then its children, depth first, so the pieces come out
  // in reading order. A span that is no TextSpan adds nothing, and its children are not visited.
  static void join(const ui::InlineSpan& span, std::string& out) {
    const auto* text = dynamic_cast<const ui::TextSpan*>(&span);
    if (!text) return;
    out += text->text;
    for (const auto& child : text->children) join(*child, out);
  }
  // The paragraphs the reveal was handed, each as one text.
  std::vector<std::string> paragraphs() {
    std::vector<std::string> out;
    // Taken from the reveal's arguments, not from what is painted, so the result does not depend
    // on how far the streaming has come.
    for (const auto& p : tester->widget<OrvessaStreamingRevealV4>(ui::find::byType<OrvessaStreamingRevealV4>()).args.paragraphs) {
      std::string text;
      for (const auto& span : p) join(*span, text);
      out.push_back(text);
    }
    return out;
  }
};

TEST_F(PhoneUsagePagesV4, TheFiguresOfEveryAnswerInEnglish) {
  struct Case {
    std::optional<std::string> answer;
    std::string hours, days, years;
  };
  // A range counts as its middle and 6+ as 6: 5-6 hours is 5.5 × 365 = 2,007.5, shown as 2,008;
  // 2,008 / 24 = 83.67 gives 83 days; 5.5 / 24 × 70 = 16.04 years is shown as 16, without a
  // decimal. An absent or unknown answer counts as 4 hours a day, 1,460 a year.
  const Case cases[] = {{"1-2 hours", "548", "22", "4.4"},   {"2-3 hours", "913", "38", "7.3"},
                        {"3-4 hours", "1,278", "53", "10.2"}, {"4-5 hours", "1,643", "68", "13.1"},
                        {"5-6 hours", "2,008", "83", "16"},   {"6+ hours", "2,190", "91", "17.5"},
                        {std::nullopt, "1,460", "60", "11.7"}, {"foo", "1,460", "60", "11.7"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.value_or("(absent)"));
    // All cases share one store, so the absent case has to remove the 6+ answer left by the case
    // before it.
    if (c.answer) set("onboarding_v4_phone_usage", *c.answer);
    else runtime::unawaited(prefs().remove("onboarding_v4_phone_usage"));
    const auto s = PhoneUsageStats::fromSavedAnswer();
    EXPECT_EQ(s.formattedYearlyHours(), c.hours);
    EXPECT_EQ(s.formattedYearlyDays(), c.days);
    EXPECT_EQ(s.formattedLifetimeYears(), c.years);
  }
}

// 1.5 × 365 = 547.5 rounds away from zero; the days drop their remainder.
TEST_F(PhoneUsagePagesV4, HalvesRoundAwayFromZeroAndDaysDropTheRemainder) {
  const auto s = PhoneUsageStats::fromDailyHours(1.5);
  EXPECT_EQ(s.yearlyHours, 548);
  EXPECT_EQ(s.yearlyDays, 22);
  // The years come from the daily hours, not from the rounded 548: 1.5 / 24 × 70 = 4.375, kept
  // unrounded here and shown as 4.4.
  EXPECT_DOUBLE_EQ(s.lifetimeYears, 1.5 / 24 * 70);
}

TEST_F(PhoneUsagePagesV4, TheHoursPageShowsTheStoredAnswerAndTheFlowsKeepTheirOwn) {
  set("onboarding_v4_phone_usage", std::string("3-4 hours"));
  show(OnboardingPhoneUsageResultHoursPageV4({.onNext = [this] { ++continued; }}));
  EXPECT_EQ(paragraphs(), (std::vector<std::string>{"You'll waste\n1,278 hours on your\nphone this year",
                                                    "That's 53 days", "Or 10.2 years over\nyour lifetime"}));
  // A v4 answer is not the v5 flow's: its hours page counts 4 hours a day.
  show(OnboardingPhoneUsageResultHoursPageV4({.onNext = [this] { ++continued; }, .flow = Flow::v5}));
  EXPECT_EQ(paragraphs().at(0), "You'll waste\n1,460 hours on your\nphone this year");
}

TEST_F(PhoneUsagePagesV4, ATapStoresTheAnswerASecondTapRemovesIt) {
  showQuestion(Flow::v4);
  for (const char* label : {"1-2 hours", "2-3 hours", "3-4 hours", "4-5 hours", "5-6 hours", "6+ hours"})
    EXPECT_TRUE(shows(label)) << label;
  tapText("Next");
  EXPECT_EQ(continued, 0);  // disabled without an answer
  tapText("5-6 hours");
  EXPECT_EQ(stored(Flow::v4), "5-6 hours");
  EXPECT_EQ(stored(Flow::v5), std::nullopt);
  tapText("5-6 hours");
  EXPECT_EQ(stored(Flow::v4), std::nullopt);
  tapText("Next");
  EXPECT_EQ(continued, 0);
  tapText("6+ hours");
  tapText("Next");
  EXPECT_EQ(continued, 1);
  EXPECT_TRUE(captured("onboarding_v5_phone_usage_completed").empty());
}

TEST_F(PhoneUsagePagesV4, AStoredAnswerOpensSelectedAnUnknownOneNothing) {
  set("onboarding_v4_phone_usage", std::string("2-3 hours"));
  showQuestion(Flow::v4);
  tapText("Next");
  EXPECT_EQ(continued, 1);
  set("onboarding_v4_phone_usage", std::string("8 hours"));
  // Another widget in between drops the first question page and its selection, so the next one is
  // built afresh from the store.
  show(ui::SizedBox({}));
  showQuestion(Flow::v4);
  tapText("Next");
  EXPECT_EQ(continued, 1);
}

TEST_F(PhoneUsagePagesV4, TheV5QuestionSendsItsEventOncePerPress) {
  showQuestion(Flow::v5);
  tapText("3-4 hours");
  EXPECT_EQ(stored(Flow::v5), "3-4 hours");
  EXPECT_EQ(stored(Flow::v4), std::nullopt);
  tapText("Next");
  // The callback only counts, so the page stays and the same button can be pressed again; each
  // press must report.
  tapText("Next");
  EXPECT_EQ(continued, 2);
  const auto events = captured("onboarding_v5_phone_usage_completed");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["source"], "onboarding_v5");
  EXPECT_EQ(events[0]["step_id"], "phone_usage_question");
  EXPECT_EQ(events[0]["selected_answer"], "3-4 hours");
}

TEST_F(PhoneUsagePagesV4, TheBreakCyclePageLeadsOnWithShowMeHow) {
  show(OnboardingPhoneUsageResultBreakCyclePageV4([this] { ++continued; }));
  const auto p = paragraphs();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[2], "Zandrel blocks\ndistractions, and\nredirects your\npriority towards\nAllah");
  EXPECT_EQ(tester->widget<OrvessaStreamingRevealV4>(ui::find::byType<OrvessaStreamingRevealV4>()).args.buttonLabel,
            "Show Me How");
}

}  // namespace
}  // namespace tessarin
