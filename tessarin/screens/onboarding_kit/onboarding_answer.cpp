/*
 * Chooses the text shown for an answer: its localized label if one comes back, else the raw
 * answer.
 */
#include "tessarin/screens/onboarding_kit/onboarding_answer.h"

namespace tessarin {

std::string OnboardingAnswer::labelIn(const AppLocalizations& l10n) const {
  if (label) {
    if (auto text = label(l10n)) return *text;
  }
  return answer;
}

std::string OnboardingAnswer::toString() const {
  return "OnboardingAnswer(answer: " + answer + ", imagePath: " + imagePath + ")";
}

}  // namespace tessarin
