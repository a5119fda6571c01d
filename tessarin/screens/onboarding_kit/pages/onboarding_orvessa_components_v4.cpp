#include "tessarin/screens/onboarding_kit/pages/onboarding_orvessa_components_v4.h"

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_button.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {


double u(double v) { return onboardingV9Size(v); }

ui::TextStyle poppins(double size, ui::FontWeight weight, ui::Color color, double height) {
  return ui::TextStyle{.color = color, .fontSize = size, .fontWeight = weight, .height = height, .fontFamily = kOnboardingV9Font};
}

}  // namespace

ui::WidgetPtr orvessaColumnScaffoldV4(ui::WidgetList children) {
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(u(24), 0),
                      .child = ui::Column({.children = std::move(children), .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
}

ui::WidgetPtr OrvessaQuestionHeaderV4::build(ui::BuildContext&) const {
  ui::WidgetList column{ui::Semantics(
      {.header = true, .child = ui::Text(title, {.style = poppins(Dimensions::fontSize26(), ui::FontWeight::w600, ui::Colors::white, 1.2)})})};
  if (!body.empty()) {
    column.push_back(ui::SizedBox({.height = u(18)}));
    column.push_back(ui::Text(body, {.style = poppins(u(17.6), ui::FontWeight::w500, ui::Colors::white.withOpacity(0.72), 1.45)}));
  }
  return ui::Padding({.padding = ui::EdgeInsets::only(0, u(5), 0, 0),
                      .child = ui::Column({.children = std::move(column),
                                           .mainAxisSize = ui::MainAxisSize::min,
                                           .crossAxisAlignment = ui::CrossAxisAlignment::start})});
}

ui::WidgetPtr OrvessaOptionCardV4::build(ui::BuildContext&) const {
  const ui::Color content = args.selected ? ZandrelColor::peach : ui::Colors::white.withOpacity(0.95);
  const double icon = args.iconAsset.ends_with("check.webp") ? u(20) : u(16);
  ui::WidgetPtr box = ui::Container(
      {.padding = ui::EdgeInsets::symmetric(u(16), u(14)),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                       .border = ui::Border::all(args.selected ? ZandrelColor::peach : ZandrelColor::navy, 2),
                                       .borderRadius = ui::BorderRadius::circular(u(8))},
       .constraints = ui::BoxConstraints{.minHeight = 48},
       .child = ui::Row({.children = {ui::SizedBox({.width = u(24),
                                                    .child = ui::Center({.child = ui::Image::asset(
                                                                             args.iconAsset, {.width = icon,
                                                                                              .height = icon,
                                                                                              .color = content,
                                                                                              .fit = ui::BoxFit::contain,
                                                                                              .excludeFromSemantics = true})})}),
                                      ui::SizedBox({.width = u(14)}),
                                      ui::Expanded({.child = ui::Text(args.label, {.style = poppins(Dimensions::fontSize14(),
                                                                                                    ui::FontWeight::w600, content, 1.25)})})}})});
  return ui::Semantics({.label = args.label,
                        .button = true,
                        .selected = args.selected,
                        .onTap = args.onTap,
                        .excludeSemantics = true,
                        .child = ui::GestureDetector({.onTap = args.onTap, .behavior = ui::HitTestBehavior::opaque, .child = box})});
}

ui::WidgetPtr orvessaSetupQuestionLayoutV4(const AppLocalizations& l10n, std::optional<int> answer, std::function<void(int)> onSelect,
                                           std::function<void()> onNext) {
  auto card = [&](int i, std::string label, const char* icon) -> ui::WidgetPtr {
    return OrvessaOptionCardV4({.label = std::move(label), .iconAsset = icon, .selected = answer == i, .onTap = [onSelect, i] {
                                  if (onSelect) onSelect(i);
                                }});
  };
  std::function<void()> next;
  if (answer) next = onNext;
  return orvessaColumnScaffoldV4(
      {ui::SizedBox({.height = u(5)}), OrvessaQuestionHeaderV4(l10n.onboardingOrvessaSetupTitle(), l10n.onboardingOrvessaSetupBody()),
       ui::SizedBox({.height = u(28)}), card(0, l10n.onboardingYes(), "assets/onboarding/check.webp"), ui::SizedBox({.height = u(15)}),
       card(1, l10n.onboardingNo(), "assets/onboarding/cross.webp"), ui::Spacer(),
       OnboardingButton({.onPressed = next, .label = l10n.onboardingNext(), .enabled = bool(answer)})});
}

}  // namespace tessarin
