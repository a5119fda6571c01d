#pragma once
// One answer option of a quiz page: the stored text (what is saved and compared), an optional
// localised label and the option's icon.

#include <functional>
#include <optional>
#include <string>

namespace tessarin {

class AppLocalizations;

struct OnboardingAnswer {
  std::string answer;
  std::function<std::optional<std::string>(const AppLocalizations&)> label{};
  std::string imagePath{};

  // The label when there is one and it gives a text, else the stored text (left to right in a
  // right-to-left language: fixedLeftToRight).
  std::string labelIn(const AppLocalizations& l10n) const;
  // "OnboardingAnswer(answer: …, imagePath: …)".
  std::string toString() const;
};

}  // namespace tessarin
