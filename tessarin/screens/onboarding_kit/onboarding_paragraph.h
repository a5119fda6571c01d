#pragma once
// The older flows' page parts: the body paragraph (Poppins, white at 70 %, 24 on a large
// screen, else 17 on the design scale; its style also measures the v9 pages' paragraphs), the
// v1 page frame and the legacy flows' coral Next pill.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace ui {
class PageController;
}

namespace tessarin {

class OnboardingParagraph : public ui::StatelessWidget {
 public:
  explicit OnboardingParagraph(std::string text, ui::Key key = {}) : StatelessWidget(std::move(key)), text(std::move(text)) {}
  std::string text;
  static ui::TextStyle style();
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The final pages' team photo above `paragraph`: `tabletHeight` high on a large screen; in the
// fixed-reference (foldable) mode as high as the room above the paragraph allows, between half
// and all of its height at the width (393 at most); else its own size.
ui::WidgetPtr onboardingTeamPhoto(std::string paragraph, double tabletHeight);
double onboardingTeamPhotoHeightOnFoldable(double maxWidth, double maxHeight, double paragraphHeight);

// The v1 pages' frame: the children top to bottom, the free space spread evenly between them,
// inset scaled 20 at the sides, 60 at the top and 120 at the bottom.
class OnBoardingPage : public ui::StatelessWidget {
 public:
  explicit OnBoardingPage(ui::WidgetList children, ui::Key key = {})
      : StatelessWidget(std::move(key)), children(std::move(children)) {}
  ui::WidgetList children;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The legacy flows' coral pill: 100 scaled wide for exactly "Next", else 300; a spinner while
// loading (still tappable). Without `onTap` the pager goes to `pageIndex` + 1.
class OnBoardingNextBtn : public ui::StatelessWidget {
 public:
  struct Args {
    std::optional<int> pageIndex{};
    ui::PageController* pageController = nullptr;
    std::function<void()> onTap{};
    std::string label = "Next";
    bool loading = false;
    ui::Key key{};
  };
  explicit OnBoardingNextBtn(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  static double width(const std::string& label);
  static double height();
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
