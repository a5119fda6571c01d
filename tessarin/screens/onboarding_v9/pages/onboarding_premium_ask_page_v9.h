#pragma once
// The question page of a feature pair: it keeps the chosen answer (none at first), loads the
// stored one after its first frame ("Yes" or "No" count, anything else leaves it unanswered),
// and on a tap plays the selection click, then either clears the answer and removes its key
// (the chosen answer tapped again) or stores the other ("Yes" / "No") through the onboarding
// answer store. Neither write is awaited. "Next" hands the answer's text on.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_premium_feature_v9.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingPremiumAskPageV9 : public ui::StatefulWidget {
 public:
  struct Args {
    OnboardingPremiumFeatureV9 feature = OnboardingPremiumFeatureV9::appleWatch;
    OnboardingQuestionKey question = OnboardingQuestionKey::appleWatchQuestion;
    bool active = false;
    std::function<void(const std::string& answer)> onNext{};  // "Yes" or "No"
    // After an answer is newly chosen (not when the chosen one is cleared): 0 "Yes", 1 "No".
    std::function<void(int)> onChosen{};
    ui::Key key{};
  };
  explicit OnboardingPremiumAskPageV9(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
