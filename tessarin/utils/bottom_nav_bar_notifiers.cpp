/*
 * Each notifier keeps the last state it was given and tells its listeners when an update changes
 * it, so repeating the same update wakes nobody.
 */
#include "tessarin/utils/bottom_nav_bar_notifiers.h"

#include <algorithm>

namespace tessarin {

BottomNavBarVisibilityNotifier& BottomNavBarVisibilityNotifier::instance() {
  // Never deleted, so no destructor runs at exit and references to it stay good during shutdown.
  static BottomNavBarVisibilityNotifier* n = new BottomNavBarVisibilityNotifier();
  return *n;
}

void BottomNavBarVisibilityNotifier::set(bool animate, double fraction) {
  double f = std::clamp(fraction, 0.0, 1.0);
  // Compared after clamping: 1.3 on a bar already at 1 ends here, and animate_ keeps its value
  // too.
  if (f == hiddenFraction_) return;
  hiddenFraction_ = f;
  animate_ = animate;
  notifyListeners();
}

void BottomNavBarVisibilityNotifier::resetForTesting() {
  hiddenFraction_ = 0;
  animate_ = false;
}

BottomNavBarAnimationNotifier& BottomNavBarAnimationNotifier::instance() {
  static BottomNavBarAnimationNotifier* n = new BottomNavBarAnimationNotifier();
  return *n;
}

void BottomNavBarAnimationNotifier::updateColors(std::optional<ui::Color> background, std::optional<ui::Color> canvas,
                                                 std::optional<ui::Color> selected,
                                                 std::optional<ui::Color> unselected) {
  // Without initialized_, a first call with four empty colours would equal the starting fields and
  // go unannounced.
  if (initialized_ && background == background_ && canvas == canvas_ && selected == selected_ &&
      unselected == unselected_)
    return;
  background_ = background;
  canvas_ = canvas;
  selected_ = selected;
  unselected_ = unselected;
  initialized_ = true;
  notifyListeners();
}

void BottomNavBarAnimationNotifier::resetForTesting() {
  background_ = canvas_ = selected_ = unselected_ = std::nullopt;
  initialized_ = false;
}

}  // namespace tessarin
