/*
 * Builds the older flows' button and body text. The button's build turns its arguments into two
 * callbacks, a content widget and a coloured bar, and hands them to onboardingTappable, which
 * gives one tap callback to both the semantics node and the gesture detector. Both callbacks stay
 * empty while the button is disabled, so touch and screen reader agree.
 */
#include "tessarin/screens/onboarding_kit/onboarding_button.h"

#include <algorithm>

#include "runtime/future_utils.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/curves.h"
#include "ui/controls/controls.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {
constexpr ui::Color kDisabledFill = ui::Colors::grey.withAlpha(0x4D);  // grey at 30 %
}  // namespace

// The outer node replaces the child's semantics and the detector adds none, so a reader meets one
// element, not two. The opaque hit test lets the whole box take taps, even where the child paints
// nothing.
ui::WidgetPtr onboardingTappable(OnboardingTappableArgs a) {
  return ui::Semantics({.label = a.label,
                        .button = true,
                        .selected = a.selected,
                        .enabled = a.enabled,
                        .onTap = a.onTap,
                        .excludeSemantics = true,
                        .child = ui::GestureDetector({.onTap = a.onTap,
                                                      .onLongPress = a.onLongPress,
                                                      .behavior = ui::HitTestBehavior::opaque,
                                                      .excludeFromSemantics = true,
                                                      .child = std::move(a.child)})});
}

// Half of what the margins and the card leave over. At scale 1 a width of 400 gives (400 - 40 -
// 340) / 2 = 10, while 360 gives -10, which becomes 0.
double onboardingCardInset(double screenWidth) {
  return std::max(0.0,
                  (screenWidth - 2 * Dimensions::dynamicSizeOf(20) - Dimensions::dynamicSizeOf(340)) / 2);
}

double OnboardingButton::height() { return Dimensions::dynamicSizeOf(49); }
double OnboardingButton::bottomSpace() { return Dimensions::dynamicSizeOf(30); }

ui::WidgetPtr OnboardingButton::build(ui::BuildContext&) const {
  std::function<void()> tap, longPress;
  if (args.enabled) {
    // Holds a copy of the arguments, so it does not need this widget to live on. The page
    // controller is a bare pointer and has to outlive the callback.
    tap = [a = args] {
      ui::HapticFeedback::mediumImpact();
      // onPressed wins over the pager. Without it, pageIndex 2 leads to page 3; if the controller
      // or the index is missing as well, only the haptic happens.
      if (a.onPressed) {
        a.onPressed();
      } else if (a.pageController && a.pageIndex) {
        runtime::unawaited(
            a.pageController->animateToPage(*a.pageIndex + 1, kPageDuration, ui::Curves::easeIn),
            "onboarding next page");
      }
    };
    if (args.onLongPress) {
      longPress = [action = args.onLongPress] {
        ui::HapticFeedback::heavyImpact();
        action();
      };
    }
  }
  ui::WidgetPtr content =
      args.loading
          ? ui::WidgetPtr(
                ui::SizedBox({.width = height() * 0.5,
                              .height = height() * 0.5,
                              .child = ui::CircularProgressIndicator({.color = ZandrelColor::deepNavy})}))
          : ui::WidgetPtr(ui::Text(
                args.label, {.style = ui::TextStyle{.color = args.enabled ? ZandrelColor::deepNavy : ui::Colors::grey,
                                                    .fontSize = Dimensions::fontSize18(),
                                                    .fontWeight = ui::FontWeight::w600},
                             .textAlign = ui::TextAlign::center,
                             .maxLines = 1}));
  ui::WidgetPtr bar = ui::Container(
      {.alignment = ui::Alignment::center(),
       .decoration = ui::BoxDecoration{.color = args.enabled ? ZandrelColor::coral : kDisabledFill,
                                       .borderRadius = ui::BorderRadius::circular(10)},
       .width = ui::kInfinity,
       .height = height(),
       .child = content});
  // The bottom space lies outside the tap area, so touches there do not press the button.
  return ui::Padding({.padding = ui::EdgeInsets::only(0, 0, 0, bottomSpace()),
                      .child = onboardingTappable(
                          {.label = args.label,
                           .onTap = tap,
                           .onLongPress = longPress,
                           .enabled = args.enabled,
                           .child = ui::Opacity({.opacity = args.enabled ? 1.0 : 0.5, .child = bar})})});
}

ui::TextStyle OnboardingText::style() {
  // On large screens 20 is used as it is; only the 16 is scaled.
  return ui::TextStyle{.color = ui::Colors::white70,
                       .fontSize = Device::get().isLargeScreen ? 20.0 : Dimensions::dynamicSizeOf(16),
                       .fontWeight = ui::FontWeight::w500,
                       .letterSpacing = 0.5,
                       .height = 1.6};
}

ui::WidgetPtr OnboardingText::build(ui::BuildContext&) const {
  return ui::Text(text, {.style = style(), .textAlign = ui::TextAlign::start});
}

}  // namespace tessarin
