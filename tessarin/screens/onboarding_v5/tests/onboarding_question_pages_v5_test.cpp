// The v5 question pages over the v5 flow's answer store: the multi-select keeps each question's
// answers under its own key (the prayer barriers never show on the feelings question), and the
// quiz events say "v5".

#include "tessarin/screens/onboarding_v5/pages/onboarding_question_pages_v5.h"

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_kit/onboarding_v4_questions.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_pages_test_support.h"

namespace tessarin {
namespace {

using K = OnboardingQuestionKey;

class QuestionPagesV5 : public testing::OnboardingV4PagesTest {
 protected:
  void SetUp() override {
    OnboardingV4PagesTest::SetUp();
    answers = std::make_shared<OnboardingProviderV3>("v5", OnboardingServices::process());
  }
  // One of the two multi-select questions, with the feelings question's options (so that a
  // leaked answer would show).
  void showMultiSelect(K key) {
    const auto* q = onboardingV4Question("stopping_you_question");
    ASSERT_NE(q, nullptr);
    tester->pumpWidget(ui::SizedBox({}));
    show(OnboardingMultiSelectQuestionV5({.questionKey = key,
                                          .titleBuilder = q->title,
                                          .bodyBuilder = q->body,
                                          .options = *q->options,
                                          .onNext = [this](const std::vector<std::string>& v) { passed = v; }}));
  }
  std::optional<std::string> stored(K key) { return prefs().getString(fullStorageKey(key)); }
  std::vector<std::string> passed;
};

TEST_F(QuestionPagesV5, EachMultiSelectQuestionKeepsItsOwnAnswers) {
  showMultiSelect(K::prayerBarriersQuestion);
  tapText("Sad");
  tapText("Guilty");
  EXPECT_EQ(prefs().getString("onboarding_question_multi_prayer_barriers"), "Sad|||Guilty");
  EXPECT_FALSE(stored(K::notPrayingFeelingQuestion));

  showMultiSelect(K::notPrayingFeelingQuestion);
  tapText("Next");
  EXPECT_TRUE(passed.empty());  // nothing chosen here: "Next" is disabled
  tapText("Guilty");
  tapText("Next");
  EXPECT_EQ(passed, (std::vector<std::string>{"Guilty"}));
  EXPECT_EQ(stored(K::notPrayingFeelingQuestion), "Guilty");
  EXPECT_EQ(stored(K::prayerBarriersQuestion), "Sad|||Guilty");

  showMultiSelect(K::prayerBarriersQuestion);  // restored in the order chosen
  tapText("Next");
  EXPECT_EQ(passed, (std::vector<std::string>{"Sad", "Guilty"}));
}

TEST_F(QuestionPagesV5, TheQuizEventsCarryTheV5Version) {
  showMultiSelect(K::prayerBarriersQuestion);
  tapText("Sad");
  const auto events = captured("onboarding_v3_quiz_answered");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["onboarding_version"], "v5");
  EXPECT_EQ(events.back()["question_key"], "prayer_barriers");
}

}  // namespace
}  // namespace tessarin
