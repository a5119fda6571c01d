#pragma once
// The v9 nav-bar page (a demo no route stop shows): a phone's tab bar as chosen above a list of
// the five tabs that can be added or removed (at most five tabs in the bar, Prayer, Qibla and
// Settings always). Every effective change is stored at once, labels always on; a refused
// change gives a light haptic. "Next" stores the choice again and moves on.

#include <functional>

#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingNavBarPageV9 : public ui::StatefulWidget {
 public:
  OnboardingNavBarPageV9(std::function<void()> next, bool isSettled, ui::Key key = {})
      : StatefulWidget(std::move(key)), next(std::move(next)), isSettled(isSettled) {}
  std::function<void()> next;
  bool isSettled;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
