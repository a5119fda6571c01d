#pragma once
// The v9 single-choice question: a title, a scrolling list of answer cards (at most one chosen,
// stored at once as the question's quiz answer, a second tap clears it) under a top fade, and
// the floating footer with the anonymity note and Next. A stored answer is chosen again after
// the first frame when it equals an option's value exactly. The step `whereHearAboutUs` builds
// it with the step table's `whereHearAboutUsOptions`.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tessarin/screens/onboarding_v9/components/onboarding_option_card_v9.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;
enum class OnboardingQuestionKey;

// One answer of a v9 choice question: the stored value (never translated), its label, and a
// line glyph or a brand logo.
struct OnboardingChoiceOptionV9 {
  std::string value;
  std::function<std::string(const AppLocalizations&)> label;
  std::optional<ZandrelGlyphV9> glyph{};
  std::optional<OnboardingBrandV9> brand{};
};

class OnboardingChoiceQuestionV9 : public ui::StatefulWidget {
 public:
  struct Args {
    OnboardingQuestionKey questionKey{};
    std::function<std::string(const AppLocalizations&)> title{};
    std::vector<OnboardingChoiceOptionV9> options{};
    std::function<void(const std::string&)> onNext{};
    ui::Key key{};
  };
  explicit OnboardingChoiceQuestionV9(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// A 12-high strip across the top of a scrolling list: navy fading to transparent; no taps.
class OnboardingListTopFadeV9 : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
