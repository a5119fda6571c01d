#pragma once
// The two process-wide notifiers through which screens hide and colour the tab bar.

#include <optional>

#include "runtime/change_notifier.h"
#include "ui/foundation/color.h"

namespace tessarin {

class BottomNavBarVisibilityNotifier : public runtime::ChangeNotifier {
 public:
  static BottomNavBarVisibilityNotifier& instance();

  // 0 fully shown, 1 fully hidden.
  double hiddenFraction() const { return hiddenFraction_; }
  // Whether the last change is to be animated.
  bool animate() const { return animate_; }

  void show() { set(true, 0); }
  void hide() { set(true, 1); }
  // Follows a scroll: no animation.
  void setHiddenFraction(double fraction) { set(false, fraction); }
  void resetVisibleWithoutNotifying() { hiddenFraction_ = 0; }

  void resetForTesting();

 protected:
  std::string debugName() const override { return "BottomNavBarVisibilityNotifier"; }

 private:
  void set(bool animate, double fraction);
  double hiddenFraction_ = 0;
  bool animate_ = false;
};

class BottomNavBarAnimationNotifier : public runtime::ChangeNotifier {
 public:
  static BottomNavBarAnimationNotifier& instance();

  std::optional<ui::Color> backgroundColor() const { return background_; }
  std::optional<ui::Color> canvasColor() const { return canvas_; }
  std::optional<ui::Color> selectedItemColor() const { return selected_; }
  std::optional<ui::Color> unselectedItemColor() const { return unselected_; }

  // Notifies on the first call and when a colour changed.
  void updateColors(std::optional<ui::Color> background, std::optional<ui::Color> canvas,
                    std::optional<ui::Color> selected, std::optional<ui::Color> unselected);

  void resetForTesting();

 protected:
  std::string debugName() const override { return "BottomNavBarAnimationNotifier"; }

 private:
  std::optional<ui::Color> background_, canvas_, selected_, unselected_;
  bool initialized_ = false;
};

}  // namespace tessarin
