#pragma once
// The older flows' controls: the full-width Next button (coral; grey and half transparent when
// disabled, when it takes no taps and plays no haptic) and the pages' body text.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/duration.h"
#include "ui/foundation/color.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace ui {
class PageController;
}

namespace tessarin {

// One element for screen readers (a button with the label, its state and the tap as its action)
// over a tap area: what every button of the older flows is made of.
struct OnboardingTappableArgs {
  std::string label;
  std::function<void()> onTap{};  // none: no action
  std::function<void()> onLongPress{};
  std::optional<bool> enabled{};
  std::optional<bool> selected{};
  ui::WidgetPtr child{};
};
ui::WidgetPtr onboardingTappable(OnboardingTappableArgs a);

// The indent that lines a page's title up with its 340-wide centred card, inside side margins of
// 20 (each scaled): never below zero.
double onboardingCardInset(double screenWidth);

class OnboardingButton : public ui::StatelessWidget {
 public:
  struct Args {
    std::optional<int> pageIndex{};
    ui::PageController* pageController = nullptr;
    // A tap: a medium haptic, then this; without it the pager goes to `pageIndex` + 1.
    std::function<void()> onPressed{};
    std::string label;
    bool loading = false;  // a spinner instead of the label; taps still count
    bool enabled = true;
    std::function<void()> onLongPress{};  // a heavy haptic first
    ui::Key key{};
  };
  explicit OnboardingButton(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  static double height();       // scaled 49
  static double bottomSpace();  // scaled 30
  static constexpr core::Duration kPageDuration = core::Duration::milliseconds(500);
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// A body paragraph: white at 70 %, weight 500, scaled 16 (20 on tablets), line height 1.6.
class OnboardingText : public ui::StatelessWidget {
 public:
  explicit OnboardingText(std::string text, ui::Key key = {})
      : StatelessWidget(std::move(key)), text(std::move(text)) {}
  std::string text;
  static ui::TextStyle style();
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
