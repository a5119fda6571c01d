/*
 * Builds a plain page from its arguments alone: the step's wire text in the space above, and below
 * it either one button that goes on or a button for each offered answer.
 */
#include "tessarin/screens/onboarding_v9/steps/onboarding_v9_step_stand_in.h"

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {

ui::WidgetPtr OnboardingStepStandInV9::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  const auto& text = onboarding_v9::wire(args.step);
  ui::WidgetList children{ui::Expanded(
      {.child = ui::Center({.child = ui::Semantics(
                                {.label = text,
                                 .excludeSemantics = true,
                                 .child = ui::Text(text, {.style = ui::TextStyle{.color = ui::Colors::white,
                                                                                 .fontSize = onboardingV9Size(22),
                                                                                 .fontWeight = ui::FontWeight::w600}})})})})};
  // Without answers the page is a plain step, and onNext is its way on; with answers, onNext is
  // not used.
  if (args.answers.empty()) {
    children.push_back(OnboardingButtonV9({.label = l10n.onboardingNext(), .onTap = args.onNext}));
  } else {
    for (size_t i = 0; i < args.answers.size(); ++i) {
      const auto answer = args.answers[i];
      // The gap goes between buttons, so the first has none above it.
      if (i > 0) children.push_back(ui::SizedBox({.height = onboardingV9Size(12)}));
      // Just the label is translated. onAnswer receives the original text, so "Yes" stays "Yes" in
      // any language, and an answer other than the two is shown as it stands.
      const auto label = answer == "Yes" ? l10n.onboardingYes() : answer == "No" ? l10n.onboardingNo() : answer;
      children.push_back(OnboardingButtonV9({.label = label, .onTap = [on = args.onAnswer, answer] {
                                               if (on) on(answer);
                                             }}));
    }
  }
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(24, 0), .child = ui::Column({.children = std::move(children)})});
}

}  // namespace tessarin
