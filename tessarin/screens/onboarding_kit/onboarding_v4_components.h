#pragma once
// The small pieces most v4 pages share (and the v5 flow and the v4 coordinator): the floating
// footer and the room a list keeps for it, the scroll that lifts a tapped answer above it, the
// body that fills the page or scrolls, the back chevron, the anonymity note and a list's top fade.

#include <functional>

#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// The screen the v4 pages are drawn on, whichever flow shows them: their cards' navy stands out
// from it, and the footer's fade ends in it.
inline constexpr ui::Color kOnboardingV4Background = ZandrelColor::deepNavy;

// Pinned to the bottom of the page's stack, full width: the children in a column as high as they
// need on whole navy, under 30 in which the navy fades in from transparent (94 % at 0.6 of
// them, opaque at their foot): the v9 footer's shape.
class OnboardingFloatingFooter : public ui::StatelessWidget {
 public:
  explicit OnboardingFloatingFooter(ui::WidgetList children, ui::Key key = {})
      : StatelessWidget(std::move(key)), children(std::move(children)) {}
  ui::WidgetList children;
  // The room a scrolling list keeps below its last item to clear the footer: 158 with the note,
  // 112 without (design sizes).
  static double scrollPadding(bool hasNote);
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// After the next frame, scrolls the card's list so the card stands between 8 below the viewport's
// top and the footer line (viewport − `footerPadding` + 16), over 220 ms, ease-out cubic. Returns
// at once; a card or list gone by then, or a move under a pixel, does nothing.
void ensureOnboardingAnswerVisibleAboveFooter(ui::BuildContext& card, double footerPadding);

// A vertical scroll view whose column is at least as wide and high as the space it is given, at
// its intrinsic height: content that fits fills the page (flexible children spread it), taller
// content scrolls.
class OnboardingFillOrScroll : public ui::StatelessWidget {
 public:
  struct Args {
    ui::WidgetList children{};
    ui::CrossAxisAlignment crossAxisAlignment = ui::CrossAxisAlignment::center;
    ui::Key key{};
  };
  explicit OnboardingFillOrScroll(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The coral chevron (34) at the top-start corner, 10 in from the start edge and 5 down. One button
// node keyed "onboarding-back-button-semantics", labelled with the toolkit's back tooltip; a long
// press acts only when `onLongPress` is given.
class OnboardingBackButton : public ui::StatelessWidget {
 public:
  struct Args {
    std::function<void()> onPressed{};
    std::function<void()> onLongPress{};
    ui::Key key{};
  };
  explicit OnboardingBackButton(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  static constexpr const char* kSemanticsKey = "onboarding-back-button-semantics";
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// A centred row: the shield with a tick (14), 6, "All your answers will be anonymous" on one line
// (semi-bold 13, white at 55 %), 18 below.
class OnboardingAnonymousNote : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// A 12-high strip over the top of a scrolling list, navy fading to transparent; taps go through.
class OnboardingListTopFade : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
