#pragma once
// What the v3, v4 and v5 pagers draw around their pages, and the page-view dedup they share: the
// navy screen with the coral spinner while loading; then the pager nobody can swipe (each page in
// its ScreenshotScope), sliding and fading as a whole under the given inset, the progress bar
// (10 high, 70 in from each side, 20 down) and, past the first page, the back button, read
// before the bar as it sits first; all under the answer store.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "core/duration.h"
#include "tessarin/screens/onboarding_kit/onboarding_flow.h"
#include "ui/animation/curves.h"
#include "ui/widgets/framework.h"

namespace ui {
class PageController;
}

namespace tessarin {

class OnboardingProviderV3;

ui::WidgetPtr onboardingPagerLoading();

struct OnboardingPagerChrome {
  std::string screen;  // the screenshot label: "onboarding_v3", …
  std::shared_ptr<OnboardingViewModel> viewModel;
  ui::PageController* controller = nullptr;
  std::function<void(int)> onPageChanged;
  // What each page is given; a page's moves count only while it is the flow's current page.
  OnboardingNavigation navigation;
  double topInset = 0;              // design value, above the pages
  double offset = 0;                // the pages' slide, in widths
  double opacity = 1;
  core::Duration duration;  // of the slide and the fade
  ui::CurvePtr curve;
  OnboardingProgressAnimator* animator = nullptr;
  std::function<void()> onBack;
  std::function<void()> onRewind;  // the back button's long press; none while the rewind shortcut is off
  std::shared_ptr<OnboardingProviderV3> answers;
};
ui::WidgetPtr buildOnboardingPager(OnboardingPagerChrome chrome);

// A page view is reported once per window: the same page again within it is not.
class OnboardingViewDedup {
 public:
  bool admit(int page, core::DateTime now, core::Duration window);

 private:
  std::optional<int> last_;
  std::optional<core::DateTime> lastAt_;
};

}  // namespace tessarin
