/*
 * Gives a quiz option's display text and a plain dump of its stored fields.
 */
#include "tessarin/screens/onboarding_v3/models/onboarding_answer.h"

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"

namespace tessarin {

std::string OnboardingAnswer::labelIn(const AppLocalizations& l10n) const {
  if (label) {
    // Tests the optional, not the text: an empty string from the label is still returned.
    if (auto text = label(l10n)) return *text;
  }
  return fixedLeftToRight(answer, l10n.localeName);
}

std::string OnboardingAnswer::toString() const {
  return "OnboardingAnswer(answer: " + answer + ", imagePath: " + imagePath + ")";
}

}  // namespace tessarin
