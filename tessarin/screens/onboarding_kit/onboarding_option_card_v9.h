#pragma once
// The v9 answer card: a midnight-navy box (at least 80 high, 48 unscaled) with a start icon slot, the
// title and optional subtitle, and an optional trailing text; peach and bordered when chosen.
// The whole card takes taps; for screen readers it is one button, selected when chosen,
// labelled with its texts joined by ". ". Also the two gaps of question pages.

#include <functional>
#include <optional>
#include <string>

#include "tessarin/screens/onboarding_kit/zandrel_glyph_v9.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// The brands of the where-did-you-hear answers, each a plain line mark of our own.
enum class OnboardingBrandV9 { appStore, tiktok, x, facebook, instagram, reddit };

// The brand's mark in a square of `size` in `color`.
ui::WidgetPtr onboardingBrandMarkV9(OnboardingBrandV9 brand, double size, ui::Color color);

class OnboardingOptionCardV9 : public ui::StatelessWidget {
 public:
  struct Args {
    std::string title;
    std::optional<std::string> subtitle{};
    // The glyph wins over a brand; neither: no icon slot and no gap.
    std::optional<ZandrelGlyphV9> glyph{};
    std::optional<OnboardingBrandV9> brand{};
    bool selected = false;
    std::optional<std::string> trailing{};
    std::function<void()> onTap{};
    ui::Key key{};
  };
  explicit OnboardingOptionCardV9(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;

  static double minHeight();
  // Title, subtitle and trailing text that are present, joined by ". ".
  std::string semanticsLabel() const;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// Between answer cards (18) and between a page's header and its first card (28), scaled.
double onboardingOptionGapV9();
double onboardingHeaderToOptionsGapV9();

}  // namespace tessarin
