/*
 * Builds the body text, the page frame and the forward button of the older onboarding pages. A
 * page hands its widgets to OnBoardingPage, which spreads them over the height, while the
 * surrounding shell lays OnBoardingNextBtn over the bottom. That button either runs the caller's
 * callback or moves a page controller one page on.
 */
#include "tessarin/screens/onboarding/onboarding_paragraph.h"

#include "runtime/future_utils.h"
#include "tessarin/utils/dimensions.h"
#include "ui/animation/curves.h"
#include "ui/controls/controls.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/text.h"

namespace tessarin {

ui::TextStyle OnboardingParagraph::style() {
  return ui::TextStyle{.color = ui::Color(0xB3FFFFFF),
                       .fontSize = Device::get().isLargeScreen ? 24.0 : Dimensions::fontSize17(),
                       .fontWeight = ui::FontWeight::w400,
                       .fontFamily = "Poppins"};
}

ui::WidgetPtr OnboardingParagraph::build(ui::BuildContext&) const {
  return ui::Text(text, {.style = style(), .textAlign = ui::TextAlign::start});
}

// The bottom inset of 120 keeps content clear of the shell's footer: that sits 30 up, and the Next
// button adds 30 of padding to its height of 43, which reaches 103.
ui::WidgetPtr OnBoardingPage::build(ui::BuildContext&) const {
  const auto s = [](double v) { return Dimensions::dynamicSizeOf(v); };
  return ui::Padding({.padding = ui::EdgeInsets::only(s(20), s(60), s(20), s(120)),
                      .child = ui::Column({.children = children,
                                           .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween})});
}

// The test is against the literal text: "Next" gives 100, and any other label, a translated one
// included, gives 300 before scaling.
double OnBoardingNextBtn::width(const std::string& label) { return Dimensions::dynamicSizeOf(label == "Next" ? 100 : 300); }
double OnBoardingNextBtn::height() { return Dimensions::dynamicSizeOf(43); }

ui::WidgetPtr OnBoardingNextBtn::build(ui::BuildContext&) const {
  constexpr ui::Color kCoral{0xFFFF8F6E};
  constexpr ui::Color kNavy{0xFF002449};
  // The lambda holds its own copy of args, so it does not depend on this widget object after
  // build. A caller's onTap wins; otherwise controller and index are both needed, and index 2
  // moves to page 3. With neither, a tap does nothing. No upper limit is checked, so the caller
  // must not rely on this path on the last page.
  auto tap = [a = args] {
    if (a.onTap) {
      a.onTap();
    } else if (a.pageController && a.pageIndex) {
      runtime::unawaited(a.pageController->animateToPage(*a.pageIndex + 1, core::Duration::milliseconds(500), ui::Curves::easeIn),
                         "onboarding next page");
    }
  };
  // While loading, a spinner of 0.55 of the button's height replaces the text; the box keeps its
  // size because width and height do not depend on the content.
  ui::WidgetPtr content =
      args.loading ? ui::WidgetPtr(ui::SizedBox({.width = height() * 0.55,
                                                 .height = height() * 0.55,
                                                 .child = ui::CircularProgressIndicator({.color = kNavy})}))
                   : ui::WidgetPtr(ui::Text(args.label, {.style = ui::TextStyle{.color = kNavy,
                                                                                 .fontSize = Dimensions::fontSize18(),
                                                                                 .fontWeight = ui::FontWeight::w600},
                                                         .textAlign = ui::TextAlign::center,
                                                         .maxLines = 1}));
  // The outer node carries label and tap and hides what lies below, so a screen reader meets one
  // button, still named while the spinner shows.
  return ui::Padding(
      {.padding = ui::EdgeInsets::only(0, 0, 0, Dimensions::dynamicSizeOf(30)),
       .child = ui::Semantics({.label = args.label,
                               .button = true,
                               .onTap = tap,
                               .excludeSemantics = true,
                               .child = ui::GestureDetector(
                                   {.onTap = tap,
                                    .behavior = ui::HitTestBehavior::opaque,
                                    .excludeFromSemantics = true,
                                    .child = ui::Container({.alignment = ui::Alignment::center(),
                                                            .decoration = ui::BoxDecoration{.color = kCoral,
                                                                                            .borderRadius = ui::BorderRadius::circular(10)},
                                                            .width = width(args.label),
                                                            .height = height(),
                                                            .child = content})})})});
}

}  // namespace tessarin
