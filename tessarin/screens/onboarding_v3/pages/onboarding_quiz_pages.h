#pragma once
// The v3 flow's two quiz pages: one answer (an optional picture under the options) and several
// (kept in the order they were chosen). Both bring a stored answer back after their first
// frame, save every tap at once through the flow's answer store and leave only through Next.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tessarin/screens/onboarding_v3/models/onboarding_answer.h"
#include "tessarin/screens/onboarding_v3/models/onboarding_question_key.h"
#include "ui/rendering/custom_layout.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;
using OnboardingQuizText = std::function<std::string(const AppLocalizations&)>;

class OnboardingQuizMultipleChoiceQuestion : public ui::StatefulWidget {
 public:
  struct Args {
    OnboardingQuestionKey questionKey = OnboardingQuestionKey::genderQuestion;
    OnboardingQuizText title;
    std::optional<OnboardingQuizText> subtitle{};
    std::vector<OnboardingAnswer> answers;
    ui::WidgetPtr image{};
    std::function<void(const OnboardingAnswer&)> onNext{};
    std::optional<double> imageWidth{};  // 250 (unscaled) when absent
    bool allowSkip = false;
    std::function<void()> onSkip{};
    ui::Key key{};
  };
  explicit OnboardingQuizMultipleChoiceQuestion(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class OnboardingQuizMultipleSelectQuestion : public ui::StatefulWidget {
 public:
  struct Args {
    OnboardingQuestionKey questionKey = OnboardingQuestionKey::quizFactors;
    OnboardingQuizText title;
    OnboardingQuizText subtitle;
    std::vector<OnboardingAnswer> answers;
    std::function<void(const std::vector<OnboardingAnswer>&)> onNext{};
    ui::Key key{};
  };
  explicit OnboardingQuizMultipleSelectQuestion(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

namespace onboarding_v3 {

enum class QuestionSlot { header, answers, image, next };

// The single-choice page's layout: every child the full width; the options get the room the
// header, picture and Next leave (A = max(0, h − Hh − Hi − Hn)) right under the header, the
// picture centred in what the options leave free, Next at the bottom.
class QuestionLayout final : public ui::MultiChildLayoutDelegate {
 public:
  void performLayout(ui::Size size) override;
  bool shouldRelayout(const ui::MultiChildLayoutDelegate&) const override { return false; }
};

// The positions chosen after a tap on `index`: removed when chosen, else added last.
std::vector<int> toggledSelection(std::vector<int> selected, int index);
// The positions of the stored texts in stored order: unknown texts dropped, repeats collapsed.
std::vector<int> restoredSelection(const std::vector<OnboardingAnswer>& answers, const std::vector<std::string>& stored);

}  // namespace onboarding_v3

}  // namespace tessarin
