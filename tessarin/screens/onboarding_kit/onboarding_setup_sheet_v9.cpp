/*
 * Draws the frame that the set-up steps share and supplies the route arguments and text styles
 * that go with it. The route itself is transparent and flat, so the visible sheet is the navy box
 * built here, sized from the height the route offers and pinned to the bottom. A step's label and
 * body go into a column inside that box, and the step key decides whether a rebuild updates the
 * body in place or fades to a new one.
 */
#include "tessarin/screens/onboarding_kit/onboarding_setup_sheet_v9.h"

#include <cmath>

#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_kit/zandrel_icon_v9.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {

ui::ModalBottomSheetArgs onboardingSetupSheetArgsV9(ui::WidgetBuilder builder) {
  // Transparent and without elevation, so that the route paints no surface of its own behind the
  // frame's rounded top corners.
  return {.builder = std::move(builder),
          .backgroundColor = ui::Colors::transparent,
          .elevation = 0.0,
          .barrierColor = ui::Colors::black.withAlpha(0xB8),  // black at 72 %
          .isScrollControlled = true,
          .useSafeArea = true};
}

ui::WidgetPtr OnboardingSetupSheetV9::build(ui::BuildContext& context) const {
  // maybeOf() is tested first, so a tree without a MediaQuery skips the second lookup and counts
  // as motion allowed.
  const bool reduced = ui::MediaQuery::maybeOf(context) && ui::MediaQuery::disableAnimationsOf(context);
  const double side = onboardingV9Size(28);
  ui::WidgetPtr label = ui::Padding({.padding = ui::EdgeInsets::symmetric(side, 0), .child = onboardingSetupSheetLabelV9(args.label)});
  // The key is what the switcher compares: a new stepKey starts a cross-fade, while a changed body
  // under the same key is updated without one. A null body becomes an empty box, so the switcher
  // has a child either way.
  ui::WidgetPtr keyed = ui::KeyedSubtree(args.body ? args.body : ui::WidgetPtr(ui::SizedBox::shrink()), ui::Key(args.stepKey));
  // With reduced motion the new step simply stands in the old one's place.
  ui::WidgetPtr body = reduced ? keyed : ui::WidgetPtr(ui::AnimatedSwitcher({.child = keyed, .duration = kCrossFade}));
  // Expanded gives the body the height left under the label. It needs a bounded column, which the
  // fixed-height box in the LayoutBuilder below provides.
  ui::WidgetPtr expanded =
      ui::Expanded({.child = ui::Padding({.padding = ui::EdgeInsets::symmetric(args.edgeToEdge ? 0 : side, 0), .child = body})});
  // Without the label its 20 gap goes too, so the body starts right at the frame's top padding.
  ui::WidgetList column = args.showLabel ? ui::WidgetList{label, ui::SizedBox({.height = onboardingV9Size(20)}), expanded}
                                         : ui::WidgetList{expanded};
  ui::WidgetPtr frame = ui::DecoratedBox(
      {.decoration = {.color = OnboardingV9Colors::navy,
                      .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(onboardingV9Size(30)), {})},
       .child = ui::Padding({.padding = ui::EdgeInsets::only(0, side, 0, side),
                             .child = ui::Column({.children = std::move(column), .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
  // The builder runs after build() has returned, so it captures the frame and the factor by value
  // instead of this.
  return ScreenshotScope(
      {.labels = args.screenProperties,
       .active = true,
       .child = ui::LayoutBuilder([frame, factor = args.heightFactor](ui::BuildContext&, const ui::BoxConstraints& c) -> ui::WidgetPtr {
         // With the default factor of 0.9 and 800 on offer the sheet is 720 high. An unbounded
         // height gives 0, because a share of infinity is no usable size.
         const double height = std::isfinite(c.maxHeight) ? factor * c.maxHeight : 0;
         return ui::Align({.alignment = ui::Alignment::bottomCenter(),
                           .child = ui::SizedBox({.width = ui::kInfinity, .height = height, .child = frame})});
       })});
}

ui::WidgetPtr onboardingSetupSheetLabelV9(const std::string& text) {
  return ui::Text(text, {.style = ui::TextStyle{.color = OnboardingV9Colors::peach,
                                                .fontSize = Dimensions::fontSize13(),
                                                .fontWeight = ui::FontWeight::w600,
                                                .height = 1.2,
                                                .fontFamily = kOnboardingV9Font},
                         .textAlign = ui::TextAlign::center});
}

ui::TextStyle onboardingSetupSheetTitleStyleV9() {
  return ui::TextStyle{.color = ui::Colors::white,
                       .fontSize = Dimensions::fontSize22(),
                       .fontWeight = ui::FontWeight::w600,
                       .height = 1.28,
                       .fontFamily = kOnboardingV9Font};
}

ui::TextStyle onboardingSetupSheetBodyStyleV9() {
  return ui::TextStyle{.color = OnboardingV9Colors::supportingWhite,
                       .fontSize = onboardingV9Size(16),
                       .fontWeight = ui::FontWeight::w500,
                       .height = 1.35,
                       .fontFamily = kOnboardingV9Font};
}

ui::TextStyle onboardingSetupSheetFootnoteStyleV9() {
  // No line height is set here, unlike in the title and body styles, so the font's own spacing
  // applies.
  return ui::TextStyle{.color = OnboardingV9Colors::noteWhite,
                       .fontSize = Dimensions::fontSize13(),
                       .fontWeight = ui::FontWeight::w600,
                       .fontFamily = kOnboardingV9Font};
}

ui::WidgetPtr OnboardingSetupSheetPrivacyNoteV9::build(ui::BuildContext&) const {
  // Flexible, not Expanded, holds the note: a short one keeps its own width and the icon and text
  // stay centred as a group, while a long one is limited to the room left and ends in an ellipsis.
  return ui::Row({.children = {ZandrelIconV9({.glyph = ZandrelGlyphV9::shield,
                                              .size = onboardingV9Size(14),
                                              .color = OnboardingV9Colors::noteWhite,
                                              .entrance = ZandrelIconEntranceV9::onLanding}),
                               ui::SizedBox({.width = onboardingV9Size(6)}),
                               ui::Flexible({.child = ui::Text(note, {.style = onboardingSetupSheetFootnoteStyleV9(),
                                                                      .softWrap = false,
                                                                      .overflow = ui::TextOverflow::ellipsis,
                                                                      .maxLines = 1})})},
                  .mainAxisAlignment = ui::MainAxisAlignment::center});
}

}  // namespace tessarin
