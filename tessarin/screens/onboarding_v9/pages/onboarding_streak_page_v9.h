#pragma once
// The v9 streak page (a demo no route stop shows): fifteen motes fly into a large prayer-mat
// icon that fills under a wave; full, it pulses, glows and breathes, a board drops the 1 onto
// the 0, the headline opens above and "Next" fades in. A tap once it has started skips to the
// end. Haptics only while the vibrate setting is on and the page has settled; nothing stored.

#include <functional>

#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingStreakPageV9 : public ui::StatefulWidget {
 public:
  OnboardingStreakPageV9(std::function<void()> next, bool isSettled, ui::Key key = {})
      : StatefulWidget(std::move(key)), next(std::move(next)), isSettled(isSettled) {}
  std::function<void()> next;
  bool isSettled;
  std::unique_ptr<ui::StateBase> createState() const override;
};

namespace onboarding_v9 {

// A design time played 1.5 times faster: t / 1.5 ms, halves away from zero.
int streakPacedMs(int designMs);

// The number board's drop at t (0..1 of its 715 design ms): how far the 1 stands above its place
// (in 1.7 digit heights) and its squash across and down.
enum class BoardTrack { y, sy, sx };
double boardTrack(BoardTrack track, double t);

struct StreakProbe {
  int arrived = 0, shownNumber = -1;
  bool played = false, launched = false, full = false, finished = false;
  double fill = 0, cta = 0;
};
class StreakProbed {
 public:
  virtual ~StreakProbed() = default;
  virtual StreakProbe probe() const = 0;
};

}  // namespace onboarding_v9

}  // namespace tessarin
