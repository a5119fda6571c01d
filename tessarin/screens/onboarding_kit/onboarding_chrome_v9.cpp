/*
 * Builds the v9 back button and the progress bar's reader node. The back button nests a chevron in
 * a touch target, that in a semantics node, and the node in a padded start-aligned box; the
 * detector and the node share the same two callbacks. The progress node passes its values on to
 * OnboardingStepProgressSemantics.
 */
#include "tessarin/screens/onboarding_kit/onboarding_chrome_v9.h"

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_accessibility.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_kit/zandrel_icon_v9.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"

namespace tessarin {

ui::WidgetPtr OnboardingBackButtonV9::build(ui::BuildContext& context) const {
  // The context must have AppLocalizations above it, as the result is dereferenced at once.
  const auto& l10n = *AppLocalizations::of(context);
  // The box keeps its 44 whatever the scale; only the glyph inside it scales, 20 * 1.7 = 34 at
  // scale 1.
  ui::WidgetPtr icon = ui::SizedBox({.width = 44,
                                     .height = 44,
                                     .child = ui::Center({.child = ZandrelIconV9({.glyph = ZandrelGlyphV9::chevronBack,
                                                                                  .size = onboardingV9Size(20 * 1.7),
                                                                                  .color = OnboardingV9Colors::coral,
                                                                                  .entrance = ZandrelIconEntranceV9::onLanding})})});
  // Left out of the semantics because the node around it already carries both actions.
  ui::WidgetPtr target = ui::GestureDetector({.onTap = args.onPressed,
                                              .onLongPress = args.onLongPress,
                                              .behavior = ui::HitTestBehavior::opaque,
                                              .excludeFromSemantics = true,
                                              .child = ui::SizedBox({.width = 44, .height = 45, .child = ui::Center({.child = icon})})});
  // Alignment and padding are directional, so in right-to-left text the button moves to the right
  // edge.
  return ui::Align(
      {.alignment = ui::AlignmentDirectional::topStart(),
       .child = ui::Padding({.padding = ui::EdgeInsetsDirectional::only(onboardingV9Size(10)),
                             .child = ui::Semantics({.label = l10n.back(),
                                                     .button = true,
                                                     .onTap = args.onPressed,
                                                     .onLongPress = args.onLongPress,
                                                     .excludeSemantics = true,
                                                     .child = target,
                                                     .key = ui::Key(kSemanticsKey)})})});
}

// Step and count pass through unchanged; nothing here checks that step lies within 1 to count.
ui::WidgetPtr OnboardingStepProgressSemanticsV9::build(ui::BuildContext&) const {
  return OnboardingStepProgressSemantics(args.step, args.count, args.progressBar);
}

}  // namespace tessarin
