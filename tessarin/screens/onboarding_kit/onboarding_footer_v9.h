#pragma once
// The v9 page's bottom and body: the floating footer over a fade to navy, the padding scrolled
// content needs to clear it, the routine that scrolls a tapped answer above it, and the body
// that fills the page when its content fits and scrolls when it does not.

#include <optional>

#include "ui/painting/canvas.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// Pinned to the bottom of the page's stack, full width: the children in a column of minimum
// height on whole navy, under 30 in which the navy fades in from transparent.
class OnboardingFloatingFooterV9 : public ui::StatelessWidget {
 public:
  explicit OnboardingFloatingFooterV9(ui::WidgetList children, ui::Key key = {})
      : StatelessWidget(std::move(key)), children(std::move(children)) {}
  ui::WidgetList children;
  // What scrolled content needs below its end: 79 with the anonymity note under the button, 33
  // without, plus the button's slot.
  static double scrollPadding(bool withNote);
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The footers' shape, v9's and v4's: pinned to the bottom, full width, the children on whole
// `color` under 30 (design) of `fade`.
ui::WidgetPtr onboardingFooterOverFade(ui::Color color, ui::LinearGradient fade, ui::WidgetList children);

// After the next frame, scrolls the nearest scrollable so that the answer stands in the band
// between 8 below the viewport's top and the footer (16 of grace), over 220 ms (ease-out cubic).
// Returns at once; an answer or scrollable gone by then, or a move under a pixel, does nothing.
// `bottomPadding` is the page's scrollPadding.
void ensureOnboardingAnswerVisibleAboveFooterV9(ui::BuildContext& answer, double bottomPadding);

// The scroll position that routine moves to, or none when it stays. `answerTop` is the answer's
// top relative to the viewport's; lengths in logical pixels.
struct OnboardingAnswerBand {
  double answerTop = 0, answerHeight = 0;
  double viewportHeight = 0, bottomPadding = 0;
  double pixels = 0, minScrollExtent = 0, maxScrollExtent = 0;
  double margin = 8, grace = 16;
};
std::optional<double> onboardingAnswerScrollTargetV9(const OnboardingAnswerBand& band);

// A vertical scroll view whose column is at least as wide and as high as the viewport, sized to
// its intrinsic height: flexible children push the rest down when it fits, and it scrolls when
// it does not.
class OnboardingFillOrScrollV9 : public ui::StatelessWidget {
 public:
  struct Args {
    ui::WidgetList children{};
    ui::CrossAxisAlignment crossAxisAlignment = ui::CrossAxisAlignment::center;
    ui::Clip clipBehavior = ui::Clip::hardEdge;
    ui::Key key{};
  };
  explicit OnboardingFillOrScrollV9(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
