#include "tessarin/screens/onboarding_kit/onboarding_v4_components.h"

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_footer_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_kit/zandrel_icon_v9.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

double d(double design) { return onboardingV9Size(design); }

}  // namespace

double OnboardingFloatingFooter::scrollPadding(bool hasNote) { return d(hasNote ? 158 : 112); }

ui::WidgetPtr OnboardingFloatingFooter::build(ui::BuildContext&) const {
  // v9's shape in the v4 navy: a list's rows fade out over the 30 above the children (clear, 94 %
  // at 0.6, whole at its foot) and stand hidden under them, none showing through the note or a
  // translucent button (the list reserves `scrollPadding` so that its last row scrolls clear).
  ui::LinearGradient fade{.begin = ui::Alignment::topCenter(),
                          .end = ui::Alignment::bottomCenter(),
                          .colors = {kOnboardingV4Background.withOpacity(0), kOnboardingV4Background.withOpacity(0.94),
                                     kOnboardingV4Background},
                          .stops = {0, 0.6, 1}};
  return onboardingFooterOverFade(kOnboardingV4Background, std::move(fade), children);
}

// The band, the clamp and the 220 ms move are the v9 pages' too: one routine serves both.
void ensureOnboardingAnswerVisibleAboveFooter(ui::BuildContext& card, double footerPadding) {
  ensureOnboardingAnswerVisibleAboveFooterV9(card, footerPadding);
}

ui::WidgetPtr OnboardingFillOrScroll::build(ui::BuildContext&) const {
  return OnboardingFillOrScrollV9({.children = args.children, .crossAxisAlignment = args.crossAxisAlignment});
}

ui::WidgetPtr OnboardingBackButton::build(ui::BuildContext& context) const {
  auto* material = ui::Localizations::of<ui::MaterialLocalizations>(context);
  std::string label = material ? material->backButtonTooltip : ui::MaterialLocalizations{}.backButtonTooltip;
  ui::WidgetPtr chevron = ZandrelIconV9(
      {.glyph = ZandrelGlyphV9::chevronBack, .size = d(20 * 1.7), .color = OnboardingV9Colors::coral});
  // Without its own action a long press still wins over the tap, and does nothing.
  std::function<void()> hold = args.onLongPress ? args.onLongPress : [] {};
  ui::WidgetPtr target = ui::GestureDetector(
      {.onTap = args.onPressed,
       .onLongPress = hold,
       .behavior = ui::HitTestBehavior::opaque,
       .excludeFromSemantics = true,
       .child = ui::Padding(
           {.padding = ui::EdgeInsets::only(0, d(5), 0, 0),
            .child = ui::SizedBox({.width = 44, .height = 44, .child = ui::Center({.child = chevron})})})});
  return ui::Align({.alignment = ui::AlignmentDirectional::topStart(),
                    .child = ui::Padding({.padding = ui::EdgeInsetsDirectional::only(d(10)),
                                          .child = ui::Semantics({.label = label,
                                                                  .button = true,
                                                                  .onTap = args.onPressed,
                                                                  .excludeSemantics = true,
                                                                  .child = target,
                                                                  .key = ui::Key(kSemanticsKey)})})});
}

// The v9 pages' note draws its shield on as the page lands; here it stands from the first frame.
ui::WidgetPtr OnboardingAnonymousNote::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  ui::WidgetPtr text = ui::Text(l10n.onboardingAnonymousAnswersFuture(),
                                {.style = ui::TextStyle{.color = OnboardingV9Colors::noteWhite,
                                                        .fontSize = Dimensions::fontSize13(),
                                                        .fontWeight = ui::FontWeight::w600,
                                                        .fontFamily = kOnboardingV9Font},
                                 .softWrap = false,
                                 .overflow = ui::TextOverflow::ellipsis,
                                 .maxLines = 1});
  return ui::Padding({.padding = ui::EdgeInsets::only(0, 0, 0, d(18)),
                      .child = ui::Row({.children = {ZandrelIconV9({.glyph = ZandrelGlyphV9::shield,
                                                                    .size = d(14),
                                                                    .color = OnboardingV9Colors::noteWhite}),
                                                     ui::SizedBox({.width = d(6)}),
                                                     ui::Flexible({.child = std::move(text)})},
                                        .mainAxisAlignment = ui::MainAxisAlignment::center})});
}

ui::WidgetPtr OnboardingListTopFade::build(ui::BuildContext&) const {
  ui::LinearGradient fade{.begin = ui::Alignment::topCenter(),
                          .end = ui::Alignment::bottomCenter(),
                          .colors = {kOnboardingV4Background, kOnboardingV4Background.withOpacity(0)}};
  return ui::IgnorePointer(
      {.child = ui::Container({.decoration = ui::BoxDecoration{.gradient = fade}, .height = d(12)})});
}

}  // namespace tessarin
