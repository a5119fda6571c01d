#pragma once
// WheelPicker: a vertical wheel of text items with the selected one in the middle band. A drag
// turns it (the centred item is selected as it passes the band, and the wheel settles on it when
// the finger lifts); a tap on an item turns the wheel to it. Each change of the selected item is
// reported at once, with a selection click. For screen readers it is one adjustable node: its
// value is the selected item, and increase and decrease move one item down or up the list.
//
// A WheelPickerController moves the wheel from outside: a jump (no click, no report: the owner
// already knows) or a turn (reported item by item as it passes, like a drag). Optional looks:
// items on a cylinder (diameterRatio > 0, with perspective), the centred item magnified, the
// others at one opacity, and the wheel's own band left out for a band the owner draws.
//
// showWheelPickerPopup opens one in a modal popup at the bottom of the screen, as wide as the
// screen; there is no confirm button, the popup closes on a tap outside it.

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/duration.h"
#include "runtime/future.h"
#include "ui/animation/curves.h"
#include "ui/foundation/color.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace ui {

class WheelPickerController {
 public:
  WheelPickerController() = default;
  WheelPickerController(const WheelPickerController&) = delete;
  WheelPickerController& operator=(const WheelPickerController&) = delete;
  // Whether a wheel is attached.
  bool hasClients() const { return jump_ != nullptr; }
  // The attached wheel's selected item (0 when none is attached).
  int selectedItem() const { return selected_ ? selected_() : 0; }
  void jumpToItem(int index) {
    if (jump_) jump_(index);
  }
  // Turns the attached wheel to `index` over `duration`; nothing when none is attached.
  void animateToItem(int index, core::Duration duration, CurvePtr curve) {
    if (animate_) animate_(index, duration, std::move(curve));
  }

 private:
  friend class WheelPickerAttachment;
  std::function<void(int)> jump_;
  std::function<void(int, core::Duration, CurvePtr)> animate_;
  std::function<int()> selected_;
};

class WheelPicker : public StatefulWidget {
 public:
  struct Args {
    std::vector<std::string> items;
    int initialIndex = 0;
    std::function<void(int index)> onSelectedItemChanged{};
    double itemExtent = 32.0;
    Color textColor{0xFFFFFFFF};
    std::optional<std::string> semanticsLabel{};
    WheelPickerController* controller = nullptr;
    // The items' style (the colour's alpha is scaled by the item's opacity); the default look when unset.
    std::optional<TextStyle> textStyle{};
    // The items off the centre at this opacity, instead of fading with the distance.
    std::optional<double> offAxisOpacity{};
    double magnification = 1.0;   // the centred item's scale
    double diameterRatio = 0.0;   // > 0: items on a cylinder this many times the wheel's height across
    double perspective = 0.0;     // with a cylinder: how much farther items shrink
    bool showBand = true;         // the wheel's own band behind the centred item
    // Screen readers' increase and decrease turn the wheel over this duration (ease-out) when set.
    std::optional<core::Duration> stepDuration{};
    Key key{};
  };
  explicit WheelPicker(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
};

struct WheelPickerPopupArgs {
  std::vector<std::string> items;
  int initialIndex = 0;
  std::function<void(int index)> onSelectedItemChanged{};
  double height = 200.0;
  Color backgroundColor{0xFF062447};
  Color textColor{0xFFFFFFFF};
  std::optional<std::string> semanticsLabel{};
};

// Completes when the popup closes.
runtime::Future<std::any> showWheelPickerPopup(BuildContext& context, WheelPickerPopupArgs args);

}  // namespace ui
