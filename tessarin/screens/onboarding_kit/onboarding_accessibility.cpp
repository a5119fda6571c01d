/*
 * Gives screen readers the onboarding progress in two ways: as a label and value on the bar, and
 * as a spoken message when the step changes. Both use the same localized step text.
 */
#include "tessarin/screens/onboarding_kit/onboarding_accessibility.h"

#include "tessarin/l10n/generated/app_localizations.h"
#include "ui/rendering/semantics.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"

namespace tessarin {

ui::WidgetPtr OnboardingStepProgressSemantics::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  return ui::Semantics({.label = l10n.onboardingProgressLabel(),
                        .value = l10n.onboardingProgressStep(step, total),
                        .excludeSemantics = true,
                        .child = child,
                        .key = ui::Key(kSemanticsKey)});
}

void announceOnboardingStepChange(ui::BuildContext& context, int step, int count) {
  // Leaves before any lookup when accessible navigation is off.
  if (!ui::MediaQuery::accessibleNavigationOf(context)) return;
  const auto* l10n = AppLocalizations::of(context);
  // Without localizations there is no text to speak, so nothing is announced.
  if (!l10n) return;
  ui::SemanticsService::announce(l10n->onboardingProgressStep(step, count), ui::Directionality::of(context));
}

}  // namespace tessarin
