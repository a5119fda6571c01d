#pragma once
// The v4 social-proof page (step "rating"): the headline, five stars between two laurel wreaths,
// the user count and five store reviews (each title in weight 800 wherever its language puts
// it), scrolling under a floating "Next". It stores and sends nothing. The v5 option shows the
// newer user count.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tessarin/screens/onboarding_kit/pages/onboarding_salaam_page_v4.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;

// One store review: the handle with its flag, the title, and the message built around the title
// (or a placeholder for it).
struct OnboardingReviewV4 {
  std::string label;
  std::string (*title)(const AppLocalizations&);
  std::string (*message)(const AppLocalizations&, std::string_view title);
};

// The five reviews in the order shown, the same for every page and language.
const std::vector<OnboardingReviewV4>& onboardingV4Reviews();

class OnboardingRatingPageV4 : public ui::StatelessWidget {
 public:
  struct Args {
    std::function<void()> onNext{};
    OnboardingPageFlow flow = OnboardingPageFlow::v4;
    ui::Key key{};
  };
  explicit OnboardingRatingPageV4(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

namespace onboarding_v4 {
// Five filled peach stars `size` (design) square, side by side, as wide as they need.
ui::WidgetPtr starsRow(double size);
// The reviewer's round avatar, `size` (design) across.
ui::WidgetPtr avatar(double size);
// The review text: `message` with the `title` piece in weight 800 where the message places it.
ui::WidgetPtr reviewText(const std::string& title,
                         const std::function<std::string(std::string_view placeholder)>& message,
                         const ui::TextStyle& style);
}  // namespace onboarding_v4

}  // namespace tessarin
