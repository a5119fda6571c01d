#include "tessarin/screens/onboarding_kit/onboarding_paragraph.h"

#include <algorithm>

#include "runtime/future_utils.h"
#include "tessarin/screens/onboarding_kit/onboarding_button.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/painting/text_layout.h"
#include "ui/animation/curves.h"
#include "ui/controls/controls.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/text.h"

namespace tessarin {

ui::TextStyle OnboardingParagraph::style() {
  return ui::TextStyle{.color = ui::Colors::white70,
                       .fontSize = Device::get().isLargeScreen ? 24.0 : Dimensions::fontSize17(),
                       .fontWeight = ui::FontWeight::w400,
                       .fontFamily = "Poppins"};
}

ui::WidgetPtr OnboardingParagraph::build(ui::BuildContext&) const {
  return ui::Text(text, {.style = style(), .textAlign = ui::TextAlign::start});
}

double onboardingTeamPhotoHeightOnFoldable(double maxWidth, double maxHeight, double paragraphHeight) {
  const double natural = std::min(maxWidth, 393.0) / (80.0 / 77.0);
  const double room = maxHeight - Dimensions::dynamicSizeOf(50) - paragraphHeight;
  return std::max(natural / 2, std::min(natural, room));
}

ui::WidgetPtr onboardingTeamPhoto(std::string paragraph, double tabletHeight) {
  constexpr const char* kPhoto = "zandrel_team.webp";
  if (Device::get().isLargeScreen) return ImageAssetWidget({.assetName = kPhoto, .height = tabletHeight});
  if (!Dimensions::fixedReferenceMode()) return ImageAssetWidget({.assetName = kPhoto});
  return ui::LayoutBuilder([paragraph = std::move(paragraph)](ui::BuildContext& c, const ui::BoxConstraints& k) -> ui::WidgetPtr {
    ui::TextPainter p(ui::textSpan(paragraph, OnboardingParagraph::style()), ui::Directionality::of(c));
    p.setTextScaler(ui::MediaQuery::textScalerOf(c));
    p.layout(0, k.maxWidth);
    return ImageAssetWidget({.assetName = kPhoto, .height = onboardingTeamPhotoHeightOnFoldable(k.maxWidth, k.maxHeight, p.height())});
  });
}

ui::WidgetPtr OnBoardingPage::build(ui::BuildContext&) const {
  const auto s = [](double v) { return Dimensions::dynamicSizeOf(v); };
  return ui::Padding({.padding = ui::EdgeInsets::only(s(20), s(60), s(20), s(120)),
                      .child = ui::Column({.children = children,
                                           .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween})});
}

double OnBoardingNextBtn::width(const std::string& label) { return Dimensions::dynamicSizeOf(label == "Next" ? 100 : 300); }
double OnBoardingNextBtn::height() { return Dimensions::dynamicSizeOf(43); }

ui::WidgetPtr OnBoardingNextBtn::build(ui::BuildContext&) const {
  auto tap = [a = args] {
    if (a.onTap) {
      a.onTap();
    } else if (a.pageController && a.pageIndex) {
      runtime::unawaited(a.pageController->animateToPage(*a.pageIndex + 1, core::Duration::milliseconds(500), ui::Curves::easeIn),
                         "onboarding next page");
    }
  };
  ui::WidgetPtr content =
      args.loading ? ui::WidgetPtr(ui::SizedBox({.width = height() * 0.55,
                                                 .height = height() * 0.55,
                                                 .child = ui::CircularProgressIndicator({.color = ZandrelColor::deepNavy})}))
                   : ui::WidgetPtr(ui::Text(args.label, {.style = ui::TextStyle{.color = ZandrelColor::deepNavy,
                                                                                 .fontSize = Dimensions::fontSize18(),
                                                                                 .fontWeight = ui::FontWeight::w600},
                                                         .textAlign = ui::TextAlign::center,
                                                         .maxLines = 1}));
  return ui::Padding(
      {.padding = ui::EdgeInsets::only(0, 0, 0, Dimensions::dynamicSizeOf(30)),
       .child = onboardingTappable({.label = args.label,
                                    .onTap = tap,
                                    .child = ui::Container({.alignment = ui::Alignment::center(),
                                                            .decoration = ui::BoxDecoration{.color = ZandrelColor::coral,
                                                                                            .borderRadius = ui::BorderRadius::circular(10)},
                                                            .width = width(args.label),
                                                            .height = height(),
                                                            .child = content})})});
}

}  // namespace tessarin
