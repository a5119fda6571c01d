#pragma once
// The v4 question pages: the choice question (setup cards, gender, age, where heard), the quiz
// multi-select (quiz factors), the single-choice goal question (most profile questions, an
// optional visual under the cards) and the multi-select goal question (feelings when not
// praying). Each restores its stored answer after the first frame (a stored text matching no
// option is ignored and stays stored), stores every change at once through the flow's
// OnboardingProviderV3 (a re-tap of the chosen single answer clears it) and hands the choice to
// the engine on "Next".

#include <functional>
#include <string>
#include <vector>

#include "tessarin/screens/onboarding_kit/onboarding_answer.h"
#include "tessarin/screens/onboarding_kit/onboarding_page_flow.h"
#include "tessarin/screens/onboarding_kit/onboarding_v4_questions.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingChoiceQuestionV4 : public ui::StatefulWidget {
 public:
  struct Args {
    OnboardingQuestionKey questionKey = OnboardingQuestionKey::genderQuestion;
    OnboardingLocalizedText titleBuilder;
    OnboardingLocalizedText bodyBuilder{};  // none: no body
    std::vector<OnboardingChoiceOptionV4> options;
    std::function<void(const std::string& value)> onNext;
    bool allowSkip = false;  // "Next" without an answer calls onSkip
    std::function<void()> onSkip{};
    std::function<void()> onNextLongPress{};
    ui::Key key{};
  };
  explicit OnboardingChoiceQuestionV4(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Any number of answers, kept under `quizFactors` whatever the key, in the order chosen.
class OnboardingQuizMultipleSelectQuestionV4 : public ui::StatefulWidget {
 public:
  struct Args {
    OnboardingQuestionKey questionKey = OnboardingQuestionKey::quizFactors;
    OnboardingLocalizedText titleBuilder;
    OnboardingLocalizedText bodyBuilder;
    std::vector<OnboardingAnswer> answers;
    std::function<void(const std::vector<OnboardingAnswer>&)> onNext;
    ui::Key key{};
  };
  explicit OnboardingQuizMultipleSelectQuestionV4(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  // 6 answers or more off a large screen tighten the list.
  static bool compact(std::size_t answers, bool largeScreen) { return answers >= 6 && !largeScreen; }
  std::unique_ptr<ui::StateBase> createState() const override;
};

class OnboardingSingleChoiceQuestionV4 : public ui::StatefulWidget {
 public:
  struct Args {
    OnboardingQuestionKey questionKey = OnboardingQuestionKey::motivationQuestion;
    OnboardingLocalizedText titleBuilder;
    OnboardingLocalizedText bodyBuilder{};
    std::vector<OnboardingGoalOptionV4> options;
    std::function<void(const std::string& value)> onNext;
    // Each new choice, after its save has started (never on a clear).
    std::function<void(const std::string& value)> onSelected{};
    bool showAnonymousNote = false;
    ui::WidgetPtr visual{};  // under the cards, which then do not scroll
    double visualHeight = 150;
    ui::Key key{};
  };
  explicit OnboardingSingleChoiceQuestionV4(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  // The room below the list the footer takes: design 158 with the note, 112 without.
  static double footerSpace(bool withNote);
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Any number of answers, kept under `notPrayingFeelingQuestion` whatever the key; in the v5
// flow under the key given (it asks the prayer barriers too, each question with its own answers).
class OnboardingMultiSelectQuestionV4 : public ui::StatefulWidget {
 public:
  struct Args {
    OnboardingQuestionKey questionKey = OnboardingQuestionKey::notPrayingFeelingQuestion;
    OnboardingLocalizedText titleBuilder;
    OnboardingLocalizedText bodyBuilder;
    std::vector<OnboardingGoalOptionV4> options;
    std::function<void(const std::vector<std::string>& values)> onNext;
    OnboardingPageFlow flow = OnboardingPageFlow::v4;
    ui::Key key{};
  };
  explicit OnboardingMultiSelectQuestionV4(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The page of a question of the shared table: its kind's page, moving on with `onContinue`
// (the gender question also without an answer), `onSelect` told each new single answer; the v5
// flow's registry builds its questions here too, with its flow.
ui::WidgetPtr onboardingV4QuestionPage(const OnboardingV4Question& question, std::function<void()> onContinue,
                                       std::function<void(const std::string&)> onSelect = {},
                                       OnboardingPageFlow flow = OnboardingPageFlow::v4);

}  // namespace tessarin
