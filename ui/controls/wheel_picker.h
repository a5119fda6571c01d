#pragma once
// WheelPicker: a vertical wheel of text items with the selected one in the middle band. A drag
// turns it (the centred item is selected as it passes the band, and the wheel settles on it when
// the finger lifts); a tap on an item turns the wheel to it. Each change of the selected item is
// reported at once, with a selection click. For screen readers it is one adjustable node: its
// value is the selected item, and increase and decrease move one item down or up the list.
//
// showWheelPickerPopup opens one in a modal popup at the bottom of the screen, as wide as the
// screen; there is no confirm button, the popup closes on a tap outside it.

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/future.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace ui {

class WheelPicker : public StatefulWidget {
 public:
  struct Args {
    std::vector<std::string> items;
    int initialIndex = 0;
    std::function<void(int index)> onSelectedItemChanged{};
    double itemExtent = 32.0;
    Color textColor{0xFFFFFFFF};
    std::optional<std::string> semanticsLabel{};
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
