#pragma once
// The v2 flow's pages: the welcome and privacy pages, the location and notification pages
// (earlier forms of the v3 ones) and the final page, which completes the onboarding.

#include <functional>
#include <memory>

#include "ui/widgets/framework.h"

namespace tessarin {

struct OnboardingV2PageActions {
  std::function<void()> onNext{};
  std::function<void()> onBack{};
};

class OnboardingPageOneV2 : public ui::StatefulWidget {
 public:
  explicit OnboardingPageOneV2(OnboardingV2PageActions a, ui::Key key = {}) : StatefulWidget(std::move(key)), actions(std::move(a)) {}
  OnboardingV2PageActions actions;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class OnboardingPageTwoV2 : public ui::StatefulWidget {
 public:
  explicit OnboardingPageTwoV2(OnboardingV2PageActions a, ui::Key key = {}) : StatefulWidget(std::move(key)), actions(std::move(a)) {}
  OnboardingV2PageActions actions;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Located when "cityName" is stored (read at each build): the card names it ("- default"
// removed) and "Next" moves on; else the button asks for the place. A failed request stores the
// London default and "manualMode", only while the page is shown; a fix already stored stays.
class OnboardingPageLocationV2 : public ui::StatefulWidget {
 public:
  explicit OnboardingPageLocationV2(OnboardingV2PageActions a, ui::Key key = {})
      : StatefulWidget(std::move(key)), actions(std::move(a)) {}
  OnboardingV2PageActions actions;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Follows the notification manager's master value: unanswered, "Select Permission" asks; once
// answered, "Next". A grant sets the six prayer switches and "allNotifications"; a refusal
// stores nothing.
class OnboardingPageNotificationsV2 : public ui::StatefulWidget {
 public:
  explicit OnboardingPageNotificationsV2(OnboardingV2PageActions a, ui::Key key = {})
      : StatefulWidget(std::move(key)), actions(std::move(a)) {}
  OnboardingV2PageActions actions;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class OnboardingPageFinalV2 : public ui::StatefulWidget {
 public:
  explicit OnboardingPageFinalV2(OnboardingV2PageActions a, ui::Key key = {}) : StatefulWidget(std::move(key)), actions(std::move(a)) {}
  OnboardingV2PageActions actions;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
