#pragma once
// The first onboarding flow ("/onboarding"): one shell owns the pager, the bar, the back arrow
// and a footer under every page; the pages only show (and the notification page's switch).
// Six pages, or seven with the calculation page at 3 while the prayer-time manager names no
// method. The shell reopens on "currentOnBoardingPage" (written on each change, never cleared).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/duration.h"
#include "ui/widgets/framework.h"

namespace ui {
class PageController;
}

namespace tessarin {

class Onboarding : public ui::StatefulWidget {
 public:
  explicit Onboarding(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
  static constexpr core::Duration kPageMove = core::Duration::milliseconds(500);
};

class OnBoardingPageOne : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};
class OnBoardingPageTwo : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};
// The stored place (read at build): the manual-location image when "manualMode", else the
// automatic-location icon; the example text without a city.
class OnBoardingLocationPage : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};
// The switch asks for the permission (on) or switches the notifications off (off).
class OnBoardingNotificationsPage : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};
// The method in use and the prayer-times sheet (the card and the switch only open it).
class OnboardingCalculationPage : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};
class OnBoardingFinalPage : public ui::StatelessWidget {
 public:
  explicit OnBoardingFinalPage(ui::PageController* pageController, ui::Key key = {})
      : StatelessWidget(std::move(key)), pageController(pageController) {}
  ui::PageController* pageController;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The pages' view names in order: the calculation page at 3 only while no method is named.
std::vector<std::string> onboardingV1Views(bool methodNamed);

// The v1 shell on screen (the host and the tests).
struct OnboardingV1Report {
  std::string view;
  int index = 0;
  int count = 0;
  std::function<void(int)> jumpToPage;
  double page = 0;  // the pager's position, in pages (between two while sliding)
};
std::optional<OnboardingV1Report> currentOnboardingV1();

}  // namespace tessarin
